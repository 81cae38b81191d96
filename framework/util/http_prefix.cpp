/*
 * Completes and joins web addresses as plain text, without checking them.
 */
#include "framework/util/http_prefix.h"

namespace {
// Changes only A to Z, whatever the locale.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

void EnsureHttpPrefix(std::string& address) {
  static const char kPrefix[] = "http://";
  constexpr size_t kLength = sizeof kPrefix - 1;
  // A shorter text can't hold the prefix, and the loop then reads nothing.
  bool hasPrefix = address.size() >= kLength;
  for (size_t i = 0; hasPrefix && i < kLength; ++i) hasPrefix = AsciiLower(address[i]) == kPrefix[i];
  if (!hasPrefix) address.insert(0, kPrefix);
}

std::string JoinWebAddress(const std::string& server, const std::string& path) { return server + "/" + path; }
