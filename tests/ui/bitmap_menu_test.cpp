// The owner-drawn bitmap menu: loading a menu resource with aligned accelerators, the records
// that follow the items, real popups measured through the owner window, and both looks drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/bitmap_menu.h"
#include "tests/support/message_pump.h"
#include "tests/support/screen_capture.h"
#include "tests/support/test_paths.h"
#include "tests/ui/ui_menu_test_ids.h"
#include "ui/test_seams.h"

namespace {

// Counts what the system asks of its items.
class CountingMenu : public CBitmapMenu {
 public:
  int measured = 0;
  int drawn = 0;
  // The counter goes up before the base class does the work, so each request that reaches the menu
  // is counted, whatever the base class makes of it.
  void MeasureItem(LPMEASUREITEMSTRUCT item) override {
    ++measured;
    CBitmapMenu::MeasureItem(item);
  }
  void DrawItem(LPDRAWITEMSTRUCT item) override {
    ++drawn;
    CBitmapMenu::DrawItem(item);
  }
};

// Owns the popups; once the menu is up it notes the items' rectangles and closes it (a timer
// closes it too, for popups that announce nothing).
class MenuOwner : public CWnd {
 public:
  // Track sets this before the popup opens. While it is null, OnEnterIdle records nothing and only
  // closes the menu.
  HMENU tracked = nullptr;
  std::vector<CRect> rects;

