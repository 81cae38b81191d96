// Which chat links may carry the hall's signature: only those whose address is on one of the
// platform's own hosts (the PlatformHosts setting of the shared settings file). The signature
// identifies the user, so an address elsewhere must never get it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The host of an address, lower case: behind "scheme://" when there is one, up to the first
// "/", "\", "?" or "#", behind the last "@", without a ":port". Empty when there is none.
std::string AddressHost(std::string_view address);

// The host is one of the hosts or a name below one of them ("www.example.com" is on
// "example.com"; "badexample.com" is not).
bool IsPlatformAddress(std::string_view address, const std::vector<std::string>& platformHosts);
