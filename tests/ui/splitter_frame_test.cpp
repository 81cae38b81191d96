// The main frame's shape: a dialog bar along the top and a static splitter of two columns, the
// right one split again into four rows; sizes, bar drawing in each style, and dragging.
#include <gtest/gtest.h>

#include <vector>

#include "ui/bk_dialog_bar.h"
#include "tests/ui/frame_web_ids.h"
#include "tests/support/message_pump.h"
#include "ui/skin_splitter_wnd.h"

namespace {

// CreateView builds a pane from its runtime class, so the class needs dynamic creation.
class TestPane : public CView {
  DECLARE_DYNCREATE(TestPane)
};
IMPLEMENT_DYNCREATE(TestPane, CView)

struct DrawCall {
  CSplitterWnd::ESplitType type;
  CRect rect;
  // False when layout calls the drawing with no device context, just to invalidate; true when the
  // bar or border is really painted.
  bool withDc;
};

class ProbeSplitter : public CSkinSplitterWnd {
 public:
  std::vector<DrawCall> calls;
  // Notes the call, then passes it on, so the real drawing and invalidating still happen.
  void OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect) override {
    calls.push_back({type, rect, dc != nullptr});
    CSkinSplitterWnd::OnDrawSplitter(dc, type, rect);
  }
};

class ProbeBar : public CBkDialogBar {
 public:
  int initCalls = 0;
  int paintCalls = 0;
  int commands = 0;
  void OnInitBar() override {
    ++initCalls;
    // A COLORREF holds blue, green and red from high to low, so this is a green of 0x40.
    SetBkColor(0x004000, 1);
    SetMode(0, 0);
  }
  void OnPaintBar(CDC*) override { ++paintCalls; }
};

class TestFrame : public CFrameWnd {
 public:
  ProbeBar bar;
  ProbeSplitter outer;
  ProbeSplitter right;
  int tableWidth = 0;
  int barCommands = 0;

 protected:
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* context) override {
    // Multiplying first keeps the precision: a screen 1920 wide gives 24960 / 18 = 1386.
    tableWidth = GetSystemMetrics(SM_CXSCREEN) * 13 / 18;
    if (!outer.CreateStatic(this, 1, 2)) return FALSE;
    if (!outer.CreateView(0, 0, RUNTIME_CLASS(TestPane), CSize(tableWidth, 0), context)) return FALSE;
    // The nested splitter takes the place of a view. It is a child of the outer one under the id
    // of cell (0, 1), which is how the outer splitter finds it as that pane, so the outer one has
    // to exist first.
    if (!right.CreateStatic(&outer, 4, 1, WS_CHILD | WS_VISIBLE, static_cast<UINT>(outer.IdFromRowCol(0, 1)))) return FALSE;
    // The last row asks for nothing because it gets whatever height is left.
    const int heights[] = {50, 140, 200, 0};
    for (int row = 0; row < 4; ++row)
      if (!right.CreateView(row, 0, RUNTIME_CLASS(TestPane), CSize(0, heights[row]), context)) return FALSE;
    return TRUE;
  }
  int OnCreate(LPCREATESTRUCT cs) {
    // The base call creates the client area through OnCreateClient, so both splitters exist before
    // the bar is added. Returning -1 makes the frame's creation fail.
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    return bar.Create(this, IDD_TEST_BAR, 0x2830, IDD_TEST_BAR) ? 0 : -1;
  }
  void OnBarButton() { ++barCommands; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_COMMAND(IDC_BAR_BUTTON, OnBarButton)
END_MESSAGE_MAP()

CRect RectIn(CWnd& parent, HWND child) {
  // The window rectangle, borders included, moved into the parent's client coordinates.
  CRect rect;
  ::GetWindowRect(child, &rect);
  parent.ScreenToClient(&rect);
  return rect;
}

// A frame on the heap (it deletes itself with its window), shown without taking the focus.
class FrameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new TestFrame;
    ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1200, 800)));
    frame->ShowWindow(SW_SHOWNOACTIVATE);
    // The tests rely on the bar's colour and mode, so messages are pumped until OnInitBar has run.
    PumpUntil([&] { return frame->bar.initCalls > 0; });
  }
  void TearDown() override {
    if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
  }

  // The splitter's drawing into a memory picture that starts out magenta.
  struct Picture {
    CDC dc;
    CBitmap bitmap;
    COLORREF At(int x, int y) const { return ::GetPixel(dc, x, y); }
  };
  // Magenta is not among the colours the tests draw with, so a pixel that still has it was not
  // painted.
  static constexpr COLORREF kUntouched = RGB(255, 0, 255);
  void Print(CWnd& wnd, Picture& picture) {
    CRect client;
    wnd.GetClientRect(&client);
    CClientDC screen(&wnd);
    picture.dc.CreateCompatibleDC(&screen);
    picture.bitmap.CreateCompatibleBitmap(&screen, client.Width(), client.Height());
    picture.dc.SelectObject(&picture.bitmap);
    picture.dc.FillSolidRect(&client, kUntouched);
    // The splitter draws into the given context instead of the screen, so windows lying over the
    // frame can't affect the pixels.
    wnd.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(picture.dc.m_hDC), PRF_CLIENT);
  }

  // Not owned: the frame deletes itself when its window goes, so the fixture destroys the window
  // and never deletes the pointer.
  TestFrame* frame = nullptr;
};