 protected:
  // The owner gets WM_ENTERIDLE when the menu's modal loop has run out of messages, so by then the
  // popup is laid out and its rectangles can be read. They are taken once: a later idle message
  // finds rects filled and goes straight to EndMenu.
  LRESULT OnEnterIdle(WPARAM, LPARAM) {
    if (rects.empty() && tracked) {
      for (int i = 0; i < GetMenuItemCount(tracked); ++i) {
        CRect rect;
        ::GetMenuItemRect(m_hWnd, tracked, static_cast<UINT>(i), &rect);
        rects.push_back(rect);
      }
    }
    // Ends the modal loop inside TrackPopupMenu. Without it the call would keep waiting for a
    // user's choice.
    EndMenu();
    return 0;
  }
  void OnTimer(UINT_PTR) { EndMenu(); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MenuOwner, CWnd)
  ON_MESSAGE(WM_ENTERIDLE, OnEnterIdle)
  ON_WM_TIMER()
END_MESSAGE_MAP()

std::wstring WideText(const CString& text) {
  wchar_t wide[256] = {};
  // Length -1 converts the terminator too, so the buffer can be returned as a C string. The limit
  // of 256 characters includes that terminator.
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 256);
  return wide;
}

// Measures in the system's menu font on the screen DC, so label widths can be compared in pixels.
// Character counts would say little, because the font may be proportional.
LONG MenuTextWidth(const std::wstring& text) {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  HFONT font = CreateFontIndirectA(&metrics.lfMenuFont);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  // The font has to leave the DC before DeleteObject, because GDI does not delete a font that is
  // still selected.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  return size.cx;
}

// The cast gives null both when that position has no popup and when MFC wraps its handle in a
// plain CMenu, so one null check covers the two.
CBitmapMenu* Popup(CBitmapMenu& menu, int position) { return dynamic_cast<CBitmapMenu*>(menu.GetSubMenu(position)); }

TEST(BitmapMenuTest, LoadingPadsLabelsSoTheAcceleratorsLineUp) {
  CBitmapMenu menu;
  ASSERT_TRUE(menu.LoadMenuById(IDM_TEST_MENU));
  CBitmapMenu* file = Popup(menu, 0);
  ASSERT_NE(file, nullptr) << "the loaded popups are bitmap menus";
  // For an item that opens a popup, Win32 returns the popup's item count in the high byte of the
  // state. Four items give 0x0400, which leaves the MF_OWNERDRAW bit 0x0100 clear; keep that in
  // mind when changing the number of items in the resource.
  EXPECT_EQ(menu.GetMenuState(0, MF_BYPOSITION) & MF_OWNERDRAW, 0u) << "the bar's items stay plain";
  EXPECT_NE(file->GetMenuState(0, MF_BYPOSITION) & MF_OWNERDRAW, 0u);

  CString open;
  CString save;
  // One text is read by command id from the bar, the other by position from the popup, so both
  // ways of finding an item are covered.
  ASSERT_TRUE(menu.GetMenuText(IDM_OPEN, open, MF_BYCOMMAND));
  ASSERT_TRUE(file->GetMenuText(1, save, MF_BYPOSITION));
  std::wstring openText = WideText(open);
  std::wstring saveText = WideText(save);
  // Comparing everything from the tab onwards shows that the padding went in before the tab and
  // the accelerator is unchanged. A label without a tab makes substr throw, which fails the test.
  EXPECT_EQ(openText.substr(openText.find(L'\t')), L"\tCtrl+1");
  EXPECT_EQ(saveText.substr(saveText.find(L'\t')), L"\tShift+1");
  // The longest label plus one blank sets the least width of the label column. Padding with blanks
  // can overshoot by part of a blank, so the checks ask for at least this width and not for
  // equality.
  LONG widest = MenuTextWidth(L"Save everything now ");
  EXPECT_GE(MenuTextWidth(openText.substr(0, openText.find(L'\t'))), widest);
  EXPECT_GE(MenuTextWidth(saveText.substr(0, saveText.find(L'\t'))), widest);
  EXPECT_EQ(openText.rfind(L"Open ", 0), 0u) << "padded with blanks";

  ASSERT_TRUE(menu.SetMenuText(IDM_DEEP, "深处", MF_BYCOMMAND)) << "by command id, inside a submenu";
  CString deep;
  // The new text is read back through the nested popup itself, by position, to show that the
  // change reached the item there.
  ASSERT_TRUE(Popup(*file, 3)->GetMenuText(0, deep, MF_BYPOSITION));
  EXPECT_EQ(deep, "深处");
  EXPECT_FALSE(menu.SetMenuText(999, "x", MF_BYCOMMAND));
}

// Win32's RemoveMenu only detaches a popup while DeleteMenu destroys it. Here both calls have to
// end the same way, with records, submenu handles and MFC wrappers gone, so the loop runs one set
// of checks for each.
TEST(BitmapMenuTest, RemovingAPopupByPositionFreesItsRecordsAndSubmenus) {
  for (bool destroy : {false, true}) {
    // The count of live records is shared by all menus, so the checks use the difference from this
    // starting value.
    LONG before = BitmapMenuItem::LiveCount();
    {
      CBitmapMenu menu;
      // The nine records are the two bar items, the four items of 文件, Deep, and the two items of
      // 帮助: 2 + 4 + 1 + 2.
      ASSERT_TRUE(menu.LoadMenuById(IDM_TEST_MENU));
      // 文件 with Open, Save, a separator, More with Deep; 帮助 with Help and Quit.
      EXPECT_EQ(BitmapMenuItem::LiveCount() - before, 9);
      // The raw handles are fetched before the removal, since afterwards the menu no longer leads
      // to them. IsMenu then tells whether they still exist.
      HMENU file = ::GetSubMenu(menu, 0);
      HMENU more = ::GetSubMenu(file, 3);
      BOOL removed = destroy ? menu.DeleteMenu(0, MF_BYPOSITION) : menu.RemoveMenu(0, MF_BYPOSITION);
      EXPECT_TRUE(removed);
      // The removal takes six records: 文件 itself, its four items and Deep. Of the nine, 帮助, Help
      // and Quit remain.
      EXPECT_EQ(BitmapMenuItem::LiveCount() - before, 3) << (destroy ? "DeleteMenu" : "RemoveMenu");
      EXPECT_FALSE(IsMenu(file));
      EXPECT_FALSE(IsMenu(more));
      EXPECT_EQ(menu.GetMenuItemCount(), 1);
      // The wrapper must have left MFC's permanent handle map as well. An entry left behind would
      // be found again if Windows reused the handle value for another menu.
      EXPECT_EQ(CMenu::FromHandlePermanent(file), nullptr);

      EXPECT_TRUE(menu.DeleteMenu(IDM_QUIT, MF_BYCOMMAND));
      EXPECT_EQ(BitmapMenuItem::LiveCount() - before, 2);
      CString help;
      EXPECT_TRUE(menu.GetMenuText(IDM_HELP, help, MF_BYCOMMAND));
      EXPECT_EQ(help, "Help");
      // The item is already gone, so a second deletion by the same id has to report failure.
      EXPECT_FALSE(menu.DeleteMenu(IDM_QUIT, MF_BYCOMMAND));
    }
    EXPECT_EQ(BitmapMenuItem::LiveCount(), before) << "the menu's destruction frees the rest";
  }
}

TEST(BitmapMenuTest, ModifyingAMissingItemAddsNoRecord) {
  CBitmapMenu popup;
  ASSERT_TRUE(popup.CreatePopupMenu());
  ASSERT_TRUE(popup.AppendMenu(MF_STRING, 1900, "hello"));
  // Taken after AppendMenu, so a difference below can only come from ModifyItem.
  LONG records = BitmapMenuItem::LiveCount();
  EXPECT_FALSE(popup.ModifyItem("nobody", 4242));
  EXPECT_EQ(BitmapMenuItem::LiveCount(), records);
  EXPECT_EQ(popup.Items().size(), 1u);

  HIMAGELIST faces = ImageList_Create(16, 16, ILC_COLORDDB | ILC_MASK, 1, 1);
  HBITMAP face = CreateBitmap(16, 16, 1, 32, nullptr);
  // ImageList_Add copies the picture into the list. The bitmap still belongs to the test, which
  // deletes it at the end.
  ImageList_Add(faces, face, nullptr);
  EXPECT_TRUE(popup.ModifyItem("张三[小张]", 1900, faces, 0));
  // This reference is read again after the second ModifyItem, so the test relies on ModifyItem
  // changing the record in place and not replacing it.
  const BitmapMenuItem& item = *popup.Items()[0];
  EXPECT_EQ(item.imageResource, 0);
  EXPECT_EQ(item.imageIndex, 0);
  EXPECT_NE(item.imageList, nullptr);
  EXPECT_NE(item.imageList, faces) << "the item keeps a copy of its own";
  // A null image list takes the picture away, which shows as imageResource going from 0 back to
  // -1, while the null text means no change.
  EXPECT_TRUE(popup.ModifyItem(nullptr, 1900, nullptr, 0));
  EXPECT_EQ(item.imageResource, -1);
  CString text;
  popup.GetMenuText(1900, text, MF_BYCOMMAND);
  EXPECT_EQ(text, "张三[小张]") << "no text leaves the text alone";
  DeleteObject(face);
  ImageList_Destroy(faces);
}

class BitmapMenuPopupTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, nullptr, nullptr));
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, 1900, "hello");
    // Position -1 appends, so the separator lands at index 1 between the two text items. The
    // height checks by index depend on this order.
    popup.InsertMenu(-1, MF_BYPOSITION, 0, nullptr);  // a separator
    popup.AppendMenu(MF_STRING, 1901, "详细信息\tF1");
    popup.SetBoldItem(1901);
  }
  void TearDown() override { owner.DestroyWindow(); }

  // TrackPopupMenu blocks until the menu closes, so the counters and rectangles are complete when
  // this returns. The timer is a fallback that closes the menu after 1.5 seconds if no idle
  // message does, and it is stopped before the next step.
  void Track(UINT flags) {
    owner.tracked = popup;
    owner.SetTimer(1, 1500);
    CRect at;
    owner.GetWindowRect(&at);
    popup.TrackPopupMenu(flags | TPM_RETURNCMD, at.left + 5, at.top + 5, &owner);
    owner.KillTimer(1);
  }

  MenuOwner owner;
  CountingMenu popup;
};

