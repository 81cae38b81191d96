// The application's three message boxes: the modal one returns its answer and the seconds that
// were left, the modeless ones end the client when they close, and the link box opens its
// address signed by the application.
#include "framework/win32/app/game_app.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/app_test_support.h"
#include "framework/win32/dialogs/link_msg_box.h"
#include "framework/win32/util/sound_res.h"
#include "framework/win32/dialogs/timed_msg_box.h"
#include "resources/resource_ids.h"

namespace {

// The frame as the boxes see it: it has the title and counts WM_CLOSE.
class CMainWindow : public CWnd {
 public:
  CMainWindow() { CreateEx(0, nullptr, "双扣", WS_POPUP, 100, 80, 600, 400, nullptr, nullptr); }
  ~CMainWindow() override { DestroyWindow(); }
  int closes = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CLOSE) {
      ++closes;
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

std::string ItemText(HWND box, int id) {
  char text[256] = {};
  ::GetDlgItemTextA(box, id, text, sizeof text);
  return text;
}

// The visible box of this thread (tests of other processes on the display open theirs too).
BOOL CALLBACK TakeBox(HWND window, LPARAM out) {
  char title[16] = {};
  ::GetWindowTextA(window, title, sizeof title);
  if (!::IsWindowVisible(window) || std::strcmp(title, "双扣") != 0 || !::GetDlgItem(window, IDC_MSGBOX_TEXT))
    return TRUE;
  *reinterpret_cast<HWND*>(out) = window;
  return FALSE;
}
HWND FindBox() {
  HWND found = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), &TakeBox, reinterpret_cast<LPARAM>(&found));
  return found;
}

struct ShellCall {
  std::string file, params;
};
std::vector<ShellCall> g_shellCalls;
HINSTANCE WINAPI RecordShell(HWND, LPCSTR, LPCSTR file, LPCSTR params, LPCSTR, INT) {
  g_shellCalls.push_back({file ? file : "", params ? params : ""});
  return reinterpret_cast<HINSTANCE>(42);
}
BOOL WINAPI NoSound(LPCSTR, UINT) { return TRUE; }

class AppBoxesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTimedMsgBoxTickInterval(3600 * 1000);  // ticks only when a test wants them
    SetShellRunnerForTesting(&RecordShell);
    SetSoundPlayerForTesting(&NoSound);
    g_shellCalls.clear();
    HandOverValues values;
    values.userId = 101;
    app.SetHandOver(values);
    app.m_pMainWnd = &main;
  }
  void TearDown() override {
    app.m_pMainWnd = nullptr;
    SetTimedMsgBoxTickInterval(1000);
    SetShellRunnerForTesting(nullptr);
    SetSoundPlayerForTesting(nullptr);
  }
  CTestApp app;
  CMainWindow main;
};

// Looks at the modal box from a timer while DoModal runs, then presses a button.
struct ModalProbe {
  static inline std::string text, ok, cancel;
  static inline bool cancelVisible = true;
  static inline int press = IDOK;
  static void CALLBACK Look(HWND, UINT, UINT_PTR id, DWORD) {
    HWND box = FindBox();
    if (!box) return;
    ::KillTimer(nullptr, id);
    text = ItemText(box, IDC_MSGBOX_TEXT);
    ok = ItemText(box, IDOK);
    cancel = ItemText(box, IDCANCEL);
    cancelVisible = ::IsWindowVisible(::GetDlgItem(box, IDCANCEL)) != FALSE;
    ::PostMessageA(box, WM_COMMAND, press, 0);
  }
};

TEST_F(AppBoxesTest, TheModalBoxShowsItsTextsAndGivesBackTheAnswerAndTheSecondsLeft) {
  ModalProbe::press = IDOK;
  ::SetTimer(nullptr, 0, 50, &ModalProbe::Look);
  int seconds = 30;
  EXPECT_EQ(app.ShowMessageModal("游戏还没有结束，确定退出吗？", "确定", "取消", &seconds, 33, 0, 0, TRUE, TRUE), IDOK);
  EXPECT_EQ(seconds, 30);
  EXPECT_EQ(ModalProbe::text, "游戏还没有结束，确定退出吗？");
  EXPECT_EQ(ModalProbe::ok, "确定");
  EXPECT_FALSE(ModalProbe::cancelVisible) << "hide Cancel was passed on";
}

TEST_F(AppBoxesTest, TheModalBoxAnswersByItselfWhenTheCountRunsOut) {
  SetTimedMsgBoxTickInterval(20);
  int seconds = 2;
  EXPECT_EQ(app.ShowMessageModal("x", "确定", "取消", &seconds, 33, 0, 0, FALSE, FALSE), IDCANCEL);
  EXPECT_EQ(seconds, 0);
}

TEST_F(AppBoxesTest, AModelessBoxEndsTheClientWhenItCloses) {
  app.ShowMessage("这一桌的局数超出限制(8局)，游戏结束。", "确定", "取消", 30, 65, 0, 0, FALSE, FALSE);
  HWND box = FindBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(ItemText(box, IDC_MSGBOX_TEXT), "这一桌的局数超出限制(8局)，游戏结束。");
  EXPECT_EQ(ItemText(box, IDC_MSGBOX_SECONDS), "30");
  ::SendMessageA(box, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(PumpUntil([&] { return main.closes == 1; }));
  EXPECT_FALSE(::IsWindow(box));
  EXPECT_TRUE(g_shellCalls.empty());
}

TEST_F(AppBoxesTest, TheLinkBoxOpensItsAddressSignedByTheApplication) {
  app.ShowMessageWithLink("本局结束", "查看成绩", "退出", "http://127.0.0.1/result?id=9", TRUE, 60, 65, 0, 0, FALSE,
                          FALSE);
  HWND box = FindBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(ItemText(box, IDOK), "查看成绩");
  EXPECT_EQ(ItemText(box, IDCANCEL), "退出");
  ::SendMessageA(box, WM_COMMAND, IDOK, 0);
  ASSERT_EQ(g_shellCalls.size(), 1u);
  // No hall here to sign it: the parameters are there with an empty signature.
  EXPECT_EQ(g_shellCalls[0].params, "http://127.0.0.1/result?id=9&uid=101&sign=");
  ASSERT_TRUE(PumpUntil([&] { return main.closes == 1; }));
}

}  // namespace
