/*
 * Checks small helpers that need no window: text and number conversions, address building, DPI
 * scaling and the tiling of a bitmap over a rectangle. The table tests run each row through one
 * function and stream the input into the failure message, so that a failing row can be found.
 * Tiling is checked twice, against a literal list of tiles and by counting how often each pixel is
 * covered. The tests share no state and can run in any order.
 */
#include "framework/util/dpi_scale.h"
#include "framework/util/http_prefix.h"
#include "framework/util/machine_id_format.h"
#include "framework/util/rgb_text.h"
#include "framework/util/tile_layout.h"
#include "framework/util/wealth_title.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <string>
#include <vector>

namespace {
// Red goes into the lowest byte and blue into the third, so Rgb(1, 2, 3) is 0x030201. Nothing is
// masked: parts must lie in 0 to 255 or they spill into the next colour.
COLORREF Rgb(int r, int g, int b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
}  // namespace

TEST(WealthTitle, Thresholds) {
  // The rows sit on both sides of the limits: 100 << 18 is 26214400, so 26214399 is the last
  // amount below the top title.
  const std::pair<int, const char*> cases[] = {
      {INT_MIN, "负债"},      {-1, "负债"},          {0, "待业"},           {99, "待业"},
      {100, "临时工"},        {199, "临时工"},       {200, "合同工"},       {12800, "副总经理"},
      {26214399, "超级大富豪"}, {100 << 18, "世界首富"}, {INT_MAX, "世界首富"},
  };
  for (const auto& [silver, title] : cases) {
    // The old text shows that the title replaces what the string held and is not appended to it.
    std::string out = "old";
    EXPECT_EQ(WealthTitle(silver, out), title) << silver;
    EXPECT_EQ(out, title) << silver;
  }
}

TEST(WealthTitle, EveryPowerOfTwoStepChangesTheTitle) {
  // Two strings, so that a result referring to its own buffer is not compared with itself.
  std::string below, at;
  for (int k = 0; k <= 18; ++k) {
    const int threshold = 100 << k;
    EXPECT_NE(WealthTitle(threshold - 1, below), WealthTitle(threshold, at)) << threshold;
    // A title holds for the whole range up to the next doubling, for example 200 to 399. The
    // largest value tried, 52428799, still fits an int.
    EXPECT_EQ(WealthTitle(threshold, below), WealthTitle(2 * threshold - 1, at)) << threshold;
  }
}

TEST(WealthTitle, TextIsGbk) {
  std::string out;
  // Escapes fix the expected bytes, two for each of the two characters, whatever encoding the
  // compiler uses for literals.
  EXPECT_EQ(WealthTitle(0, out), "\xB4\xFD\xD2\xB5");
}

TEST(ParseRgb, Cases) {
  const COLORREF fallback = Rgb(1, 2, 3);
  struct Case {
    const char* text;
    COLORREF expected;
  };
  // A missing number repeats the one before it, so "10 20" gets blue 20. Each number keeps its low
  // 8 bits: 257 gives 1 and -1 gives 255. Reading stops at the first character that is not a
  // digit, and a word without digits counts as 0.
  const Case cases[] = {
      {nullptr, fallback},
      {"", fallback},
      {"  ", Rgb(0, 0, 0)},  // not empty, so not the fallback
      {"0 64 0", Rgb(0, 64, 0)},
      {"128", Rgb(128, 128, 128)},
      {"10 20", Rgb(10, 20, 20)},
      {"46   70   26  ", Rgb(46, 70, 26)},
      {"256 257 -1", Rgb(0, 1, 255)},
      {"99999999999 300 0", Rgb(255, 44, 0)},  // too big for an int: still its low 8 bits
      {"12abc 5", Rgb(12, 5, 5)},
      {"red green blue", Rgb(0, 0, 0)},
      {"1\t2 3", Rgb(1, 3, 3)},  // only " " separates
      {"1 2 3 4", Rgb(1, 2, 3)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseRgb(c.text, fallback), c.expected) << (c.text ? c.text : "(null)");
}

TEST(EnsureHttpPrefix, Cases) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://a.example/x", "http://a.example/x"},
      {"HTTP://A.EXAMPLE", "HTTP://A.EXAMPLE"},
      {"hTtP://mixed", "hTtP://mixed"},
      {"https://secure.example", "http://https://secure.example"},
      {"www.example.com/notify/game/1.txt", "http://www.example.com/notify/game/1.txt"},
      {"http:/", "http://http:/"},
      {"", "http://"},
  };
  for (const auto& [in, out] : cases) {
    std::string address = in;
    EnsureHttpPrefix(address);
    EXPECT_EQ(address, out) << in;
  }
}

TEST(JoinWebAddress, TheServerASlashAndThePathAsTheyStand) {
  struct Case {
    const char* server;
    const char* path;
    const char* expected;
  };
  // One slash is put between the two parts whatever they end or begin with, so a slash on both
  // sides makes three.
  const Case table[] = {
      {"http://127.0.0.1", "/notify/game/11.txt", "http://127.0.0.1//notify/game/11.txt"},
      {"http://127.0.0.1/", "/notify/game/11.txt", "http://127.0.0.1///notify/game/11.txt"},
      {"127.0.0.1:80/room", "notify/game/1.txt", "127.0.0.1:80/room/notify/game/1.txt"},
      {"a.example", "", "a.example/"},
      {"", "/x.txt", "//x.txt"},
  };
  for (const Case& c : table) EXPECT_EQ(JoinWebAddress(c.server, c.path), c.expected) << c.server << " + " << c.path;
}

