// The ports and test credentials of the proxies that tests/netlib/proxy/proxy_peers.sh started (a ctest
// fixture), read once from the peers.txt it wrote (name=value lines; a port of 0: that peer is
// not there).
#pragma once

#include <map>
#include <string>

class ProxyPeers {
 public:
  static const ProxyPeers& Get();
  // Where the fixture writes peers.txt, as this program names it.
  static const char* File();

  bool Loaded() const { return !m_values.empty(); }
  std::string Text(const std::string& name) const;
  unsigned Port(const std::string& name) const;

 private:
  ProxyPeers();
  std::map<std::string, std::string> m_values;
};
