// The panes' bases under Wine: the pixel of growth on every side, no erase, the size that only
// counts when it changes, the back buffer, and the table base's clock, background and cursors.
#include <gtest/gtest.h>

#include "framework/win32/views/game_table_view.h"
#include "tests/framework/views_test_ids.h"
#include "tests/support/dialog_test_helpers.h"
#include "tests/support/message_pump.h"
#include "tests/support/screen_capture.h"

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);

// A table pane that paints its background through the back buffer, as the game's does.
class CTestTable : public CGameTableView {
  // The runtime-class macros create the pane through a constructor without arguments, which is why
  // the template id is fixed in the constructor and not passed in.
  DECLARE_DYNCREATE(CTestTable)

 public:
  CTestTable() : CGameTableView(IDD_TEST_PANE) {}
  int paints = 0;
  void OnDraw(CDC* dc) override {
    // Counted before the back buffer is asked for, so a call that ends early for want of a buffer
    // is counted as well.
    ++paints;
    CDC* back = PrepareBackBuffer(dc);
    if (!back) return;
    CRect client;
    GetClientRect(&client);
    DrawBackground(back, &client);
    PresentBackBuffer(dc);
  }
};
IMPLEMENT_DYNCREATE(CTestTable, CGameTableView)

struct ParentWindow : CWnd {
  ParentWindow() {
    // A popup without caption or border has its client origin at its window corner, and
    // WS_CLIPCHILDREN keeps the parent's own painting off the pane.
    CreateEx(0, nullptr, "牌桌", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 500, 400, nullptr, nullptr);
  }
};

// GetWindowRect answers in screen coordinates; the result is in the parent's client coordinates,
// the ones Create and SetWindowPos take for a child, so the two can be compared directly.
CRect PlaceIn(const CWnd& parent, const CWnd& child) {
  CRect rect;
  child.GetWindowRect(&rect);
  parent.ScreenToClient(&rect);
  return rect;
}

HBITMAP TwoColourBitmap(COLORREF left, COLORREF right) {
  HDC screen = ::GetDC(nullptr);
  // Made compatible with the screen and not with the new memory DC, whose initial bitmap is
  // monochrome: a bitmap compatible with that would lose the colours.
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 2, 1);
  HDC dc = ::CreateCompatibleDC(screen);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  ::SetPixel(dc, 0, 0, left);
  ::SetPixel(dc, 1, 0, right);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  // The caller owns the bitmap. It is already out of the DC, as a bitmap can be selected into only
  // one DC at a time.
  return bitmap;
}

bool IsBitmap(HBITMAP bitmap) {
  BITMAP info;
  // GetObject answers 0 for a handle that names no GDI object, which is how the tests see that a
  // picture was deleted.
  return ::GetObjectA(bitmap, sizeof info, &info) != 0;
}

// A table pane on the heap (it deletes itself with its window) inside a parent window.
class GameViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table = new CTestTable;
    ASSERT_TRUE(table->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(20, 30, 220, 130), &parent, 7));
    // In a running MFC program the frame sends this to its views. There is no frame here, so the
    // fixture sends it.
    table->SendMessage(WM_INITIALUPDATE);
    PumpOnce();
  }
  void TearDown() override {
    // A test that destroys the pane itself must set the pointer to null, because the object is
    // gone with its window and even reading m_hWnd would touch freed memory.
    if (table && ::IsWindow(table->m_hWnd)) table->DestroyWindow();
  }
  ParentWindow parent;
  CTestTable* table = nullptr;
};

}  // namespace