TEST_F(BitmapMenuPopupTest, TheOwnerPassesMeasuringAndDrawingToTheMenu) {
  Track(0);
  // One request for each of the three items is the least to expect; the system may ask more often,
  // so the exact number is left open.
  EXPECT_GE(popup.measured, 3);
  EXPECT_GE(popup.drawn, 3);
  ASSERT_EQ(owner.rects.size(), 3u) << "the menu came up";
  int line = GetSystemMetrics(SM_CYMENU);
  // A text item is as high as the larger of a system menu line and the icon with 4 pixels added,
  // so the expected value follows the machine's settings.
  EXPECT_EQ(owner.rects[0].Height(), std::max(line, CBitmapMenu::kIconHeight + 4));
  EXPECT_EQ(owner.rects[1].Height(), line / 2) << "the separator is half a line";
  EXPECT_EQ(owner.rects[2].Height(), std::max(line, CBitmapMenu::kIconHeight + 4));
  EXPECT_NE(popup.GetMenuState(1, MF_BYPOSITION) & MF_OWNERDRAW, 0u);
}

TEST_F(BitmapMenuPopupTest, PopupsShownWithoutNotificationsAreMeasuredToo) {
  // The rectangles are not checked here: the popup may be closed by the timer without an idle
  // message, and then rects stays empty.
  Track(TPM_NONOTIFY);
  EXPECT_GE(popup.measured, 3) << "found by its items among the thread's menus";
}

