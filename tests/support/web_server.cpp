/*
 * Lets tests use a web server that is already running: the ports come from the fixture's
 * peers.txt, pages are written as files below its www folder, and requests are counted in its
 * requests.log. The single instance reads the ports once, at the first Get, so peers.txt must be
 * complete by then.
 */
#include "tests/support/web_server.h"

#include <windows.h>

#include <chrono>
#include <fstream>

#include "tests/support/peers_file.h"

#ifndef TRUD_HTTP_PEERS_DIR
#error "TRUD_HTTP_PEERS_DIR must name the folder of the http_peers fixture"
#endif

const CTestWebServer& CTestWebServer::Get() {
  static CTestWebServer server;
  return server;
}

CTestWebServer::CTestWebServer() : m_dir(TRUD_HTTP_PEERS_DIR) {
  auto values = ReadPeersFile((m_dir + "/peers.txt").c_str());
  // The "0" in front lets stoul take an empty value, giving port 0 and so Loaded() false; "08123"
  // is still 8123, as stoul reads decimal by default.
  m_port = static_cast<unsigned>(std::stoul("0" + values["www"]));
  m_downPort = static_cast<unsigned>(std::stoul("0" + values["down"]));
}

std::string CTestWebServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }

bool CTestWebServer::WriteFile(const std::string& path, const std::string& content) const {
  std::string full = m_dir + "/www";
  size_t start = 0;
  while (start < path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) break;
    full += "/" + path.substr(start, slash - start);
    // For "a/b/c.txt" this makes www/a, then www/a/b. A folder that exists already makes the call
    // fail, which does no harm.
    if (slash > start) CreateDirectoryA(full.c_str(), nullptr);
    start = slash + 1;
  }
  full += "/" + path.substr(start);
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out << content;
  return static_cast<bool>(out);
}

// Reads the log afresh on each call. The match is on text, so "/a" counts requests for "/ab" too.
int CTestWebServer::CountRequests(const std::string& pathPrefix) const {
  std::ifstream in(m_dir + "/requests.log");
  std::string line;
  int count = 0;
  const std::string wanted = "GET " + pathPrefix;
  while (std::getline(in, line))
    if (line.compare(0, wanted.size(), wanted) == 0) ++count;
  return count;
}

std::string CTestWebServer::UniqueFolder(const std::string& name) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return name + "-" + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}
