// The face picker: the faces of a folder in rows of ten, in the order of their numbers, with
// their tooltips from face.ini; files that are not faces are skipped; a face picked goes to
// the owner, numbers above 256 have a cell but send nothing.
#include "framework/win32/panes/face_select_wnd.h"

#include "tests/support/app_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Carries the button to look up into the window enumeration and the text found back out; text
// stays empty when no tooltip control answers for the button.
struct TooltipSearch {
  HWND button;
  std::string text;
};
// TRUE lets the enumeration go on to the thread's next window; FALSE ends it at the first control
// that has a text for the button.
BOOL CALLBACK FindTooltip(HWND window, LPARAM parameter) {
  auto* s = reinterpret_cast<TooltipSearch*>(parameter);
  char name[32] = {};
  ::GetClassNameA(window, name, sizeof name);
  if (std::string(name) != TOOLTIPS_CLASSA) return TRUE;
  char text[256] = {};
  // A tooltip control finds its tool by the pair of hwnd and uId, so the id 1 must be the one the
  // button registered its tool under.
  TOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = s->button;
  tool.uId = 1;
  tool.lpszText = text;
  ::SendMessageA(window, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
  // An empty buffer means that this control has no text for the button, so the search goes on; a
  // button without a remark thus ends with "".
  if (!text[0]) return TRUE;
  s->text = text;
  return FALSE;
}

// The text of the tooltip that the button's own tooltip control holds for it.
std::string TooltipOf(HWND button) {
  TooltipSearch search{button, ""};
  ::EnumThreadWindows(::GetCurrentThreadId(), &FindTooltip, reinterpret_cast<LPARAM>(&search));
  return search.text;
}

class FacePickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path ends in a backslash because file names are appended to it directly.
    dir = folder.Root() + "\\faces\\";
    ::CreateDirectoryA(dir.c_str(), nullptr);
    ASSERT_TRUE(owner.CreateMessageOnly());
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  }
  void TearDown() override {
    // The panel goes before the host it was created on, while both windows still exist.
    panel.DestroyWindow();
    host.DestroyWindow();
    // Windows refuses to delete a read-only file, so the attribute that one test sets on 12.bmp is
    // taken off again; in the other tests the file is missing and the call just fails.
    for (const char* name : {"12.bmp"}) ::SetFileAttributesA((dir + name).c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  void Face(const std::string& name, COLORREF colour = RGB(200, 0, 0)) {
    WriteTestBitmap(dir + name, 20, 20, colour, colour);
  }
  // Called after a test has written its files: the owner and the folder are set before the window
  // is created, and the tests read the cells right after it.
  bool Create() {
    panel.SetOwner(&owner);
    panel.SetFaceDir(dir.c_str());
    return panel.CreateEx(0, nullptr, "", 0xC0880000, 0, 0, 0, 0, host.m_hWnd, nullptr) != FALSE;
  }

  CHallFolder folder;
  std::string dir;
  std::vector<int> picked;
  // Only WM_CHAT_FACE is recorded and marked handled. The lambda writes to picked, which is
  // declared above owner and so is destroyed after it.
  CProbeWindow owner{[this](UINT message, WPARAM wParam, LPARAM, bool& handled) {
    if (message != WM_CHAT_FACE) return LRESULT(0);
    picked.push_back(static_cast<int>(wParam));
    handled = true;
    return LRESULT(0);
  }};
  CProbeWindow host;
  CFaceSelectWnd panel;
};

TEST_F(FacePickerTest, FacesInRowsOfTenWithTheirRemarks) {
  // Of the files written here, 1 to 11 and 300 count as faces, which makes 12. Number 0, a name
  // that is no number, the read-only 12.bmp and the text in 13.bmp are left out.
  for (int face = 1; face <= 11; ++face) Face(std::to_string(face) + ".bmp");
  Face("300.bmp");
  Face("0.bmp");
  Face("abc.bmp");
  Face("12.bmp");
  ::SetFileAttributesA((dir + "12.bmp").c_str(), FILE_ATTRIBUTE_READONLY);
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // panel reads the folder.
  std::ofstream(dir + "13.bmp") << "not a bitmap";
  ::WritePrivateProfileStringA("Remark", "1", "微笑", (dir + "face.ini").c_str());
  ::WritePrivateProfileStringA("Remark", "11", "再见", (dir + "face.ini").c_str());
  ASSERT_TRUE(Create());

  EXPECT_EQ(panel.GetFaceCount(), 12);
  int width = 0, height = 0;
  panel.GetPopupSize(width, height);
  // 12 faces take two rows of 24-pixel cells: 10 * 24 = 240 wide and 2 * 24 = 48 high.
  EXPECT_EQ(width, 240);
  EXPECT_EQ(height, 48);
  // Cells in the order of the numbers: 1..10 on the first row, 11 and 300 on the second.
  const int ids[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 300};
  for (int i = 0; i < 12; ++i) {
    CSkinButton* cell = panel.GetCell(i);
    ASSERT_NE(cell, nullptr) << i;
    EXPECT_EQ(cell->GetDlgCtrlID(), ids[i]);
    CRect place;
    cell->GetWindowRect(&place);
    panel.ScreenToClient(&place);
    // Index 11, face 300, is in column 1 of row 1: its cell is (24, 24, 48, 48).
    EXPECT_EQ(place, CRect((i % 10) * 24, (i / 10) * 24, (i % 10) * 24 + 24, (i / 10) * 24 + 24)) << i;
  }
  EXPECT_EQ(panel.GetCell(12), nullptr);
  EXPECT_EQ(TooltipOf(panel.GetCell(0)->m_hWnd), "微笑");
  EXPECT_EQ(TooltipOf(panel.GetCell(10)->m_hWnd), "再见");
  EXPECT_EQ(TooltipOf(panel.GetCell(1)->m_hWnd), "") << "no remark: an empty tooltip";
}

TEST_F(FacePickerTest, APickedFaceGoesToTheOwnerAndHidesThePanel) {
  Face("3.bmp");
  Face("300.bmp");
  ASSERT_TRUE(Create());
  panel.ShowWindow(SW_SHOWNOACTIVATE);
  // The command id is the face's number, not its cell's index: face 3 is cell 0 and face 300 is
  // cell 1.
  panel.SendMessage(WM_COMMAND, MAKEWPARAM(3, BN_CLICKED), reinterpret_cast<LPARAM>(panel.GetCell(0)->m_hWnd));
  EXPECT_FALSE(panel.IsWindowVisible());
  panel.SendMessage(WM_COMMAND, MAKEWPARAM(300, BN_CLICKED), reinterpret_cast<LPARAM>(panel.GetCell(1)->m_hWnd));
  EXPECT_EQ(picked, std::vector<int>{3}) << "only faces 1 to 256 are sent";
}

TEST_F(FacePickerTest, EscOrTheKeyboardGoingElsewhereClosesThePanel) {
  Face("3.bmp");
  Face("4.bmp");
  ASSERT_TRUE(Create());
  host.ShowWindow(SW_SHOW);
  HWND elsewhere = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 60, 80, 20, host.m_hWnd, nullptr,
                                     nullptr, nullptr);
  ASSERT_NE(elsewhere, nullptr);
  struct Case {
    const char* what;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"Esc on the panel", [&] { ::PostMessageA(panel.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1); }},
      {"Esc on a face", [&] {
         ::SetFocus(panel.GetCell(1)->m_hWnd);
         ::PostMessageA(panel.GetCell(1)->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
       }},
      {"a click elsewhere from the panel", [&] { ::SetFocus(elsewhere); }},
      {"a click elsewhere after a face had the keyboard", [&] {
         ::SetFocus(panel.GetCell(0)->m_hWnd);
         ::SetFocus(elsewhere);
       }},
  };
  for (const Case& c : cases) {
    // The case before hid the panel, so each one opens it again and starts with the keyboard on
    // the panel itself.
    panel.Open(10, 10);
    ASSERT_TRUE(panel.IsWindowVisible()) << c.what;
    EXPECT_EQ(::GetFocus(), panel.m_hWnd) << c.what;
    c.act();
    // Esc is only posted, so it takes effect while messages are pumped.
    PumpFor(50);
    EXPECT_FALSE(panel.IsWindowVisible()) << c.what;
  }
  // The keyboard going to one of its faces keeps it open.
  panel.Open(10, 10);
  ::SetFocus(panel.GetCell(0)->m_hWnd);
  // Without this pump a close still waiting in the queue would be missed and the check below would
  // pass too early.
  PumpFor(50);
  EXPECT_TRUE(panel.IsWindowVisible());
  ::DestroyWindow(elsewhere);
  EXPECT_TRUE(picked.empty());
}