// One pixel row for each colour, so the bitmap is as high as the list is long. Opaque text output
// with no text fills a row with the background colour. The caller owns the returned bitmap.
HBITMAP StripedBitmap(int width, const std::vector<COLORREF>& rows) {
  HDC screen = ::GetDC(nullptr);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, static_cast<int>(rows.size()));
  HDC dc = ::CreateCompatibleDC(screen);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  for (size_t y = 0; y < rows.size(); ++y) {
    RECT r{0, static_cast<LONG>(y), width, static_cast<LONG>(y + 1)};
    ::SetBkColor(dc, rows[y]);
    ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
  }
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  return bitmap;
}

}  // namespace

TEST_F(FrameFixture, BarAndPanesTakeTheirSizes) {
  CRect client;
  frame->GetClientRect(&client);
  // Dialog units depend on the dialog's font, so the bar itself converts the template's height of
  // 20 into pixels; the width plays no part.
  CRect dialogUnits(0, 0, 400, 20);
  ::MapDialogRect(frame->bar, &dialogUnits);
  CRect barClient;
  frame->bar.GetClientRect(&barClient);
  EXPECT_EQ(barClient.Height(), dialogUnits.Height()) << "the template's height";
  const int barHeight = dialogUnits.Height() + 2;  // and the bottom border
  EXPECT_EQ(RectIn(*frame, frame->bar), CRect(0, 0, client.right, barHeight));
  EXPECT_EQ(frame->bar.GetDlgCtrlID(), IDD_TEST_BAR);

  const CRect outer = RectIn(*frame, frame->outer);
  // The outer splitter fills all of the client area below the bar.
  EXPECT_EQ(outer, CRect(0, barHeight, client.right, client.bottom));
  EXPECT_EQ(frame->outer.GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST));

  // Inside a 1-pixel border: the table at its width, a 5-pixel gap, the right column the rest;
  // the nested splitter lies 1 pixel over the border around its cell.
  const int w = outer.Width(), h = outer.Height();
  const int tw = frame->tableWidth;
  ASSERT_EQ(tw, GetSystemMetrics(SM_CXSCREEN) * 13 / 18);
  EXPECT_EQ(RectIn(frame->outer, *frame->outer.GetPane(0, 0)), CRect(1, 1, 1 + tw, h - 1));
  const CRect rightRect = RectIn(frame->outer, frame->right);
  // With a table 1386 wide the left pane ends at 1387 and the gap at 1392. The nested splitter
  // starts at 1391, so that its own border falls on its cell's.
  EXPECT_EQ(rightRect, CRect(1 + tw + 5 - 1, 0, w, h));
  EXPECT_EQ(frame->outer.GetPane(0, 1), &frame->right);

  const int rw = rightRect.Width(), rh = rightRect.Height();
  // Two border pixels, the three fixed rows and three gaps of 5 come off. A height of 700 leaves
  // 293 for the last row.
  const int rest = rh - 2 - 50 - 140 - 200 - 3 * 5;
  // Each top is the previous bottom plus the gap: 1 + 50 + 5 = 56, 56 + 140 + 5 = 201 and 201 +
  // 200 + 5 = 406.
  const CRect expected[] = {CRect(1, 1, rw - 1, 51), CRect(1, 56, rw - 1, 196), CRect(1, 201, rw - 1, 401),
                            CRect(1, 406, rw - 1, 406 + rest)};
  for (int row = 0; row < 4; ++row) EXPECT_EQ(RectIn(frame->right, *frame->right.GetPane(row, 0)), expected[row]) << row;

  // Growing the frame grows the last column and row only.
  frame->SetWindowPos(nullptr, 0, 0, 1250, 900, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(RectIn(frame->outer, *frame->outer.GetPane(0, 0)).Width(), tw);
  EXPECT_EQ(RectIn(frame->right, *frame->right.GetPane(1, 0)).Height(), 140);
  // The frame went from 800 to 900 high, and the whole 100 goes to the last row.
  EXPECT_EQ(RectIn(frame->right, *frame->right.GetPane(3, 0)).Height(), rest + 100);
}

