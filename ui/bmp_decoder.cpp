/*
 * Turns the bytes of a BMP picture into RGB565 rows in two steps. ParseBmp checks the headers, the
 * offsets and, for 8-bit pictures, each palette index against the data and fills a BmpLayout;
 * DecodeBmp then reads by that layout with no bounds checks of its own. So DecodeBmp needs the
 * same, unchanged bytes that ParseBmp accepted. A depth other than 8, 24 or 32 bits is accepted
 * too, but decodes to zeros.
 */
#include "ui/bmp_decoder.h"

#include "base/little_endian.h"

#include <cstring>

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kRgb = 0, kBitfields = 3;

bool IsKnownInfoHeaderSize(std::uint32_t n) { return n == 40 || n == 52 || n == 56 || n == 108 || n == 124; }
}  // namespace

bool ParseBmp(const BYTE* data, std::size_t size, BmpLayout* layout) {
  if (!data || size < kFileHeaderSize + 4 || data[0] != 'B' || data[1] != 'M') return false;
  const std::uint32_t infoSize = LoadLe32(data + 14);
  // The smallest known header makes this at least 54 bytes, so the reads at fixed offsets below,
  // up to offset 49, stay inside the data.
  if (!IsKnownInfoHeaderSize(infoSize) || size < kFileHeaderSize + infoSize) return false;
  BmpLayout l;
  const std::int32_t width = static_cast<std::int32_t>(LoadLe32(data + 18));
  const std::int32_t height = static_cast<std::int32_t>(LoadLe32(data + 22));
  // The range is checked before the sign is dropped, so the negation below can't overflow for the
  // lowest 32-bit value.
  if (width <= 0 || width > kMaxBmpSide || height == 0 || height < -kMaxBmpSide || height > kMaxBmpSide) return false;
  l.width = width;
  l.height = height < 0 ? -height : height;
  l.topDown = height < 0;
  if (static_cast<std::int64_t>(l.width) * l.height > kMaxBmpPixels) return false;
  l.bitsPerPixel = LoadLe16(data + 28);
  const std::uint32_t compression = LoadLe32(data + 30);
  l.converted = l.bitsPerPixel == 8 || l.bitsPerPixel == 24 || l.bitsPerPixel == 32;
  if (!l.converted) {
    *layout = l;  // other depths are not read: a blank picture of the right size
    return true;
  }

  const std::uint32_t headerEnd = static_cast<std::uint32_t>(kFileHeaderSize + infoSize);
  std::uint32_t tableEnd = headerEnd;
  if (l.bitsPerPixel == 32 && compression == kBitfields) {
    // Only the plain byte order blue, green, red, alpha is read.
    if (size < kFileHeaderSize + 40 + 12) return false;
    // The masks start at offset 54 both when they follow a 40-byte header and when a longer header
    // holds them.
    if (LoadLe32(data + 54) != 0x00FF0000u || LoadLe32(data + 58) != 0x0000FF00u || LoadLe32(data + 62) != 0x000000FFu)
      return false;
    if (infoSize == 40) tableEnd += 12;  // the masks follow a 40-byte header
  } else if (compression != kRgb) {
    return false;
  }

  std::uint32_t dataOffset = LoadLe32(data + 10);
  if (l.bitsPerPixel == 8) {
    const std::uint32_t used = LoadLe32(data + 46);
    if (used > 256) return false;
    l.paletteOffset = headerEnd;
    l.paletteCount = used ? used : 256;
    // A file that says 0 colours but starts its rows earlier has that many entries.
    if (!used && dataOffset > headerEnd && dataOffset < headerEnd + 4 * 256) l.paletteCount = (dataOffset - headerEnd) / 4;
    // A gap of one to three bytes before the rows holds no whole entry and comes out as 0 here.
    if (l.paletteCount == 0) return false;
    tableEnd = l.paletteOffset + 4 * l.paletteCount;
    if (tableEnd > size) return false;
  }
  if (dataOffset == 0) dataOffset = tableEnd;
  if (dataOffset < headerEnd || dataOffset > size) return false;
  l.dataOffset = dataOffset;

  const std::uint64_t rowBytes = static_cast<std::uint64_t>(l.width) * (l.bitsPerPixel / 8);
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and a stride of
  // 16.
  l.rowStride = static_cast<std::uint32_t>((rowBytes + 3) & ~std::uint64_t{3});
  // The last row needs no padding behind it.
  const std::uint64_t needed = static_cast<std::uint64_t>(l.rowStride) * (l.height - 1) + rowBytes;
  // dataOffset is at most size by now, so the subtraction can't wrap.
  if (needed > size - dataOffset) return false;

  // With fewer than 256 entries a pixel byte can point behind the palette, and DecodeBmp looks
  // entries up unchecked.
  if (l.bitsPerPixel == 8) {
    for (std::int32_t r = 0; r < l.height; ++r) {
      const BYTE* row = data + dataOffset + static_cast<std::size_t>(l.rowStride) * r;
      for (std::int32_t x = 0; x < l.width; ++x)
        if (row[x] >= l.paletteCount) return false;
    }
  }
  *layout = l;
  return true;
}

void DecodeBmp(const BYTE* data, const BmpLayout& l, WORD* pixels, std::size_t pitch, BYTE* alpha) {
  for (std::int32_t y = 0; y < l.height; ++y) {
    // Only width pixels of a row are cleared, so bytes between the rows, when pitch is larger,
    // keep their value.
    std::memset(reinterpret_cast<BYTE*>(pixels) + pitch * y, 0, static_cast<std::size_t>(l.width) * 2);
    if (alpha) std::memset(alpha + static_cast<std::size_t>(l.width) * y, 0, static_cast<std::size_t>(l.width));
  }
  if (!l.converted) return;
  const BYTE* palette = data + l.paletteOffset;
  for (std::int32_t r = 0; r < l.height; ++r) {
    const std::int32_t y = l.topDown ? r : l.height - 1 - r;  // a bottom-up file stores its last row first
    const BYTE* src = data + l.dataOffset + static_cast<std::size_t>(l.rowStride) * r;
    WORD* dst = reinterpret_cast<WORD*>(reinterpret_cast<BYTE*>(pixels) + pitch * y);
    BYTE* alphaRow = alpha ? alpha + static_cast<std::size_t>(l.width) * y : nullptr;
    for (std::int32_t x = 0; x < l.width; ++x) {
      switch (l.bitsPerPixel) {
        case 8: {
          const BYTE* e = palette + 4 * src[x];
          dst[x] = Rgb565(e[2], e[1], e[0]);
          break;
        }
        case 24:
          dst[x] = Rgb565(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
          break;
        case 32:
          dst[x] = Rgb565(src[4 * x + 2], src[4 * x + 1], src[4 * x]);
          if (alphaRow) alphaRow[x] = src[4 * x + 3];
          break;
      }
    }
  }
}
