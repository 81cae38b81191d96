/*
 * Reads the peers file once, on the first Get(), and answers lookups by name from that one map
 * afterwards.
 */
#include "tests/support/proxy_peers.h"

#include "tests/support/peers_file.h"

#ifndef TRUD_PROXY_PEERS_FILE
#error "TRUD_PROXY_PEERS_FILE must name the peers file the fixture writes"
#endif

const ProxyPeers& ProxyPeers::Get() {
  static ProxyPeers peers;
  return peers;
}

const char* ProxyPeers::File() { return TRUD_PROXY_PEERS_FILE; }

ProxyPeers::ProxyPeers() : m_values(ReadPeersFile(TRUD_PROXY_PEERS_FILE)) {}

std::string ProxyPeers::Text(const std::string& name) const {
  auto found = m_values.find(name);
  return found == m_values.end() ? "" : found->second;
}

// The leading "0" keeps stoul from throwing on a missing or empty value: "" becomes "0", while
// "8080" becomes "08080", still 8080 in base 10.
unsigned ProxyPeers::Port(const std::string& name) const { return static_cast<unsigned>(std::stoul("0" + Text(name))); }
