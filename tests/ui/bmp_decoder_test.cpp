// The BMP decoder over pictures the tests write themselves.
#include <gtest/gtest.h>

#include <vector>

#include "ui/bmp_decoder.h"
#include "tests/support/ui_fixtures.h"

namespace {

struct Decoded {
  BmpLayout layout;
  std::vector<WORD> pixels;  // width a row, top row first
  std::vector<BYTE> alpha;
};

// ParseBmp has to succeed first, since its layout gives the buffer sizes. On false the pixel and
// alpha vectors are left as they were.
bool Decode(const Bytes& file, Decoded* out) {
  if (!ParseBmp(file.data(), file.size(), &out->layout)) return false;
  const BmpLayout& l = out->layout;
  // The fill values 0xBEEF and 0xAA are markers: a pixel the decoder fails to write keeps them and
  // breaks the comparison with the expected picture.
  out->pixels.assign(static_cast<std::size_t>(l.width) * l.height, 0xBEEF);
  out->alpha.assign(out->pixels.size(), 0xAA);
  // The stride is in bytes, two for each WORD, so a picture 3 pixels wide has rows 6 bytes apart
  // with no padding.
  DecodeBmp(file.data(), l, out->pixels.data(), static_cast<std::size_t>(l.width) * 2, out->alpha.data());
  return true;
}

// Input colours are 0xRRGGBB. The casts to BYTE drop anything above, so an alpha byte in the top
// would not matter.
std::vector<WORD> As565(const std::vector<std::uint32_t>& rgb) {
  std::vector<WORD> out;
  for (std::uint32_t c : rgb) out.push_back(Rgb565(static_cast<BYTE>(c >> 16), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c)));
  return out;
}

// Listed top row first, three to a row. The last colour, 0x080408, is the smallest that still sets
// each 565 field, so one lost low bit shows.
const std::vector<std::uint32_t> kSixColours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0xFF00FF, 0x080408};

}  // namespace

TEST(BmpDecoder, PixelFormatIsRgb565) {
  EXPECT_EQ(Rgb565(255, 255, 255), 0xFFFF);
  EXPECT_EQ(Rgb565(255, 0, 255), 0xF81F);
  // 8 >> 3, 4 >> 2 and 8 >> 3 are each 1, giving 0x0800 + 0x0020 + 0x0001.
  EXPECT_EQ(Rgb565(8, 4, 8), 0x0821);
}

TEST(BmpDecoder, ReadsEveryConvertedDepthInBothRowOrders) {
  BmpFixture rgb24;  // 3 wide: 9 bytes a row and 3 of padding
  rgb24.width = 3;
  rgb24.height = 2;
  rgb24.pixels = kSixColours;

  BmpFixture pal8 = rgb24;  // two palette colours: the rows start at byte 62
  pal8.bitsPerPixel = 8;
  pal8.palette = {0xFF00FF, 0x102030};
  pal8.colorsUsed = 2;
  pal8.pixels = {0, 1, 0, 1, 1, 0};

  BmpFixture argb32 = rgb24;
  argb32.bitsPerPixel = 32;
  // The same six colours with a different alpha in each top byte, so alpha values written to the
  // wrong pixel are noticed.
  argb32.pixels = {0x10FF0000, 0x2000FF00, 0x300000FF, 0x40FFFFFF, 0x50FF00FF, 0xFF080408};

  BmpFixture v5 = argb32;  // 124-byte header with the masks inside it
  v5.infoSize = 124;
  // Compression 3 is BI_BITFIELDS. With the longer header the masks are header fields and do not
  // follow it as extra data.
  v5.compression = 3;
  BmpFixture gap = rgb24;  // the data offset, not the header's end, says where the rows are
  gap.gapBeforeRows = 16;
  BmpFixture pal256 = pal8;  // colours used 0: a full palette
  pal256.colorsUsed = 0;
  // Only the first two entries are used. The full table moves the rows from byte 62 to 14 + 40 +
  // 256 * 4 = 1078.
  pal256.palette.resize(256, 0x777777);

  // An empty alpha list means that the alpha output is not compared for that case.
  struct Case { const char* what; BmpFixture f; std::vector<WORD> pixels; std::vector<BYTE> alpha; } cases[] = {
      {"24-bit", rgb24, As565(kSixColours), {}},
      {"8-bit, 2 colours", pal8, As565({0xFF00FF, 0x102030, 0xFF00FF, 0x102030, 0x102030, 0xFF00FF}), {}},
      {"8-bit, 256 colours", pal256, As565({0xFF00FF, 0x102030, 0xFF00FF, 0x102030, 0x102030, 0xFF00FF}), {}},
      {"32-bit", argb32, As565(kSixColours), {0x10, 0x20, 0x30, 0x40, 0x50, 0xFF}},
      {"124-byte header", v5, As565(kSixColours), {0x10, 0x20, 0x30, 0x40, 0x50, 0xFF}},
      {"gap before rows", gap, As565(kSixColours), {}},
  };
  for (Case& c : cases) {
    // The expected pixels are the same for both orders, because the decoded picture has its top
    // row first either way.
    for (bool topDown : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (topDown ? " top-down" : " bottom-up"));
      c.f.topDown = topDown;
      Decoded d;
      ASSERT_TRUE(Decode(MakeBmp(c.f), &d));
      EXPECT_EQ(d.layout.width, 3);
      EXPECT_EQ(d.layout.height, 2);
      EXPECT_EQ(d.pixels, c.pixels);
      if (!c.alpha.empty()) {
        EXPECT_EQ(d.alpha, c.alpha);
      }
    }
  }
  // The rows start at 14 + 40 + 2 * 4 = 62, and three index bytes are padded to four in each of
  // the two rows.
  EXPECT_EQ(MakeBmp(pal8).size(), 62u + 2 * 4);
}

