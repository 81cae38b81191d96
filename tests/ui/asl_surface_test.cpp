// Sprite surfaces and colour-key blits in GDI memory contexts (no display needed).
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "ui/asl_exception.h"
#include "ui/asl_resource_reader.h"
#include "ui/asl_surface.h"
#include "ui/bmp_decoder.h"
#include "tests/support/ui_fixtures.h"

using namespace ASL;

namespace {

// Wraps a copy of the bytes the way the reader delivers them, with one zero byte behind the data
// that the size leaves out. Nothing in these tests frees the result; it goes straight to LoadBmp.
ASLFileData* FileData(const char* name, const Bytes& b) {
  BYTE* bytes = new BYTE[b.size() + 1];
  std::copy(b.begin(), b.end(), bytes);
  bytes[b.size()] = 0;
  return new ASLFileData(name, bytes, static_cast<std::int32_t>(b.size()));
}

// Collects the 16-bit pixels from the top row down without the padding. Rows are found by the
// pitch in bytes: three pixels are 6 bytes, but the next row starts at 8.
std::vector<WORD> SurfacePixels(const ASLSurface& s) {
  // GDI may still hold drawing calls in a batch; they must be carried out before the memory is
  // read directly.
  GdiFlush();
  std::vector<WORD> out;
  for (int y = 0; y < s.Height(); ++y) {
    const WORD* row = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(s.Pixels()) + s.Pitch() * y);
    out.insert(out.end(), row, row + s.Width());
  }
  return out;
}

// A 32-bit top-down target filled with one colour.
class Target {
 public:
  Target(int w, int h, COLORREF fill) : m_w(w), m_h(h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // The negative height puts the top row first, so that At can index with y * m_w + x. Rows of
    // 32-bit pixels need no padding.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    m_dc = CreateCompatibleDC(nullptr);
    // The pixel memory belongs to the bitmap: m_bits is valid until the destructor deletes it.
    m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
    m_old = SelectObject(m_dc, m_bitmap);
    HBRUSH brush = CreateSolidBrush(fill);
    RECT r = {0, 0, w, h};
    FillRect(m_dc, &r, brush);
    DeleteObject(brush);
  }
  ~Target() {
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }
  HDC Dc() const { return m_dc; }
  // 0x00RRGGBB of every pixel.
  std::set<DWORD> Colours() const {
    GdiFlush();
    std::set<DWORD> out;
    // The top byte is no part of the colour and GDI does not keep it at a fixed value, so it is
    // masked off.
    for (int i = 0; i < m_w * m_h; ++i) out.insert(m_bits[i] & 0xFFFFFF);
    return out;
  }
  DWORD At(int x, int y) const {
    GdiFlush();
    return m_bits[y * m_w + x] & 0xFFFFFF;
  }

 private:
  int m_w, m_h;
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
  DWORD* m_bits = nullptr;
};

// Columns alternating between the key (magenta) and yellow: shrinking them with the default
// stretch mode ANDs the two into red.
void LoadStripes(ASLSurface& s, int w, int h) {
  BmpFixture f;
  f.width = w;
  f.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) f.pixels.push_back(x % 2 ? 0xFFFF00 : 0xFF00FF);
  s.LoadBmp(FileData("stripes.bmp", MakeBmp(f)));
  // Magenta has equal red and blue, so this number is the same as a COLORREF and as 0xRRGGBB.
  s.m_colorKey = 0xFF00FF;
}

}  // namespace

TEST(ASLSurface, CreateGivesABlackTopDownSurface) {
  ASLSurface s;
  EXPECT_EQ(s.GetDC(), nullptr);
  EXPECT_EQ(s.m_colorKey, -1);
  s.Create(3, 2);
  EXPECT_NE(s.GetDC(), nullptr);
  // Three pixels of two bytes are 6 bytes, rounded up to a multiple of four.
  EXPECT_EQ(s.Pitch(), 8);
  EXPECT_EQ(SurfacePixels(s), std::vector<WORD>(6, 0));
  s.m_colorKey = 0xFF00FF;
  // Reset brings back the state before Create, the colour key included.
  EXPECT_TRUE(s.Reset());
  EXPECT_EQ(s.GetDC(), nullptr);
  EXPECT_EQ(s.Width(), 0);
  EXPECT_EQ(s.m_colorKey, -1);
}

