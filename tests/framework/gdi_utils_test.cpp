/*
 * Draws with the GDI helpers into small memory bitmaps and reads the pixels back, then checks text
 * measuring, dpi scaling and two string helpers. Surface supplies the sources and targets, and
 * Mask the one-bit mask for the ready-mask blit. Each drawing test first fills its target with a
 * known colour, so that a pixel touched by mistake stands out from those meant to change. Both
 * classes free their GDI objects in their destructors, and the tests share nothing but the colour
 * constants.
 */
#include "framework/win32/util/cstring_utils.h"
#include "framework/util/dpi_scale.h"
#include "framework/win32/util/dpi_scaling.h"
#include "framework/win32/util/gdi_helpers.h"
#include "framework/win32/util/masked_blit.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A 32-bit memory surface in its own memory DC; needs no display.
class Surface {
 public:
  Surface(int width, int height) : m_width(width), m_height(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, with row 0 first in memory.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    m_bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_dc.Attach(::CreateCompatibleDC(nullptr));
    // The DC's first bitmap is kept so the destructor can select it again: GDI does not delete a
    // bitmap that is still selected into a DC.
    m_old = ::SelectObject(m_dc, m_bitmap);
  }
  ~Surface() {
    ::SelectObject(m_dc, m_old);
    m_dc.DeleteDC();
    ::DeleteObject(m_bitmap);
  }
  // A copy would hold the same handles, and both destructors would free them.
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  CDC* dc() { return &m_dc; }
  HDC hdc() const { return m_dc.m_hDC; }
  void Fill(COLORREF colour) { m_dc.FillSolidRect(0, 0, m_width, m_height, colour); }
  void Set(int x, int y, COLORREF colour) { ::SetPixel(m_dc, x, y, colour); }
  // A position outside the surface gives CLR_INVALID, which matches none of the test colours.
  COLORREF At(int x, int y) const { return ::GetPixel(m_dc.m_hDC, x, y); }
  std::vector<COLORREF> Row(int y) const {
    std::vector<COLORREF> row;
    for (int x = 0; x < m_width; ++x) row.push_back(At(x, y));
    return row;
  }
  // Detaches the bitmap for use elsewhere (TileBitmap selects it itself).
  HBITMAP Release() {
    ::SelectObject(m_dc, m_old);
    // From here the caller owns the bitmap and must delete it; with m_bitmap null the destructor
    // leaves it alone.
    HBITMAP bitmap = m_bitmap;
    m_bitmap = nullptr;
    m_old = ::SelectObject(m_dc, ::CreateCompatibleBitmap(m_dc, 1, 1));
    return bitmap;
  }

 private:
  int m_width, m_height;
  HBITMAP m_bitmap;
  CDC m_dc;
  HGDIOBJ m_old;
};

// A monochrome mask in its own memory DC; bits set where the source is to stay out.
class Mask {
 public:
  explicit Mask(const std::vector<int>& transparent) {
    const int width = static_cast<int>(transparent.size());
    // Eight words hold 128 bits, so a mask can be at most 128 pixels wide.
    WORD row[8] = {};  // rows are padded to 16 bits
    // The leftmost pixel is the highest bit of the first byte: {1, 0, 1, 0, 0} gives 0x80 | 0x20 =
    // 0xA0.
    for (int x = 0; x < width; ++x)
      if (transparent[static_cast<size_t>(x)]) reinterpret_cast<BYTE*>(row)[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    m_bitmap = ::CreateBitmap(width, 1, 1, 1, row);
    m_dc = ::CreateCompatibleDC(nullptr);
    m_old = ::SelectObject(m_dc, m_bitmap);
  }
  ~Mask() {
    ::SelectObject(m_dc, m_old);
    ::DeleteDC(m_dc);
    ::DeleteObject(m_bitmap);
  }
  HDC hdc() const { return m_dc; }

 private:
  HBITMAP m_bitmap;
  HDC m_dc;
  HGDIOBJ m_old;
};
}  // namespace

TEST(MaskedBlit, ColourKeyLeavesKeyPixelsOut) {
  Surface source(5, 1);
  const COLORREF row[] = {kGreen, kRed, kKey, kGreen, kKey};
  for (int x = 0; x < 5; ++x) source.Set(x, 0, row[x]);
  Surface target(7, 1);
  target.Fill(kBlue);
  // From source x 1: red, key, green, key.
  BlitWithColorKey(target.hdc(), 2, 0, 4, 1, source.hdc(), 1, 0, kKey);
  // Source x 1 lands on target x 2, so the key pixels at source x 2 and 4 fall on target x 3 and
  // 5, where the blue has to survive.
  EXPECT_EQ(target.Row(0), (std::vector<COLORREF>{kBlue, kBlue, kRed, kBlue, kGreen, kBlue, kBlue}));
  // The target's colours are left as they were.
  EXPECT_EQ(::GetBkColor(target.hdc()), kBlue);  // FillSolidRect's
}

TEST(MaskedBlit, ReadyMaskIsReadAtTheSourcePositionAndTheKeyIsIgnored) {
  Surface source(5, 1);
  const COLORREF row[] = {kKey, kRed, kGreen, kRed, kKey};
  for (int x = 0; x < 5; ++x) source.Set(x, 0, row[x]);
  const Mask mask({1, 0, 1, 0, 0});
  Surface target(6, 1);
  target.Fill(kWhite);
  // Source and mask from x 1: red (kept), green (out), red (kept), key (kept: only the mask counts).
  BlitWithMask(target.hdc(), 1, 0, 4, 1, source.hdc(), mask.hdc(), 1, 0, kRed);
  // Red was passed as the key and still arrives at x 1 and 3, while the magenta at x 4 is copied
  // like any other colour.
  EXPECT_EQ(target.Row(0), (std::vector<COLORREF>{kWhite, kRed, kWhite, kRed, kKey, kWhite}));
}

