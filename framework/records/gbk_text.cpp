/*
 * Measures how much of a GBK text fits a width, and builds the two field copies on that measure,
 * one reserving a byte for the NUL and one not.
 */
#include "framework/records/gbk_text.h"

#include <cstring>

namespace {
bool IsLeadByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x81 && byte <= 0xFE;
}
}  // namespace

std::size_t GbkFitLength(const char* text, std::size_t length, std::size_t maxBytes) {
  std::size_t end = 0;
  while (end < length && text[end] != '\0') {
    // A lead byte with nothing after it counts as one byte, so the scan never steps past the end.
    const std::size_t width = IsLeadByte(text[end]) && end + 1 < length && text[end + 1] != '\0' ? 2 : 1;
    // With maxBytes 3, two double-byte characters give 2, not 3.
    if (end + width > maxBytes) break;
    end += width;
  }
  return end;
}

void CopyGbkText(char* destination, std::size_t width, const char* source, std::size_t sourceWidth) {
  if (width == 0) return;
  const std::size_t n = source ? GbkFitLength(source, sourceWidth, width - 1) : 0;
  if (n) std::memmove(destination, source, n);
  std::memset(destination + n, 0, width - n);
}

void CopyFieldText(char* destination, std::size_t width, const char* source, std::size_t sourceWidth) {
  // The full width is offered, so no NUL follows a text that fills it.
  const std::size_t n = source ? GbkFitLength(source, sourceWidth, width) : 0;
  if (n) std::memmove(destination, source, n);
  std::memset(destination + n, 0, width - n);
}

std::string FieldText(const char* field, std::size_t width) { return std::string(field, strnlen(field, width)); }