TEST(ASLSurface, LoadsPicturesOfEveryConvertedDepth) {
  BmpFixture rgb;
  rgb.width = 3;
  rgb.height = 2;
  rgb.pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0xFF00FF, 0x080408};
  // The same colours in 5-6-5 bits. 0x080408 is the smallest step in each channel: red 8 >> 3,
  // green 4 >> 2 and blue 8 >> 3 are all 1, which gives 0x0800 + 0x0020 + 0x0001 = 0x0821.
  const std::vector<WORD> expected = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0xF81F, 0x0821};
  BmpFixture argb = rgb;
  argb.bitsPerPixel = 32;
  // Same colours, with a different alpha in each top byte; it must show up in the alpha plane and
  // leave the 16-bit pixels unchanged.
  argb.pixels = {0x11FF0000, 0x2200FF00, 0x330000FF, 0x44FFFFFF, 0x55FF00FF, 0x66080408};
  BmpFixture topDown = rgb;
  topDown.topDown = true;

  ASLSurface s;
  // The 32-bit picture has to come last, as the checks after the loop look at the alpha plane it
  // leaves.
  for (const BmpFixture* f : {&rgb, &topDown, &argb}) {
    s.LoadBmp(FileData("p.bmp", MakeBmp(*f)));
    EXPECT_EQ(s.Width(), 3);
    EXPECT_EQ(s.Height(), 2);
    EXPECT_EQ(s.Pitch(), 8);
    EXPECT_EQ(SurfacePixels(s), expected);
  }
  ASSERT_NE(s.AlphaPlane(), nullptr);
  EXPECT_EQ(std::vector<BYTE>(s.AlphaPlane(), s.AlphaPlane() + 6), (std::vector<BYTE>{0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));
  s.LoadBmp(FileData("p.bmp", MakeBmp(rgb)));
  EXPECT_EQ(s.AlphaPlane(), nullptr);  // a later load frees the alpha plane

  // A 4-bit picture without pixels or palette, so all its rows are zero: it must load with its own
  // size and come out as 5 x 4 = 20 black pixels.
  BmpFixture nibbles;
  nibbles.width = 5;
  nibbles.height = 4;
  nibbles.bitsPerPixel = 4;
  s.LoadBmp(FileData("n.bmp", MakeBmp(nibbles)));
  EXPECT_EQ(s.Width(), 5);
  EXPECT_EQ(SurfacePixels(s), std::vector<WORD>(20, 0));
}

TEST(ASLSurface, RejectedPicturesLeaveTheSurfaceAsItWas) {
  BmpFixture rgb;
  rgb.width = 2;
  rgb.height = 1;
  rgb.pixels = {0xFFFFFF, 0xFF0000};
  ASLSurface s;
  s.LoadBmp(FileData("good.bmp", MakeBmp(rgb)));
  Bytes bad = MakeBmp(rgb);
  bad[0] = 'X';
  Bytes cut = MakeBmp(rgb);
  // The single row is 6 bytes padded to 8, so this cuts off half of it while the header still
  // promises the whole.
  cut.resize(cut.size() - 4);
  for (const Bytes* b : {&bad, &cut}) {
    try {
      s.LoadBmp(FileData("bad.bmp", *b));
      ADD_FAILURE() << "nothing thrown";
    } catch (ASLFileException& e) {
      EXPECT_EQ(e.Code(), 3);
      EXPECT_STREQ(e.GetErrorText(), "文件 bad.bmp 格式无效");
    }
    // The white and red pixels of the good picture must still be there after each failure.
    EXPECT_EQ(SurfacePixels(s), (std::vector<WORD>{0xFFFF, 0xF800}));
  }
}

TEST(ASLColorKeyBlt, TheKeyColourNeverShows) {
  // Enlarging by uneven factors repeats columns; shrinking to half has to merge or drop
  // neighbours, which is where the key could mix with yellow.
  struct Case { const char* what; int w, h; } cases[] = {{"same size", 8, 8}, {"enlarged", 20, 12}, {"shrunk", 4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASLSurface s;
    LoadStripes(s, 8, 8);
    // Blue does not occur in the picture, so what shows through the key can be told from what was
    // drawn.
    Target t(24, 24, RGB(0, 0, 255));
    EXPECT_TRUE(s.Draw(t.Dc(), 2, 2, c.w, c.h));
    const std::set<DWORD> colours = t.Colours();
    EXPECT_EQ(colours.count(0xFF00FF), 0u);
    EXPECT_EQ(colours.count(0xFF0000), 0u) << "key mixed into its neighbours";
    // The exact set also rules out any other mixed colour, not just the two named above.
    EXPECT_EQ(colours, (std::set<DWORD>{0x0000FF, 0xFFFF00}));
    EXPECT_EQ(t.At(0, 0), 0x0000FFu);  // outside the picture
  }
}

TEST(ASLColorKeyBlt, WithoutAKeyThePictureIsCopiedUnstretched) {
  ASLSurface s;
  LoadStripes(s, 8, 8);
  s.m_colorKey = -1;
  Target t(24, 24, RGB(0, 0, 255));
  // The target size of 4 x 4 wins over the source size of 8 x 8. Column 1 then shows source column
  // 1, yellow; halving the picture would not keep the columns one to one.
  EXPECT_TRUE(s.Draw(t.Dc(), 0, 0, 4, 4, 0, 0, 8, 8));  // no stretching: a 4x4 corner
  EXPECT_EQ(t.At(0, 0), 0xFF00FFu);
  EXPECT_EQ(t.At(1, 0), 0xFFFF00u);
  // Column 4 is the first one outside the 4 x 4 corner and keeps the fill.
  EXPECT_EQ(t.At(4, 0), 0x0000FFu);
  Target whole(24, 24, RGB(0, 0, 255));
  EXPECT_TRUE(s.Draw(whole.Dc(), 0, 0));  // every size 0: the whole surface
  // Column 7 is odd and so yellow, the last of the surface; column 8 is already outside.
  EXPECT_EQ(whole.At(7, 7), 0xFFFF00u);
  EXPECT_EQ(whole.At(8, 7), 0x0000FFu);
}