// Draws the items of a menu into a bitmap, one row each, as the menu window would.
class MenuPicture {
 public:
  static constexpr int kWidth = 220;
  static constexpr int kRow = 20;

  explicit MenuPicture(int rows) : m_rows(rows) {
    HDC screen = GetDC(nullptr);
    m_dc = CreateCompatibleDC(screen);
    // Made compatible with the screen and not with m_dc: a new memory DC holds a monochrome
    // bitmap, and a bitmap modelled on it would lose the colours the tests read.
    m_bitmap = CreateCompatibleBitmap(screen, kWidth, kRow * rows);
    ReleaseDC(nullptr, screen);
    m_old = SelectObject(m_dc, m_bitmap);
  }
  ~MenuPicture() {
    // The original bitmap goes back first, so that m_bitmap is no longer selected when it is
    // deleted.
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }
  void Draw(CBitmapMenu& menu, int row, UINT state) {
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    // For an item that opens a popup, such as More in row 3, this id is (UINT)-1. The record in
    // itemData is what identifies the item.
    draw.itemID = menu.GetMenuItemID(row);
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = state;
    draw.hwndItem = reinterpret_cast<HWND>(menu.m_hMenu);
    draw.hDC = m_dc;
    // The right and bottom edges are exclusive: row 1 covers y from 20 up to but not including 40.
    draw.rcItem = {0, row * kRow, kWidth, (row + 1) * kRow};
    // The pointer is borrowed from the menu's own list, so the row must be a valid index into
    // Items() and the record must outlive the DrawItem call.
    draw.itemData = reinterpret_cast<ULONG_PTR>(menu.Items()[static_cast<size_t>(row)].get());
    menu.DrawItem(&draw);
  }
  COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }
  // Keeps the picture for people to look at.
  void Save(const std::string& name) const {
    ScreenImage image;
    image.width = kWidth;
    image.height = kRow * m_rows;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        COLORREF c = At(x, y);
        // A COLORREF keeps red in its lowest byte, while the image wants it highest: RGB(0, 0,
        // 128) is 0x800000 here and is stored as 0x000080.
        image.pixels.push_back((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
      }
    }
    SavePng(image, ArtifactPath(name));
  }
  // The rightmost column of the row that holds a pixel of that colour; -1 when none.
  int RightmostOf(int row, COLORREF colour) const {
    return Rightmost(row, [&](COLORREF c) { return c == colour; });
  }
  // The rightmost column of the row's text: pixels other than the fill, inside the frame.
  int RightmostText(int row) const {
    // The fill is sampled at x = 216, halfway down the row, so it adapts to selected rows too.
    // This works because the accelerator ends well to the left of that column.
    COLORREF fill = At(kWidth - 4, row * kRow + kRow / 2);
    return Rightmost(row, [&](COLORREF c) { return c != fill; }, kWidth - 2);
  }

 private:
  // Scans columns from the right and returns at the first match. The top and bottom pixel lines of
  // the row are left out, so for row 1 only y 21 to 38 count and a frame drawn there is not taken
  // for text.
  template <class Match>
  int Rightmost(int row, Match match, int from = kWidth) const {
    for (int x = from - 1; x >= 0; --x) {
      for (int y = row * kRow + 1; y < (row + 1) * kRow - 1; ++y) {
        if (match(At(x, y))) return x;
      }
    }
    return -1;
  }

  int m_rows;
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
};

constexpr COLORREF kFace = RGB(200, 200, 200);
// A global, because TestColours is handed over as a plain function pointer and cannot carry state.
// SetUp assigns it for each case before any drawing.
COLORREF g_menuColour = kFace;
// Fixed answers for the colours under test make the expected pixels independent of the desktop
// theme; other indices fall through to the real system colours.
COLORREF TestColours(int index) {
  switch (index) {
    case COLOR_3DFACE: return kFace;
    case COLOR_MENU: return g_menuColour;
    case COLOR_MENUTEXT: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(0, 0, 128);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    default: return GetSysColor(index);
  }
}