TEST(DrawHLine, OnePixelWithoutTheEndPointAndPenRestored) {
  Surface target(8, 3);
  target.Fill(kWhite);
  HGDIOBJ pen = ::GetCurrentObject(target.hdc(), OBJ_PEN);
  // From x 2 up to but not including x 6, in row 1: four pixels.
  DrawHLine(target.hdc(), kRed, 2, 6, 1);
  EXPECT_EQ(target.Row(0), std::vector<COLORREF>(8, kWhite));
  EXPECT_EQ(target.Row(1), (std::vector<COLORREF>{kWhite, kWhite, kRed, kRed, kRed, kRed, kWhite, kWhite}));
  EXPECT_EQ(target.Row(2), std::vector<COLORREF>(8, kWhite));
  // The pen's handle is compared, since the helper's own pen must be out of the DC before it can
  // be deleted.
  EXPECT_EQ(::GetCurrentObject(target.hdc(), OBJ_PEN), pen);
}

TEST(TileBitmap, TilesLineUpWithTheDeviceOriginInsideTheRectangle) {
  Surface pattern(3, 2);
  const COLORREF colours[2][3] = {{kRed, kGreen, kBlue}, {kKey, RGB(1, 2, 3), RGB(9, 8, 7)}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) pattern.Set(x, y, colours[y][x]);
  HBITMAP bitmap = pattern.Release();
  Surface target(10, 6);
  target.Fill(kWhite);
  const CRect rect(1, 1, 8, 5);
  TileBitmap(target.dc(), rect, bitmap, kRed);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) {
      // The tile is chosen by the target's coordinates: (1, 1) takes colours[1][1]. Tiles starting
      // at the rectangle's corner would put colours[0][0], red, there.
      const COLORREF expected = rect.PtInRect(CPoint(x, y)) ? colours[y % 2][x % 3] : kWhite;
      EXPECT_EQ(target.At(x, y), expected) << x << "," << y;
    }
  ::DeleteObject(bitmap);
}

TEST(TileBitmap, NoBitmapFillsWithTheColour) {
  Surface target(4, 4);
  target.Fill(kWhite);
  TileBitmap(target.dc(), CRect(1, 1, 3, 3), nullptr, kGreen);
  EXPECT_EQ(target.Row(0), std::vector<COLORREF>(4, kWhite));
  EXPECT_EQ(target.Row(1), (std::vector<COLORREF>{kWhite, kGreen, kGreen, kWhite}));
  EXPECT_EQ(target.Row(3), std::vector<COLORREF>(4, kWhite));
}

TEST(GetTextSize, MeasuresInTheFontAndPutsTheOldOneBack) {
  Surface target(4, 4);
  LOGFONTA big{};
  // A negative height asks for the height of the characters themselves, without the internal
  // leading. The other zeroed fields leave the choice of font to GDI.
  big.lfHeight = -40;
  CFont font;
  ASSERT_TRUE(font.CreateFontIndirect(&big));
  HGDIOBJ before = ::GetCurrentObject(target.hdc(), OBJ_FONT);

  SIZE plain{};
  ::GetTextExtentPoint32A(target.hdc(), "WWW", 3, &plain);
  SIZE size{};
  // The helper returns a reference to its first argument, so the addresses must be equal and not
  // only the values.
  EXPECT_EQ(&GetTextSize(size, target.dc(), &font, "WWW"), &size);
  EXPECT_GT(size.cy, plain.cy);
  EXPECT_GT(size.cx, plain.cx);
  EXPECT_EQ(::GetCurrentObject(target.hdc(), OBJ_FONT), before);

  // The size still holds the width of the last text, so this also shows that an empty text
  // overwrites it.
  GetTextSize(size, target.dc(), &font, "");
  EXPECT_EQ(size.cx, 0);
}

TEST(ScaleXY, FollowTheScreenResolution) {
  HDC screen = ::GetDC(nullptr);
  const int dpiX = ::GetDeviceCaps(screen, LOGPIXELSX), dpiY = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  // The expected values use the screen's own resolution, so the test holds at any dpi setting; -33
  // covers negative offsets.
  for (int v : {0, 1, 17, 640, -33}) {
    EXPECT_EQ(ScaleX(v), ScaleByDpi(v, dpiX)) << v;
    EXPECT_EQ(ScaleY(v), ScaleByDpi(v, dpiY)) << v;
  }
}

TEST(CStringHelpers, NumbersAndHttpPrefix) {
  CString text = "old";
  // INT_MIN has no positive counterpart in an int, so a conversion that negates first would
  // overflow.
  EXPECT_EQ(IntToString(text, INT_MIN), "-2147483648");
  EXPECT_EQ(IntToString(text, 0), "0");
  CString address = "HTTP://Hall.example/x";
  EnsureHttpPrefix(address);
  EXPECT_EQ(address, "HTTP://Hall.example/x");
  address = "https://hall.example";
  EnsureHttpPrefix(address);
  EXPECT_EQ(address, "http://https://hall.example");
}
