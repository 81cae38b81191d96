// The hall's own link schemes in web pages: "vrkold:" links reload the pane that showed them,
// "vrknew:" links open in the system's browser; both become http addresses first. The portable
// half of the web pane's link handling.
#pragma once

#include <string>
#include <string_view>

enum class HallLinkKind { kNone, kOld, kNew };

// By the first seven characters, in any letter case.
HallLinkKind HallLinkKindOf(std::string_view address);

// "http" followed by the address from its first ":" on; "http" for an address without ":".
std::string HallLinkToHttp(std::string_view address);
