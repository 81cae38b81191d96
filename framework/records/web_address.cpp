/*
 * Takes web addresses apart by plain text search, judges them by their host and appends
 * parameters. SchemeLength tells where the authority starts, and WebAddressHost cuts the host out
 * of it. The other host checks build on that result, so they work with the same lower-case host.
 */
#include "framework/records/web_address.h"

#include <algorithm>
#include <cctype>

namespace {
// The prefix must be given in lower case, since only the text's characters are lowered.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  for (size_t i = 0; prefix[i]; ++i)
    if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

size_t SchemeLength(const std::string& address) {
  if (StartsWithNoCase(address, "http://")) return 7;
  if (StartsWithNoCase(address, "https://")) return 8;
  return 0;
}
}  // namespace

bool IsOpenableWebAddress(const std::string& address) {
  if (SchemeLength(address) == 0 || WebAddressHost(address).empty()) return false;
  return std::none_of(address.begin(), address.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' || byte == '"' || byte == 0x7F;
  });
}

std::string WebAddressHost(const std::string& address) {
  const size_t scheme = SchemeLength(address);
  if (scheme == 0) return std::string();
  // A backslash ends the host as well, because browsers read it like a slash in http addresses.
  size_t end = address.find_first_of("/\\?#", scheme);
  std::string authority = address.substr(scheme, end == std::string::npos ? std::string::npos : end - scheme);
  const size_t at = authority.rfind('@');
  if (at != std::string::npos) authority.erase(0, at + 1);
  const size_t colon = authority.find(':');
  if (colon != std::string::npos) authority.erase(colon);
  std::transform(authority.begin(), authority.end(), authority.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return authority;
}

std::string HallAddressHost(const std::string& address) {
  std::string host = WebAddressHost(address);
  // "game.test:80/x" has no scheme, so it is read again with one in front and gives game.test.
  if (host.empty() && SchemeLength(address) == 0) host = WebAddressHost("http://" + address);
  const bool hostChars = std::all_of(host.begin(), host.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
  });
  // A bare top-level name would make every host under it the platform's.
  if (!hostChars || host.empty() || host.front() == '.' || host.back() == '.') return std::string();
  if (host.find('.') == std::string::npos && host != "localhost") return std::string();
  return host;
}

bool IsPlatformAddress(const std::string& address, const std::vector<std::string>& platformHosts) {
  const std::string host = WebAddressHost(address);
  if (host.empty()) return false;
  for (const std::string& platform : platformHosts) {
    // An empty entry would otherwise match a host that ends in a dot.
    if (platform.empty()) continue;
    if (host == platform) return true;
    if (host.size() > platform.size() && host.compare(host.size() - platform.size(), platform.size(), platform) == 0 &&
        host[host.size() - platform.size() - 1] == '.')
      return true;
  }
  return false;
}

std::string AppendUrlParams(const std::string& address, const std::string& parameters) {
  if (parameters.empty()) return address;
  return address + (address.find('?') == std::string::npos ? "?" : "&") + parameters;
}