// The frame restored and maximised again comes to the front; the panel it owns still opens
// above it.
TEST_F(FacePickerTest, OpensAboveItsFrameAfterARestoreAndMaximise) {
  Face("3.bmp");
  ASSERT_TRUE(Create());
  host.ShowWindow(SW_SHOW);
  // Walks down the z-order from the panel; meeting the host on the way means that the panel is
  // above it.
  auto above = [&] {
    for (HWND w = ::GetWindow(panel.m_hWnd, GW_HWNDNEXT); w; w = ::GetWindow(w, GW_HWNDNEXT))
      if (w == host.m_hWnd) return true;
    return false;
  };
  for (int show : {SW_MAXIMIZE, SW_RESTORE, SW_MAXIMIZE}) {
    host.ShowWindow(show);
    ::SetForegroundWindow(host.m_hWnd);
    PumpFor(50);
    panel.Open(10, 10);
    PumpFor(20);
    EXPECT_TRUE(panel.IsWindowVisible()) << show;
    EXPECT_TRUE(above()) << show;
    EXPECT_EQ(::GetFocus(), panel.m_hWnd) << show;
    // Hidden again, so that the next pass tests a fresh opening and not a panel left on the
    // screen.
    panel.ShowWindow(SW_HIDE);
  }
}

TEST_F(FacePickerTest, AnEmptyOrMissingFolderGivesAnEmptyPanel) {
  // SetUp made only the faces folder; this one does not exist, and creating the panel must succeed
  // all the same.
  dir = folder.Root() + "\\nothing\\";
  ASSERT_TRUE(Create());
  EXPECT_EQ(panel.GetFaceCount(), 0);
  int width = 0, height = 0;
  panel.GetPopupSize(width, height);
  EXPECT_EQ(height, 0);
}

}  // namespace
