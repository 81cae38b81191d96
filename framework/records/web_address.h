// Rules for the web addresses the client opens or signs: which ones may be handed to the
// system's browser, which belong to the platform (only those get the user's id and the hall's
// signature), and how query parameters are appended.
#pragma once

#include <string>
#include <vector>

// An absolute "http://" or "https://" address (the scheme in any case) with a host and without
// blanks, quotes or control characters, which could become further arguments of the browser.
bool IsOpenableWebAddress(const std::string& address);

// The host of an http or https address in lower case (user part and port dropped); empty for
// any other address.
std::string WebAddressHost(const std::string& address);

// The host that an address of the hall names, in lower case: of an http or https address, or of
// a bare "host[:port][/path]"; empty when it names none that could be a platform's host (a name
// without a dot other than "localhost", or one with characters no host name has).
std::string HallAddressHost(const std::string& address);

// The host is one of the platform's hosts (lower-case entries), or a name below one of them.
bool IsPlatformAddress(const std::string& address, const std::vector<std::string>& platformHosts);

// The address, and when the parameters are not empty "?" (or "&" when the address already
// holds a "?") and the parameters.
std::string AppendUrlParams(const std::string& address, const std::string& parameters);
