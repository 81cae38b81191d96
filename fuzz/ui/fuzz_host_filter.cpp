// Any bytes as the enciphered allowed-host list, and as addresses checked against what it gave.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/host_filter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const AesKey key = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6, 0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};
  std::vector<std::string> hosts = DecodeAllowedHosts(data, size, key);
  if (hosts.size() > size / kAllowedHostRecordSize) __builtin_trap();
  // The same bytes as addresses, split at newlines, against the decoded list and a fixed one.
  const std::vector<std::string> fixed = {"example.com", "a.b.c"};
  std::string text(reinterpret_cast<const char*>(data), size);
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string url = text.substr(start, end - start);
    UrlHostForFilter(url);
    IsUrlAllowedByList(url, hosts);
    IsUrlAllowedByList(url, fixed);
    start = end + 1;
  }
  return 0;
}