TEST(ScaleByDpi, TruncatesTowardZero) {
  struct Case {
    int value, dpi, expected;
  };
  // 7 * 120 / 96 is 8.75 and gives 8; -8.75 gives -8, where rounding down would give -9.
  const Case cases[] = {
      {100, 96, 100}, {100, 120, 125}, {7, 120, 8}, {-7, 120, -8}, {0, 144, 0},
      {1000000000, 144, 1500000000},  // the product does not fit in 32 bits
  };
  for (const Case& c : cases) EXPECT_EQ(ScaleByDpi(c.value, c.dpi), c.expected) << c.value << " at " << c.dpi;
}

TEST(TileLayout, FirstTilesStartInsideTheBitmap) {
  const std::vector<BitmapTile> tiles = TileLayout(10, 5, 40, 14, 16, 8);
  struct Expected {
    int x, y, width, height, sx, sy;
  };
  // The bitmap is 16 by 8 and its pattern starts at the origin, so the tile at x 10 starts at
  // source column 10 and has 16 - 10 = 6 columns left. Tiles come row by row, from left to right.
  const Expected expected[] = {
      {10, 5, 6, 3, 10, 5}, {16, 5, 16, 3, 0, 5}, {32, 5, 8, 3, 0, 5},
      {10, 8, 6, 6, 10, 0}, {16, 8, 16, 6, 0, 0}, {32, 8, 8, 6, 0, 0},
  };
  // Must stop the test on a mismatch, because the loop uses the tile index to read expected.
  ASSERT_EQ(tiles.size(), std::size(expected));
  for (size_t i = 0; i < tiles.size(); ++i) {
    const BitmapTile& t = tiles[i];
    const Expected& e = expected[i];
    EXPECT_EQ((std::vector<int>{t.x, t.y, t.width, t.height, t.sourceX, t.sourceY}),
              (std::vector<int>{e.x, e.y, e.width, e.height, e.sx, e.sy}))
        << "tile " << i;
  }
}

TEST(TileLayout, CoversTheRectangleOnceLinedUpWithTheOrigin) {
  struct Case {
    int left, top, right, bottom, width, height;
  };
  // Includes negative corners, a bitmap of one pixel and one larger than the rectangle.
  const Case cases[] = {
      {0, 0, 16, 8, 16, 8}, {3, 2, 50, 30, 7, 5}, {-9, -4, 6, 3, 4, 3}, {5, 5, 6, 6, 1, 1}, {1, 1, 2, 9, 32, 32},
  };
  for (const Case& c : cases) {
    const int w = c.right - c.left, h = c.bottom - c.top;
    std::vector<int> covered(static_cast<size_t>(w * h), 0);
    for (const BitmapTile& t : TileLayout(c.left, c.top, c.right, c.bottom, c.width, c.height)) {
      ASSERT_GE(t.sourceX, 0);
      ASSERT_GE(t.sourceY, 0);
      ASSERT_LE(t.sourceX + t.width, c.width);
      ASSERT_LE(t.sourceY + t.height, c.height);
      for (int y = t.y; y < t.y + t.height; ++y)
        for (int x = t.x; x < t.x + t.width; ++x) {
          // Guards the index into covered below.
          ASSERT_TRUE(x >= c.left && x < c.right && y >= c.top && y < c.bottom) << x << "," << y;
          // The bitmap pixel drawn here is the one of the device position modulo the size.
          EXPECT_EQ(((x % c.width) + c.width) % c.width, t.sourceX + (x - t.x));
          // The remainder of a negative number is negative in C++: for y = -4 and height 3, -4 % 3
          // is -1, adding 3 gives 2, and the last % keeps positive positions in range.
          EXPECT_EQ(((y % c.height) + c.height) % c.height, t.sourceY + (y - t.y));
          ++covered[static_cast<size_t>((y - c.top) * w + (x - c.left))];
        }
    }
    // A 0 here is a gap and a 2 an overlap.
    for (int count : covered) EXPECT_EQ(count, 1) << c.left << "," << c.top;
  }
}

TEST(TileLayout, NothingForEmptyRectangleOrBitmap) {
  EXPECT_TRUE(TileLayout(5, 5, 5, 9, 4, 4).empty());
  EXPECT_TRUE(TileLayout(5, 5, 9, 2, 4, 4).empty());
  // A zero bitmap size has to be caught before anything is divided by it.
  EXPECT_TRUE(TileLayout(0, 0, 9, 9, 0, 4).empty());
  EXPECT_TRUE(TileLayout(0, 0, 9, 9, 4, 0).empty());
}

TEST(MachineIdFromAddresses, HexOfTheWholeBlockCutTo31Digits) {
  // The bytes not listed are zero, which gives the trailing zeros of the first id.
  BYTE block[kEthernetAddressBlockSize] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
  char id[kMachineIdSize];
  MachineIdFromAddresses(block, id);
  EXPECT_STREQ(id, "001a2b3c4d5e0000000000000000000");

  const BYTE second[6] = {0xF0, 0xE1, 0xD2, 0xC3, 0xB4, 0xA5};
  std::copy(std::begin(second), std::end(second), block + 6);
  MachineIdFromAddresses(block, id);
  EXPECT_STREQ(id, "001a2b3c4d5ef0e1d2c3b4a50000000");

  // With every byte set the cut shows: digit 31 is the first digit of the 16th byte, so the id
  // ends in "a".
  for (int i = 0; i < kEthernetAddressBlockSize; ++i) block[i] = 0xAB;
  MachineIdFromAddresses(block, id);
  EXPECT_STREQ(id, "abababababababababababababababa");
}