TEST_F(GameViewsTest, EveryPlacementGrowsByOnePixelOnEachSide) {
  EXPECT_EQ(PlaceIn(parent, *table), CRect(19, 29, 221, 131)) << "at creation";
  table->SetWindowPos(nullptr, 50, 60, 100, 40, SWP_NOZORDER | SWP_NOACTIVATE);
  // Asked for 50 to 150 across and 60 to 100 down; one pixel more on each side gives 49 to 151 and
  // 59 to 101.
  EXPECT_EQ(PlaceIn(parent, *table), CRect(49, 59, 151, 101));
  // With SWP_NOSIZE the zero size is ignored. The position must still shift by one, while the
  // size, grown once already, must not grow again.
  table->SetWindowPos(nullptr, 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(PlaceIn(parent, *table), CRect(49, 59, 151, 101)) << "a move alone, too";
}

TEST_F(GameViewsTest, TheSizeCountsOnlyWhenItChangesAndTheTableIsThenRepainted) {
  CRect client;
  table->GetClientRect(&client);
  EXPECT_EQ(table->GetClientWidth(), client.Width());
  EXPECT_EQ(table->GetClientHeight(), client.Height());

  struct Case {
    int cx, cy;
    bool counts;
  };
  // The order matters, as each case is measured against the size recorded last: the second 150 x
  // 90 repeats the first and does not count, and 150 x 91 counts for its height alone.
  const Case cases[] = {{0, 90, false}, {150, 0, false}, {150, 90, true}, {150, 90, false}, {150, 91, true}};
  for (const Case& c : cases) {
    const int before[2] = {table->GetClientWidth(), table->GetClientHeight()};
    ::ValidateRect(table->m_hWnd, nullptr);
    // Only the message is sent, the window keeps its real size. The update region was emptied just
    // before, so whatever is invalid afterwards comes from this message.
    table->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.cx, c.cy));
    CRect update;
    const bool invalid = ::GetUpdateRect(table->m_hWnd, &update, FALSE) != 0;
    EXPECT_EQ(invalid, c.counts) << c.cx << " x " << c.cy;
    if (c.counts) {
      EXPECT_EQ(table->GetClientWidth(), c.cx);
      EXPECT_EQ(table->GetClientHeight(), c.cy);
    } else {
      EXPECT_EQ(table->GetClientWidth(), before[0]) << "nothing recorded";
      EXPECT_EQ(table->GetClientHeight(), before[1]);
    }
  }
}

TEST_F(GameViewsTest, NoEraseAndEveryPixelFromTheBackBuffer) {
  CClientDC screen(table);
  CDC memory;
  ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 4, 4));
  memory.SelectObject(&bitmap);
  memory.FillSolidRect(CRect(0, 0, 4, 4), kMagenta);
  // TRUE tells Windows that the background is dealt with; the magenta surface would show any brush
  // used on the way.
  EXPECT_EQ(table->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory.m_hDC)), TRUE);
  EXPECT_EQ(::GetPixel(memory, 1, 1), kMagenta) << "the erase paints nothing";

  table->SetBackgroundColor(RGB(0, 64, 0));
  const int paints = table->paints;
  table->Redraw();
  // No messages are pumped between the two lines, so the paint has to happen inside Redraw.
  EXPECT_EQ(table->paints, paints + 1) << "painted at once";
  CRect rect;
  table->GetWindowRect(&rect);
  ScreenImage image = CaptureScreen(rect);
  // Keeps the sample points, 2 from one edge and 3 from the other, inside the picture and apart
  // from each other.
  ASSERT_GT(image.width, 10);
  EXPECT_EQ(image.At(image.width / 2, image.height / 2), 0x004000u);
  EXPECT_EQ(image.At(2, 2), 0x004000u);
  EXPECT_EQ(image.At(image.width - 3, image.height - 3), 0x004000u);
}

TEST_F(GameViewsTest, NeverScrollsThoughTheTemplateIsLarger) {
  EXPECT_EQ(table->GetTotalSize(), CSize(0, 0));
  EXPECT_FALSE(table->GetStyle() & (WS_VSCROLL | WS_HSCROLL));
}

TEST_F(GameViewsTest, TheClockIsOneTimerOfId1000) {
  EXPECT_EQ(table->GetClockTimerId(), 0u);
  table->StopClock();
  EXPECT_EQ(table->GetClockTimerId(), 0u) << "stopping no clock does nothing";
  EXPECT_EQ(table->StartClock(), kClockTimerId);
  // A second start must not add a timer: the single StopClock below has to leave nothing for
  // KillTimer to find.
  EXPECT_EQ(table->StartClock(), kClockTimerId);
  EXPECT_EQ(table->GetClockTimerId(), kClockTimerId);
  table->StopClock();
  EXPECT_EQ(table->GetClockTimerId(), 0u);
  EXPECT_FALSE(table->KillTimer(kClockTimerId)) << "no timer was left running";
}