TEST_F(FrameFixture, TooLittleRoomGivesTheRestToTheFirstPanes) {
  frame->SetWindowPos(nullptr, 0, 0, 600, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CRect outer;
  frame->outer.GetClientRect(&outer);
  // The table takes all that is left but the 3 pixels it gives back; the right column gets none.
  EXPECT_EQ(RectIn(frame->outer, *frame->outer.GetPane(0, 0)).Width(), outer.Width() - 2 - 3);
  // Starting at -1 shows that GetColumnInfo really wrote the 0.
  int current = -1, minimum = -1;
  frame->outer.GetColumnInfo(1, current, minimum);
  EXPECT_EQ(current, 0);
}

TEST_F(FrameFixture, DialogBarInitialisesOnceAndPaintsItsColourAboveTheFaceStrip) {
  EXPECT_EQ(frame->bar.initCalls, 1);
  EXPECT_EQ(frame->bar.GetBkColor(), 0x004000u);
  // Mode 13 is one past the last placement mode. It is refused with 2, and the mode stays 0.
  EXPECT_EQ(frame->bar.SetMode(13, 1), 2);
  EXPECT_EQ(frame->bar.GetMode(), 0);
  // 0x107 without its upper bits is 7, the mode for a single bitmap at the top left, which the
  // bitmap check further down relies on.
  EXPECT_EQ(frame->bar.SetMode(0x107, 0), 0) << "only the low 8 bits count";
  EXPECT_EQ(frame->bar.GetMode(), 7);

  Picture picture;
  CRect client;
  frame->bar.GetClientRect(&client);
  CClientDC screen(&frame->bar);
  picture.dc.CreateCompatibleDC(&screen);
  picture.bitmap.CreateCompatibleBitmap(&screen, client.Width(), client.Height());
  picture.dc.SelectObject(&picture.bitmap);
  const int paintsBefore = frame->bar.paintCalls;
  // The message carries the target context in wParam, so the bar draws into the memory picture.
  // OnPaintBar is called as part of erasing.
  frame->bar.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(picture.dc.m_hDC));
  EXPECT_EQ(frame->bar.paintCalls, paintsBefore + 1);
  EXPECT_EQ(picture.At(5, 2), RGB(0, 0x40, 0));
  // The strip takes the last two rows, so the third row from the bottom is the last one in the
  // bar's own colour.
  EXPECT_EQ(picture.At(5, client.bottom - 3), RGB(0, 0x40, 0));
  EXPECT_EQ(picture.At(5, client.bottom - 2), ::GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(picture.At(5, client.bottom - 1), ::GetSysColor(COLOR_BTNFACE));

  // A bitmap at the top-left corner over the context's background colour.
  frame->bar.SetBitmap(StripedBitmap(2, {RGB(255, 0, 0), RGB(255, 0, 0)}), 0);
  // With a bitmap set, the area around it takes the context's background colour instead of the
  // bar's. Blue here tells the two apart: (1, 1) lies on the 2 x 2 bitmap and (3, 3) beside it.
  picture.dc.SetBkColor(RGB(0, 0, 255));
  frame->bar.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(picture.dc.m_hDC));
  EXPECT_EQ(picture.At(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(picture.At(3, 3), RGB(0, 0, 255));
  EXPECT_EQ(picture.At(3, client.bottom - 1), ::GetSysColor(COLOR_BTNFACE));
  frame->bar.ClearBitmap(1);

  // A bar of two pixels shows only the strip.
  frame->bar.SetWindowPos(nullptr, 0, 0, client.Width(), 4, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  frame->bar.GetClientRect(&client);
  // A window 4 high loses 2 pixels to the border, which leaves just the strip's height.
  ASSERT_EQ(client.Height(), 2);
  // Paints over the earlier result, so the strip's colour has to come from the next message, and
  // row 2, below the client area, must keep this fill.
  picture.dc.FillSolidRect(0, 0, 10, 10, RGB(1, 2, 3));
  frame->bar.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(picture.dc.m_hDC));
  EXPECT_EQ(picture.At(5, 0), ::GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(picture.At(5, 1), ::GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(picture.At(5, 2), RGB(1, 2, 3));
}

TEST_F(FrameFixture, CommandsOfTheBarReachTheFrame) {
  CWnd* button = frame->bar.GetDlgItem(IDC_BAR_BUTTON);
  ASSERT_NE(button, nullptr);
  // Sent to the bar, the button's parent. The bar has to pass the command on for the frame's
  // message map to see it.
  frame->bar.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BAR_BUTTON, BN_CLICKED), reinterpret_cast<LPARAM>(button->m_hWnd));
  EXPECT_EQ(frame->barCommands, 1);
}

TEST_F(FrameFixture, LayoutRedrawsEveryBarAndBorder) {
  ::ValidateRect(frame->outer, nullptr);
  // Forgets the calls made while the frame was being created, so the counts below belong to this
  // one layout.
  frame->outer.calls.clear();
  frame->outer.SetBarStyle(CSkinSplitterWnd::kStyleBitmap);
  frame->outer.RecalcLayout();
  int bars = 0, borders = 0;
  for (const DrawCall& call : frame->outer.calls) {
    EXPECT_FALSE(call.withDc) << "layout only invalidates";
    bars += call.type == CSplitterWnd::splitBar;
    borders += call.type == CSplitterWnd::splitBorder;
  }
  // Two columns have one bar between them and a border around each cell.
  EXPECT_EQ(bars, 1);
  EXPECT_EQ(borders, 2);
  const CRect bar = frame->outer.ColumnBarRect(0);
  // GetUpdateRgn fills a region that already exists, so an empty one is made first.
  HRGN update = ::CreateRectRgn(0, 0, 0, 0);
  ::GetUpdateRgn(frame->outer, update, FALSE);
  EXPECT_TRUE(::PtInRegion(update, bar.CenterPoint().x, bar.CenterPoint().y));
  EXPECT_TRUE(::PtInRegion(update, bar.left, bar.top));
  ::DeleteObject(update);

  frame->outer.calls.clear();
  // Paints the invalid area before returning. This time the drawing gets a context, so the bar
  // must turn up with withDc set.
  frame->outer.UpdateWindow();
  bool paintedBar = false;
  for (const DrawCall& call : frame->outer.calls) paintedBar |= call.withDc && call.type == CSplitterWnd::splitBar;
  EXPECT_TRUE(paintedBar);
}

TEST_F(FrameFixture, BarsAndBordersInEachStyle) {
  ProbeSplitter& right = frame->right;
  const CRect bar = right.RowBarRect(0);  // 5 pixels high, from y = 51
  // One border pixel and the first row's 50 put the bar at 51.
  ASSERT_EQ(bar.top, 51);
  const int x = 10;
  const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255);
  // Three rows of different colours show which bitmap row lands on which pixel. The other bitmap
  // is all blue, so a row bar that used it by mistake would show no green.
  HBITMAP horizontal = StripedBitmap(4, {red, green, blue});
  HBITMAP vertical = StripedBitmap(4, {blue});
  right.SetBarBitmaps(vertical, horizontal);
  struct StyleCase {
    int style;
    // The border and the bar are checked apart, because some styles draw one and leave the other
    // untouched.
    COLORREF border;    // top-left pixel of the first pane's border
    COLORREF barTop;    // the bar's second and third rows (its first lies under the border above)
    COLORREF barNext;
  };
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE), shadow = ::GetSysColor(COLOR_BTNSHADOW);
  const StyleCase cases[] = {
      {0, shadow, face, face},
      {1, ::GetSysColor(COLOR_GRAYTEXT), shadow, shadow},
      {2, kUntouched, green, blue},  // tiles from the splitter's origin: 52 mod 3 = 1
      {3, kUntouched, green, blue},  // no grip bitmap: as style 2
      {4, shadow, shadow, shadow},
      {5, kUntouched, kUntouched, kUntouched},
      {-1, kUntouched, kUntouched, kUntouched},
  };
  for (const StyleCase& c : cases) {
    right.SetBarStyle(c.style);
    // A new magenta picture for each style, so nothing drawn by the style before can pass as a
    // result.
    Picture picture;
    Print(right, picture);
    EXPECT_EQ(picture.At(0, 0), c.border) << "style " << c.style;
    EXPECT_EQ(picture.At(x, bar.top + 1), c.barTop) << "style " << c.style;
    EXPECT_EQ(picture.At(x, bar.top + 2), c.barNext) << "style " << c.style;
    if (c.style == 2) {
      EXPECT_EQ(picture.At(x, bar.top), red) << "no border over the bar";
      // 51 and 54 both divide by 3 without a remainder, so the bar's first and fourth rows show
      // bitmap row 0, which is red.
      EXPECT_EQ(picture.At(x, bar.top + 3), red) << "whole tiles go on from row 0";
    }
  }
  right.SetBarStyle(0);
  // The splitter lets go of the bitmaps before they are deleted, or it would go on painting with
  // dead handles.
  right.SetBarBitmaps(nullptr, nullptr);
  ::DeleteObject(horizontal);
  ::DeleteObject(vertical);
}