struct LookCase {
  const char* name;
  COLORREF menuColour;
  COLORREF column;      // the image column of an unselected item
  COLORREF background;  // the rest of it
  COLORREF selection;   // a selected item's fill
};

class BitmapMenuLookTest : public testing::TestWithParam<LookCase> {
 protected:
  void SetUp() override {
    g_menuColour = GetParam().menuColour;
    SetMenuSysColorSource(&TestColours);
    ASSERT_TRUE(menu.LoadMenuById(IDM_TEST_MENU));
    file = Popup(menu, 0);
    ASSERT_NE(file, nullptr);
  }
  // The colour source outlives the fixture, so it is reset here to keep the test colours out of
  // later tests.
  void TearDown() override { SetMenuSysColorSource(nullptr); }
  CBitmapMenu menu;
  CBitmapMenu* file = nullptr;
};

TEST_P(BitmapMenuLookTest, AcceleratorsRightAlignedAndColoursOfTheLook) {
  const LookCase& look = GetParam();
  MenuPicture picture(4);
  picture.Draw(*file, 0, 0);
  picture.Draw(*file, 1, ODS_SELECTED);
  picture.Draw(*file, 2, 0);
  picture.Draw(*file, 3, ODS_GRAYED);

  picture.Save(std::string("bitmap_menu_") + look.name + ".png");
  int accelerator0 = picture.RightmostText(0);
  // The icon width is also kept free on the right. The two checks below allow the last text pixel
  // to fall only in the three columns just left of this edge.
  int edge = MenuPicture::kWidth - CBitmapMenu::kIconWidth;
  EXPECT_LT(accelerator0, edge);
  EXPECT_GT(accelerator0, edge - 4) << "right-aligned, the icon width in from the edge";
  EXPECT_NEAR(picture.RightmostText(1), accelerator0, 1) << "both accelerators end in one column";

  // The samples sit near the row's top, clear of the text: x = 2 lies in the image column, x = 216
  // in the rest of the item, and y = 22 is two pixels into the selected row 1.
  EXPECT_EQ(picture.At(2, 2), look.column);
  EXPECT_EQ(picture.At(MenuPicture::kWidth - 4, 2), look.background);
  EXPECT_EQ(picture.At(MenuPicture::kWidth - 4, MenuPicture::kRow + 2), look.selection);
  EXPECT_EQ(picture.RightmostOf(3, RGB(0, 0, 0)), -1) << "a disabled item has no text in the text colour";
  EXPECT_NE(picture.RightmostOf(3, RGB(0x80, 0x80, 0x80)), -1) << "but in the disabled colour";
}

// Equal face and menu colours select the first look, different ones the second. There the
// selection is the highlight lightened by 0.7: 0 becomes 178 and 128 becomes 216, with fractions
// dropped.
INSTANTIATE_TEST_SUITE_P(
    Looks, BitmapMenuLookTest,
    testing::Values(LookCase{"ClassicWhereFaceAndMenuAgree", kFace, kFace, kFace, RGB(0, 0, 128)},
                    LookCase{"FlatWhereTheyDiffer", RGB(250, 250, 250), kFace, RGB(250, 250, 250),
                             CBitmapMenu::LightenColor(RGB(0, 0, 128), 0.7)}),
    [](const testing::TestParamInfo<LookCase>& info) { return std::string(info.param.name); });

// Each channel moves towards 255 by the given fraction and is truncated: 100 at 0.5 is 100 + 77.5,
// which gives 177. A fraction above 1, like 1.5, leaves the colour unchanged.
TEST(BitmapMenuTest, LightenColor) {
  EXPECT_EQ(CBitmapMenu::LightenColor(RGB(0, 100, 255), 0.5), RGB(127, 177, 255));
  EXPECT_EQ(CBitmapMenu::LightenColor(RGB(10, 20, 30), 1.0), RGB(255, 255, 255));
  EXPECT_EQ(CBitmapMenu::LightenColor(RGB(10, 20, 30), 0.0), RGB(10, 20, 30));
  EXPECT_EQ(CBitmapMenu::LightenColor(RGB(10, 20, 30), 1.5), RGB(10, 20, 30));
}

}  // namespace
