// Image lists: masked bitmaps and icons as images, icons taken back out; the wait cursor.
#include <gtest/gtest.h>

#include "platform/classlib/classlib.h"

namespace {

constexpr COLORREF kKey = RGB(0, 0x80, 0x80);  // 0x808000 as a COLORREF

// A 32x32 bitmap: red with a key-coloured square in its top-left quarter.
void MakeBitmap(CBitmap& bitmap) {
  HDC screen = ::GetDC(nullptr);
  bitmap.Attach(::CreateCompatibleBitmap(screen, 32, 32));
  HDC dc = ::CreateCompatibleDC(screen);
  HGDIOBJ old = ::SelectObject(dc, bitmap.m_hObject);
  RECT all = {0, 0, 32, 32}, quarter = {0, 0, 16, 16};
  HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0)), key = ::CreateSolidBrush(kKey);
  ::FillRect(dc, &all, red);
  ::FillRect(dc, &quarter, key);
  ::DeleteObject(red);
  ::DeleteObject(key);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
}

TEST(ImageListTest, MaskedBitmapsAndIconsBecomeImages) {
  CImageList list;
  ASSERT_TRUE(list.Create(32, 32, ILC_COLORDDB | ILC_MASK, 4, 1));
  CBitmap bitmap;
  MakeBitmap(bitmap);
  EXPECT_EQ(list.Add(&bitmap, kKey), 0);
  HICON icon = ::LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_INFORMATION));
  EXPECT_EQ(list.Add(icon), 1);
  EXPECT_EQ(list.GetImageCount(), 2);

  // Drawn transparently over white, the key square stays white and the rest turns red.
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP target = ::CreateCompatibleBitmap(screen, 32, 32);
  HGDIOBJ old = ::SelectObject(dc, target);
  RECT all = {0, 0, 32, 32};
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ASSERT_TRUE(ImageList_Draw(list, 0, dc, 0, 0, ILD_TRANSPARENT));
  EXPECT_EQ(::GetPixel(dc, 4, 4), RGB(255, 255, 255));
  EXPECT_EQ(::GetPixel(dc, 24, 24), RGB(255, 0, 0));
  ::SelectObject(dc, old);
  ::DeleteObject(target);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);

  HICON taken = list.ExtractIcon(0);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(list.Add(taken), 2);
  ::DestroyIcon(taken);
  EXPECT_EQ(list.ExtractIcon(9), nullptr);
  EXPECT_EQ(list.Add(static_cast<CBitmap*>(nullptr), kKey), -1);
}

TEST(ImageListTest, TheWaitCursorLastsAsLongAsTheObject) {
  HCURSOR arrow = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  ::SetCursor(arrow);
  {
    CWaitCursor wait;
    EXPECT_EQ(::GetCursor(), ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
  }
  EXPECT_EQ(::GetCursor(), arrow);
}

}  // namespace