// The pointer itself stays put: the splitter gets the mouse messages directly.
TEST_F(FrameFixture, DraggingABarMovesOnlyThatBar) {
  ProbeSplitter& outer = frame->outer;
  const int tw = frame->tableWidth;
  // Taken from the bar's current place, and fetched again before each later drag because the bar
  // has moved.
  CPoint grab = outer.ColumnBarRect(0).CenterPoint();
  outer.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grab.x, grab.y));
  EXPECT_TRUE(outer.IsTracking());
  outer.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grab.x - 100, grab.y));
  outer.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(grab.x - 100, grab.y));
  EXPECT_FALSE(outer.IsTracking());
  // The pane follows the pointer by exactly 100, and the right column begins that much further
  // left.
  EXPECT_EQ(RectIn(outer, *outer.GetPane(0, 0)).Width(), tw - 100);
  EXPECT_EQ(RectIn(outer, frame->right).left, 1 + tw - 100 + 5 - 1);

  // Escape, or losing the mouse, puts it back.
  grab = outer.ColumnBarRect(0).CenterPoint();
  outer.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grab.x, grab.y));
  outer.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grab.x + 50, grab.y));
  outer.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(outer.IsTracking());
  // The button comes up after Escape has ended the drag. This late release must not move the bar,
  // so the width stays at the first drag's result.
  outer.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(grab.x + 50, grab.y));
  EXPECT_EQ(RectIn(outer, *outer.GetPane(0, 0)).Width(), tw - 100);

  // A row bar: the pane below gives up what the pane above takes; the rows after stay.
  ProbeSplitter& right = frame->right;
  grab = right.RowBarRect(0).CenterPoint();
  right.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grab.x, grab.y));
  right.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grab.x, grab.y + 20));
  right.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(grab.x, grab.y + 20));
  // 50 + 20 = 70 above and 140 - 20 = 120 below. The sum stays 190, so the third row still starts
  // at 201.
  EXPECT_EQ(RectIn(right, *right.GetPane(0, 0)).Height(), 70);
  EXPECT_EQ(RectIn(right, *right.GetPane(1, 0)).Height(), 120);
  // The right edge is taken from the pane itself, since only the vertical position is in question.
  EXPECT_EQ(RectIn(right, *right.GetPane(2, 0)), CRect(1, 201, RectIn(right, *right.GetPane(2, 0)).right, 401));

  // A press away from the bars starts nothing.
  right.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 0));
  EXPECT_FALSE(right.IsTracking());
}