TEST(BmpDecoder, OtherDepthsGiveABlankPictureOfTheirSize) {
  // These depths parse successfully but are marked as not converted. The 15 pixels must still be
  // written as 0, replacing the 0xBEEF markers.
  for (WORD depth : {1, 4, 16}) {
    BmpFixture f;
    f.width = 5;
    f.height = 3;
    f.bitsPerPixel = depth;
    Decoded d;
    ASSERT_TRUE(Decode(MakeBmp(f), &d)) << depth;
    EXPECT_FALSE(d.layout.converted);
    EXPECT_EQ(d.pixels, std::vector<WORD>(15, 0));
  }
}

TEST(BmpDecoder, RejectsWhatItCannotReadSafely) {
  BmpFixture base;
  base.width = 3;
  base.height = 2;
  base.pixels = kSixColours;
  BmpFixture pal = base;
  pal.bitsPerPixel = 8;
  pal.palette = {0, 0xFFFFFF};
  pal.colorsUsed = 2;
  pal.pixels = {0, 1, 0, 1, 0, 1};

  // Returns a changed copy with v written in little-endian order, so the good file stays intact
  // for the next case. The offsets used are BMP header fields: 10 the data offset, 14 the header
  // size, 18 the width, 22 the height, 30 the compression and 46 the colours used.
  auto with = [](Bytes b, std::size_t at, std::uint32_t v, int bytes = 4) {
    for (int i = 0; i < bytes; ++i) b.at(at + i) = static_cast<BYTE>(v >> (8 * i));
    return b;
  };
  const Bytes good = MakeBmp(base), goodPal = MakeBmp(pal);
  // Each entry breaks one thing in a file that is otherwise valid. The palette fills bytes 54 to
  // 61, so a cut at 58 leaves one entry of two; 0xFFFFFFFD is a width of -3; and 0x80000000 is the
  // lowest 32-bit height, which has no positive counterpart.
  struct Case { const char* what; Bytes file; } cases[] = {
      {"signature", with(good, 0, 'B' | ('X' << 8), 2)},
      {"cut in the last row", Bytes(good.begin(), good.end() - 4)},
      {"cut in the header", Bytes(good.begin(), good.begin() + 40)},
      {"cut in the palette", Bytes(goodPal.begin(), goodPal.begin() + 58)},
      {"palette index beyond the colours", [&] { BmpFixture p = pal; p.pixels[4] = 2; return MakeBmp(p); }()},
      {"more than 256 colours", with(goodPal, 46, 300)},
      {"run-length compression", with(goodPal, 30, 1)},
      {"bit fields of another order", [&] { BmpFixture p = base; p.bitsPerPixel = 32; p.compression = 3; p.pixels.assign(6, 0); Bytes b = MakeBmp(p); return with(b, 54, 0xFF); }()},
      {"core header", with(good, 14, 12)},
      {"width 0", with(good, 18, 0)},
      {"negative width", with(good, 18, 0xFFFFFFFD)},
      {"height 0", with(good, 22, 0)},
      {"huge height", with(good, 22, 0x80000000)},
      {"huge picture", with(with(good, 18, 16000), 22, 16000)},
      {"data offset past the end", with(good, 10, 100000)},
      {"data offset inside the header", with(good, 10, 20)},
  };
  for (const Case& c : cases) {
    BmpLayout l;
    EXPECT_FALSE(ParseBmp(c.file.data(), c.file.size(), &l)) << c.what;
  }
  BmpLayout l;
  EXPECT_FALSE(ParseBmp(nullptr, 0, &l));
}
