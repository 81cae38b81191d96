// Takes the input as what a proxy answers: the first byte picks the proxy type, credentials and
// operation, the rest comes in as the socket would read it. The negotiator must reach a verdict
// or ask for more, never read past what it wants, and leave nothing pending once connected.
#include "netlib/proxy/proxy_negotiator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 1u << 16) return 0;
  const int type = 1 + data[0] % 4;
  const bool authenticate = (data[0] & 0x10) != 0;
  const int operation = (data[0] & 0x20) != 0 ? kProxyOperationListen : kProxyOperationConnect;
  const bool byName = (data[0] & 0x40) != 0 && type != kProxySocks4;
  ProxyNegotiator n;
  n.SetProxy(type, authenticate, "user", "password");
  n.Begin(operation, "game.example", byName ? 0 : 0x0100007F, byName ? 21310 : 0);
  std::vector<BYTE> first;
  int error = 0;
  if (!n.BuildFirstMessage(first, error)) return 0;
  n.FirstMessageSent();
  std::size_t at = 1;
  while (at < size) {
    const std::size_t wanted = n.BytesWanted();
    if (wanted == 0 || wanted > ProxyNegotiator::kMaxHttpReply) std::abort();
    const std::size_t take = wanted < size - at ? wanted : size - at;
    const ProxyVerdict v = n.Feed(data + at, take);
    at += take;
    if (v.kind == ProxyVerdict::kFailed) return 0;
    if (v.kind == ProxyVerdict::kConnected || v.kind == ProxyVerdict::kAccepted) {
      if (n.PendingOperation() != kProxyOperationNone || n.BytesWanted() != 0) std::abort();
      return 0;
    }
  }
  return 0;
}