TEST(SplitterGeometryTest, BarTilesAlignToTheSplitterOrigin) {
  // A bar 4 pixels high from y = 37 under a bitmap 3 high: row 1 for two rows, then row 0 on.
  const std::vector<BarTile> tiles = SplitterBarTiles(CRect(0, 37, 10, 41), CSize(4, 3));
  // A width of 10 splits into 4, 4 and 2. 37 mod 3 is 1, so bitmap rows 1 and 2 fill 37 to 39 and
  // a new tile starts at 39. Three pieces in two bands make six.
  ASSERT_EQ(tiles.size(), 6u);
  EXPECT_EQ(tiles[0].dest, CRect(0, 37, 4, 39));
  EXPECT_EQ(tiles[0].source, CPoint(0, 1));
  EXPECT_EQ(tiles[2].dest, CRect(8, 37, 10, 39));
  EXPECT_EQ(tiles[3].dest, CRect(0, 39, 4, 41));
  EXPECT_EQ(tiles[3].source, CPoint(0, 0));
  const std::vector<BarTile> shifted = SplitterBarTiles(CRect(6, 0, 9, 2), CSize(4, 3));
  // 6 mod 4 is 2, so the first piece takes the bitmap's last two columns up to x = 8, and the
  // second starts again at column 0.
  ASSERT_EQ(shifted.size(), 2u);
  EXPECT_EQ(shifted[0].dest, CRect(6, 0, 8, 2));
  EXPECT_EQ(shifted[0].source, CPoint(2, 0));
  // A bitmap without width can't cover anything, so there are no tiles.
  EXPECT_TRUE(SplitterBarTiles(CRect(0, 0, 5, 5), CSize(0, 3)).empty());
}

