#include "framework/util/rgb_text.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The decimal number at the start of text as atoi reads it, but wrapping instead of overflowing:
// only the low 8 bits are kept, and those are the same either way.
BYTE LeadingNumberLowByte(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
  if (negative) value = 0u - value;
  return static_cast<BYTE>(value & 0xFF);
}

// Everything behind the first blank, trimmed of blanks at both ends; the text itself when it has
// no blank.
void StepBehindBlank(std::string& text) {
  const size_t blank = text.find(' ');
  if (blank == std::string::npos) return;
  text.erase(0, blank + 1);
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) {
    text.clear();
    return;
  }
  text.erase(0, first);
  text.erase(text.find_last_not_of(' ') + 1);
}
}  // namespace

COLORREF ParseRgb(const char* text, COLORREF fallback) {
  if (!text || !*text) return fallback;
  std::string rest = text;
  const BYTE red = LeadingNumberLowByte(rest);
  StepBehindBlank(rest);
  const BYTE green = LeadingNumberLowByte(rest);
  StepBehindBlank(rest);
  const BYTE blue = LeadingNumberLowByte(rest);
  return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) | (static_cast<COLORREF>(blue) << 16);
}
