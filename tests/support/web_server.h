// The web server that the http_peers fixture started (Python's http.server on 127.0.0.1, see
// http_peers.sh): its ports, the folder it serves, which tests write, and the requests it logged.
#pragma once

#include <string>

class CTestWebServer {
 public:
  static const CTestWebServer& Get();

  bool Loaded() const { return m_port != 0; }
  unsigned Port() const { return m_port; }
  // A port on which nothing listens.
  unsigned DownPort() const { return m_downPort; }
  // "http://127.0.0.1:PORT".
  std::string BaseUrl() const;

  // Writes the file at the path below the served folder ("/" separated), folders and all.
  bool WriteFile(const std::string& path, const std::string& content) const;
  // How many requests for paths that begin with the prefix the server has had.
  int CountRequests(const std::string& pathPrefix) const;

  // A folder name of this process: tests that run at once, and earlier runs whose answers the
  // system's internet cache may keep, never share an address.
  static std::string UniqueFolder(const std::string& name);

 private:
  CTestWebServer();
  std::string m_dir;  // the fixture's folder, as this program names it
  unsigned m_port = 0;
  unsigned m_downPort = 0;
};
