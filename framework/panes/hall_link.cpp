/*
 * Sorts web addresses by scheme and makes them http ones by replacing what stands before the first
 * colon.
 */
#include "framework/panes/hall_link.h"

#include <cctype>

namespace {
// Only text is lowered, so prefix must already be lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}
}  // namespace

HallLinkKind HallLinkKindOf(std::string_view address) {
  if (StartsWithNoCase(address, "vrkold:")) return HallLinkKind::kOld;
  if (StartsWithNoCase(address, "vrknew:")) return HallLinkKind::kNew;
  return HallLinkKind::kNone;
}

std::string HallLinkToHttp(std::string_view address) {
  const size_t colon = address.find(':');
  if (colon == std::string_view::npos) return "http";
  return "http" + std::string(address.substr(colon));
}
