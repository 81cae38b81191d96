// Reads BMP pictures (8-bit palette, 24-bit, 32-bit with alpha) into RGB565 rows, top row first.
// Everything it reads is checked against the file's own bytes first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/compat/wintypes.h"

// The largest picture side and pixel count the decoder accepts.
constexpr std::int32_t kMaxBmpSide = 16384;
constexpr std::int64_t kMaxBmpPixels = 16 * 1024 * 1024;

struct BmpLayout {
  std::int32_t width = 0;
  std::int32_t height = 0;     // always positive
  bool topDown = false;        // the file stores its top row first
  WORD bitsPerPixel = 0;
  bool converted = false;      // 8, 24 or 32 bits; other depths give a blank picture
  std::uint32_t paletteOffset = 0;
  std::uint32_t paletteCount = 0;
  std::uint32_t dataOffset = 0;
  std::uint32_t rowStride = 0;  // bytes from one stored row to the next
};

// A colour of 8-bit channels as RGB565 (red in bits 15-11, green 10-5, blue 4-0).
constexpr WORD Rgb565(BYTE r, BYTE g, BYTE b) {
  return static_cast<WORD>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
}

// Validates the whole picture; false for anything the decoder can't read safely.
bool ParseBmp(const BYTE* data, std::size_t size, BmpLayout* layout);

// Writes the picture of a layout that ParseBmp accepted: pixels gets height rows of width
// RGB565 values, pitch bytes apart, top row first; alpha (32-bit pictures, may be null) gets
// width bytes a row.
void DecodeBmp(const BYTE* data, const BmpLayout& layout, WORD* pixels, std::size_t pitch, BYTE* alpha);
