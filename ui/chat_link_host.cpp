#include "ui/chat_link_host.h"

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view Trim(std::string_view text) {
  const char* blanks = " \t\r\n";
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

std::string AddressHost(std::string_view address) {
  address = Trim(address);
  size_t end = address.find_first_of("/\\?#");
  size_t scheme = address.find("://");
  if (scheme != std::string_view::npos && scheme < end) {
    address.remove_prefix(scheme + 3);
    end = address.find_first_of("/\\?#");
  }
  std::string_view authority = address.substr(0, end);
  size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  if (!host.empty() && host[0] == '[') {
    host = host.substr(0, host.find(']') == std::string_view::npos ? host.size() : host.find(']') + 1);
  } else {
    host = host.substr(0, host.find(':'));
  }
  std::string lower;
  for (char c : host) lower += Lower(c);
  return lower;
}

bool IsPlatformAddress(std::string_view address, const std::vector<std::string>& platformHosts) {
  std::string host = AddressHost(address);
  if (host.empty()) return false;
  for (const std::string& entry : platformHosts) {
    std::string platform;
    for (char c : entry) platform += Lower(c);
    if (platform.empty()) continue;
    if (host == platform) return true;
    if (host.size() > platform.size() && host.compare(host.size() - platform.size(), platform.size(), platform) == 0 &&
        host[host.size() - platform.size() - 1] == '.') {
      return true;
    }
  }
  return false;
}