// Centring halves the free room, (10 - 4) / 2 = 3 and (7 - 3) / 2 = 2. When the bitmap is larger
// the half is rounded down, not towards zero: (3 - 6) / 2 gives -2 and (3 - 8) / 2 gives -3.
TEST(SplitterGeometryTest, BitmapPlacementModes) {
  const CRect area(0, 0, 10, 7);
  const CSize bitmap(4, 3);
  struct ModeCase {
    int mode;
    size_t count;
    CRect first;
  };
  // Mode 0 tiles the area: three columns and three rows are needed to cover 10 x 7 with 4 x 3,
  // which makes 9. Mode 2 stretches one bitmap over everything, modes 3 to 6 repeat it along one
  // edge, and 7 to 12 place it once at a corner or in the middle of the top or bottom. Mode 13
  // places nothing.
  const ModeCase cases[] = {
      {0, 9, CRect(0, 0, 4, 3)},  {1, 1, CRect(3, 2, 7, 5)},   {2, 1, area},
      {3, 3, CRect(0, 0, 4, 3)},  {4, 3, CRect(0, 4, 4, 7)},   {5, 3, CRect(0, 0, 4, 3)},
      {6, 3, CRect(6, 0, 10, 3)}, {7, 1, CRect(0, 0, 4, 3)},   {8, 1, CRect(6, 0, 10, 3)},
      {9, 1, CRect(3, 0, 7, 3)},  {10, 1, CRect(0, 4, 4, 7)},  {11, 1, CRect(6, 4, 10, 7)},
      {12, 1, CRect(3, 4, 7, 7)}, {13, 0, CRect()},
  };
  for (const ModeCase& c : cases) {
    const std::vector<CRect> places = BkBitmapPlacements(c.mode, area, bitmap);
    // Stops the test on a wrong count, so places[0] is never read from an empty list.
    ASSERT_EQ(places.size(), c.count) << "mode " << c.mode;
    if (c.count) {
      EXPECT_EQ(places[0], c.first) << "mode " << c.mode;
    }
  }
  // A bitmap larger than the bar starts left of and above it when centred.
  EXPECT_EQ(BkBitmapPlacements(1, CRect(0, 0, 3, 3), CSize(6, 8))[0], CRect(-2, -3, 4, 5));
  EXPECT_TRUE(BkBitmapPlacements(0, area, CSize(0, 4)).empty());
}
