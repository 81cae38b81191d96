// Under Xvfb: the playing controls shown and hidden (never shown to a watcher, the skin library
// told before one is hidden), and the game's timed question box.
#include "game/win32/app/player_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/win32/test_seams.h"
#include "game/win32/app/timed_box.h"
#include "resources/resource_ids.h"
#include "tests/support/skin_test_tree.h"

namespace {

// Gives the handle as eight upper-case hex digits with leading zeros, the form in which the
// expected library call below names its window.
std::string Hex(HWND window) {
  char text[16];
  snprintf(text, sizeof text, "%08lX", static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window)));
  return text;
}

TEST(PlayerControlTest, AWatcherNeverSeesThemAndHidingTellsTheSkinLibrary) {
  SkinTestTree tree;  // records the library's calls
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "table", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, nullptr, nullptr));
  struct Case {
    bool startVisible;
    BOOL show, watching;
    bool visible;  // afterwards, and enabled to match
  };
  // A control ends up visible and enabled only when `show` is TRUE and `watching` is FALSE. The
  // starting state must make no difference, so the same request comes for shown and hidden
  // controls.
  const Case cases[] = {
      {false, TRUE, FALSE, true},  {true, FALSE, FALSE, false}, {true, TRUE, FALSE, true},
      {false, FALSE, FALSE, false}, {true, TRUE, TRUE, false},  {false, TRUE, TRUE, false},
      {true, FALSE, TRUE, false},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.watching ? "watcher" : "player") + (c.show ? " shows" : " hides") +
                             (c.startVisible ? " a shown control" : " a hidden control");
    HWND button = ::CreateWindowExA(0, "BUTTON", "出牌", WS_CHILD | (c.startVisible ? WS_VISIBLE : 0), 5, 5, 60,
                                    24, parent.m_hWnd, nullptr, nullptr, nullptr);
    ::EnableWindow(button, c.startVisible);
    // Throws away what creating and enabling the button recorded, so that the comparison below
    // sees only the calls made by ShowPlayerControl.
    tree.TakeLibraryCalls();
    ShowPlayerControl(CWnd::FromHandle(button), c.show, c.watching);
    // The style bit belongs to the button alone, while IsWindowVisible would also depend on its
    // parent.
    EXPECT_EQ((::GetWindowLongA(button, GWL_STYLE) & WS_VISIBLE) != 0, c.visible) << what;
    EXPECT_EQ(::IsWindowEnabled(button) != FALSE, c.visible) << what;
    // Hiding is told exactly once, even for a control that was already hidden. Showing makes no
    // library call.
    const std::vector<std::string> expected =
        c.visible ? std::vector<std::string>{} : std::vector<std::string>{"39 SkinLibWindowHiding " + Hex(button)};
    EXPECT_EQ(tree.TakeLibraryCalls(), expected) << what;
    ::DestroyWindow(button);
  }
  ShowPlayerControl(nullptr, TRUE, FALSE);  // no control: nothing happens
  EXPECT_TRUE(tree.TakeLibraryCalls().empty());
  parent.DestroyWindow();
}

// --- The timed question box ----------------------------------------------------------------

struct SeenBox {
  std::string text, ok, cancel;
  bool cancelVisible = false;
};
SeenBox g_seen;
bool g_pressOk = false;

std::string ItemText(HWND box, int id) {
  char text[256] = {};
  ::GetDlgItemTextA(box, id, text, sizeof text);
  return text;
}

// EnumThreadWindows callback that stores the first visible dialog through `found`. "#32770" is the
// window class Windows gives its dialogs, and returning FALSE ends the enumeration.
BOOL CALLBACK FindBox(HWND window, LPARAM found) {
  char name[32] = {};
  ::GetClassNameA(window, name, sizeof name);
  if (std::string(name) == "#32770" && ::IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

// Runs as a timer callback while ShowTimedBox waits for its answer. As long as no box is visible
// it returns with the timer alive and tries again at the next tick; once it finds one it stops the
// timer, so the box is read once.
void CALLBACK LookAtTheBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
  if (!box) return;
  ::KillTimer(nullptr, timer);
  g_seen.text = ItemText(box, IDC_MSGBOX_TEXT);
  g_seen.ok = ItemText(box, IDOK);
  g_seen.cancel = ItemText(box, IDCANCEL);
  g_seen.cancelVisible = ::IsWindowVisible(::GetDlgItem(box, IDCANCEL)) != FALSE;
  // Posted, not sent, so the box handles the press after this callback has returned.
  if (g_pressOk) ::PostMessageA(box, WM_COMMAND, IDOK, 0);
}

BOOL WINAPI NoSound(LPCSTR, UINT) { return TRUE; }

class TimedBoxTest : public testing::Test {
 protected:
  void SetUp() override {
    SetSoundPlayerForTesting(&NoSound);
    // A count of 2 now runs out after about 40 ms instead of 2 s, while 30 still leaves some 600
    // ms for the 10 ms look to press OK.
    SetTimedMsgBoxTickInterval(20);
    g_seen = SeenBox{};
  }
  void TearDown() override {
    SetTimedMsgBoxTickInterval(1000);
    SetSoundPlayerForTesting(nullptr);
  }
  // The flag and the timer must be set before ShowTimedBox, which returns only with the answer.
  // With no window SetTimer picks its own id, and the callback gets that id to stop the timer.
  int Show(int seconds, int style, bool pressOk) {
    g_pressOk = pressOk;
    ::SetTimer(nullptr, 0, 10, LookAtTheBox);
    return ShowTimedBox("张三 已经离开，游戏结束。", seconds, style);
  }
};

TEST_F(TimedBoxTest, TheBoxAsksWithOkAndCancel) {
  EXPECT_EQ(Show(30, 65, true), IDOK);
  EXPECT_EQ(g_seen.text, "张三 已经离开，游戏结束。");
  EXPECT_EQ(g_seen.ok, "确定");
  EXPECT_EQ(g_seen.cancel, "取消");
  EXPECT_TRUE(g_seen.cancelVisible);
}

TEST_F(TimedBoxTest, TheCountRunningOutAnswersAsTheStyleSays) {
  // Nobody presses a button here, so the answer comes from the count: cancel with style 65, OK
  // with style 0.
  EXPECT_EQ(Show(2, 65, false), IDCANCEL);
  EXPECT_EQ(Show(2, 0, false), IDOK);
}

}  // namespace
