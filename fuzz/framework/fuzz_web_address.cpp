// Arbitrary texts through the web address rules and joins: the host a signed address is judged
// by must not change when parameters are appended, an openable address stays openable with
// parameters that hold no blank or quote, and the http prefix is put on once.
//
// Input: the address, a NUL, the parameters, a NUL, the platform's host (the rest).
#include "framework/records/web_address.h"
#include "framework/util/http_prefix.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
void Require(bool condition) {
  if (!condition) std::abort();
}

std::string NextPart(const std::uint8_t*& data, const std::uint8_t* end) {
  const std::uint8_t* stop = data;
  while (stop < end && *stop) ++stop;
  std::string part(reinterpret_cast<const char*>(data), static_cast<size_t>(stop - data));
  data = stop < end ? stop + 1 : end;
  return part;
}

bool Plain(const std::string& text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte == '"' || byte == 0x7F) return false;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t* end = data + size;
  const std::string address = NextPart(data, end);
  const std::string parameters = NextPart(data, end);
  const std::string platform = NextPart(data, end);

  const std::string joined = AppendUrlParams(address, parameters);
  Require(joined.compare(0, address.size(), address) == 0);
  if (parameters.empty()) Require(joined == address);
  Require(WebAddressHost(joined) == WebAddressHost(address));
  const std::vector<std::string> hosts{platform};
  Require(IsPlatformAddress(joined, hosts) == IsPlatformAddress(address, hosts));
  if (IsOpenableWebAddress(address) && Plain(parameters)) Require(IsOpenableWebAddress(joined));
  if (IsOpenableWebAddress(joined)) Require(!WebAddressHost(joined).empty());

  std::string prefixed = address;
  EnsureHttpPrefix(prefixed);
  Require(prefixed.size() >= 7);
  for (size_t i = 0; i < 7; ++i) Require(std::tolower(static_cast<unsigned char>(prefixed[i])) == "http://"[i]);
  std::string twice = prefixed;
  EnsureHttpPrefix(twice);
  Require(twice == prefixed);
  return 0;
}
