/*
 * Takes the host out of a link's address and compares it with a list of hosts. IsPlatformAddress
 * relies on AddressHost for the lower-case host, and an address without one matches nothing.
 */
#include "ui/chat_link_host.h"

#include "base/text_utils.h"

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
  return Lower(host);
}

bool IsPlatformAddress(std::string_view address, const std::vector<std::string>& platformHosts) {
  std::string host = AddressHost(address);
  if (host.empty()) return false;
  for (const std::string& entry : platformHosts) {
    const std::string platform = Lower(entry);
    // An empty entry would otherwise match a host that ends in a dot.
    if (platform.empty()) continue;
    if (host == platform) return true;
    if (host.size() > platform.size() && host.compare(host.size() - platform.size(), platform.size(), platform) == 0 &&
        host[host.size() - platform.size() - 1] == '.') {
      return true;
    }
  }
  return false;
}