TEST_F(GameViewsTest, TheBackgroundIsTheColourOrThePictureTiledFromTheOrigin) {
  CClientDC screen(table);
  CDC memory;
  ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 8, 2));
  memory.SelectObject(&bitmap);
  memory.FillSolidRect(CRect(0, 0, 8, 2), kMagenta);

  table->SetBackgroundColor(RGB(1, 2, 3));
  // Right and bottom are exclusive: this covers x 1 to 6 of row 0, leaving x 0, x 7 and the whole
  // of row 1 magenta.
  const RECT inner{1, 0, 7, 1};
  table->DrawBackground(&memory, &inner);
  EXPECT_EQ(::GetPixel(memory, 1, 0), RGB(1, 2, 3));
  EXPECT_EQ(::GetPixel(memory, 6, 0), RGB(1, 2, 3));
  EXPECT_EQ(::GetPixel(memory, 0, 0), kMagenta) << "outside the rectangle";
  EXPECT_EQ(::GetPixel(memory, 1, 1), kMagenta);

  HBITMAP picture = TwoColourBitmap(RGB(200, 0, 0), RGB(0, 0, 200));
  table->SetBackgroundPicture(picture, TRUE);
  table->DrawBackground(&memory, &inner);
  // The picture is two pixels wide and the column is x % 2, counted from the origin and not from
  // the rectangle's left edge; otherwise x 1 would be red.
  EXPECT_EQ(::GetPixel(memory, 1, 0), RGB(0, 0, 200)) << "x 1 is the picture's second column";
  EXPECT_EQ(::GetPixel(memory, 2, 0), RGB(200, 0, 0));
  EXPECT_EQ(::GetPixel(memory, 0, 0), kMagenta);

  // An owned picture goes when it is replaced; one of the skin library's stays the library's.
  HBITMAP library = TwoColourBitmap(0, 0);
  table->SetBackgroundPicture(library, FALSE);
  EXPECT_FALSE(IsBitmap(picture));
  table->DestroyWindow();
  table = nullptr;
  EXPECT_TRUE(IsBitmap(library));
  ::DeleteObject(library);
}

TEST_F(GameViewsTest, TheCursorFollowsTheModeNeverTheClass) {
  // GetIconInfo hands out copies of the cursor's bitmaps that the caller must delete. The zeroed
  // struct means a failed call leaves nothing to delete and gives (0, 0).
  auto hotSpot = [](HCURSOR cursor) {
    ICONINFO info{};
    ::GetIconInfo(cursor, &info);
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    return CPoint(static_cast<int>(info.xHotspot), static_cast<int>(info.yHotspot));
  };
  // WM_SETCURSOR carries the hit-test code in the low word and the mouse message in the high word.
  const LPARAM hit = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
  table->SetCursorMode(CGameTableView::kHandCursor);
  EXPECT_EQ(table->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(table->m_hWnd), hit), TRUE);
  const HCURSOR hand = ::GetCursor();
  EXPECT_EQ(hotSpot(hand), hotSpot(::LoadCursorA(nullptr, IDC_HAND)));
  table->SetCursorMode(CGameTableView::kArrowCursor);
  EXPECT_EQ(table->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(table->m_hWnd), hit), TRUE);
  EXPECT_NE(::GetCursor(), hand);
  EXPECT_EQ(hotSpot(::GetCursor()), hotSpot(::LoadCursorA(nullptr, IDC_ARROW)));
}

TEST_F(GameViewsTest, HidingAControlAndShowingItAgain) {
  CWnd* button = table->GetDlgItem(IDC_PANE_BUTTON);
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(table->ShowControl(button, FALSE)) << "it was visible";
  EXPECT_FALSE(button->IsWindowVisible());
  // The result is the visibility before the call, not after it, so showing a hidden control
  // answers FALSE although it succeeds.
  EXPECT_FALSE(table->ShowControl(button, SW_SHOW)) << "it was hidden";
  EXPECT_TRUE(button->IsWindowVisible());
  EXPECT_FALSE(table->ShowControl(nullptr, FALSE));
}
