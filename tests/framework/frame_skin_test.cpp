// Switching skins from the caption's skin button, under Xvfb with the stand-in skin library and
// the generated skins beside the program: the library's press gives the frame its rectangle, the
// skin menu's choice goes through the frame's own WM_SKIN_CHANGE, and the frame applies the
// skin (the game's ini, the wait dialog, the library, the frame's pictures). Screenshots of the
// bare frame in both skins, with the wait dialog over it, go to the artifacts. The library's
// call record shows the switch; a listed skin whose file has gone and a switch that throws are
// tried too.
#include "tests/framework/frame_fixture.h"

#include "framework/win32/comm/comm_thread.h"
#include "framework/app/issued_blocks.h"
#include "platform/closed_api/skinlib_api.h"
#include "tests/support/screen_capture.h"
#include "tests/support/skin_test_tree.h"
#include "tests/support/test_paths.h"

#include <fstream>

namespace {

std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string folder = path;
  return folder.substr(0, folder.rfind('\\') + 1);
}

std::vector<std::string> g_opened;
HINSTANCE WINAPI RecordShell(HWND, LPCSTR, LPCSTR file, LPCSTR params, LPCSTR, INT) {
  g_opened.push_back(params ? params : file);
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}

}  // namespace

class FrameSkinTest : public FrameFixture {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    gameIni = std::string(temp) + "trud_frame_skin_" + std::to_string(GetCurrentProcessId()) + ".ini";
    DeleteFileA(gameIni.c_str());
    app.skins.SetProgramPaths(ProgramFolder().c_str(), gameIni.c_str());
    ASSERT_TRUE(app.skins.LoadSkin()) << "the generated skins are beside the program";
    ASSERT_EQ(app.skins.GetSkinCount(), 2);
    FrameFixture::SetUp();
    SetShellRunnerForTesting(&RecordShell);
    ASSERT_TRUE(app.StartCommThread());
    // The bare frame, in the middle of the screen where the wait dialog shows over it.
    frame->DestroyWindow();
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    MakeFrame(true);
    const int w = 800, h = 600;
    frame->SetWindowPos(nullptr, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h,
                        SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void TearDown() override {
    app.StopCommThread();
    FrameFixture::TearDown();
    SkinLibUnload();
    DeleteFileA(gameIni.c_str());
    g_opened.clear();
  }
  int IndexOf(const char* folder) {
    for (int i = 0; i < app.skins.GetSkinCount(); ++i)
      if (std::string(app.skins.GetListedSkin(i)).find(folder) != std::string::npos) return i;
    return -1;
  }
  // Presses the caption's button as the user would and picks the menu's item that so many
  // presses of the down key reach (separators are skipped).
  void ChooseFromMenu(int downs) {
    // A menu opens for the active window, as after the user's click on its caption: a window
    // that a test before this one left active would take the menu's keys.
    ::SetForegroundWindow(frame->m_hWnd);
    PumpUntil([&] { return ::GetForegroundWindow() == frame->m_hWnd; }, 2000);
    std::vector<WPARAM> keys(static_cast<size_t>(downs), VK_DOWN);
    keys.push_back(VK_RETURN);
    frame->PressInNextMenu(keys);
    frame->PostMessage(::RegisterWindowMessageA(SKINLIB_PRESS_BUTTON_MESSAGE));
  }
  void ShowWaitDialog(const char* text) {
    app.ShowWait(text, TRUE);
    PumpUntil([] { return ::IsWindowVisible(GetCommDialogWindow()) != FALSE; });
    PumpFor(300);  // the dialog and the frame paint
  }
  // For people to look at: other tests on the display may cover parts of it.
  void Screenshot(const std::string& name) {
    ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::RedrawWindow(GetCommDialogWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpFor(200);
    CRect rect;
    frame->GetWindowRect(&rect);
    SavePng(CaptureScreen(rect), ArtifactPath(name));
  }

  std::string gameIni;
  SkinTestTree record;  // the stand-in library's call record (the tree's own skins are not used)
};

TEST_F(FrameSkinTest, TheSkinButtonsMenuSwitchesTheSkinOfTheLibraryTheWaitDialogAndTheFrame) {
  const int second = IndexOf("skin2");
  ASSERT_GE(second, 0);
  const CString secondPath = app.skins.GetListedSkin(second);
  if (HWND dialog = GetCommDialogWindow()) {
    char* path = IssueText(app.skins.GetSkinIniPath(), MAX_PATH);
    ::SendMessageA(dialog, WM_SKIN_CHANGE, reinterpret_cast<WPARAM>(path), 0);
  }
  ShowWaitDialog("正在连接游戏服务器......");
  Screenshot("frame_skin1.png");
  const HBITMAP firstBackground = GetCommThread()->Dialog().Background();
  ASSERT_NE(firstBackground, nullptr) << "the first skin's CommDlgBK";

  record.TakeLibraryCalls();
  ChooseFromMenu(second + 1);
  ASSERT_TRUE(PumpUntil([&] { return frame->skinReloads == 1; }, 5000));
  EXPECT_EQ(record.TakeLibraryCalls(), std::vector<std::string>{"5 SkinLibSwitch " + std::string(secondPath) + " 1"})
      << "the library switches to the chosen skin.ini";
  PumpUntil([&] { return !::IsIconic(frame->m_hWnd); });
  EXPECT_FALSE(::IsIconic(frame->m_hWnd)) << "restored after the switch";
  EXPECT_EQ(frame->menuIds.size(), 4u) << "two skins, a separator and the web page of more";
  EXPECT_STREQ(app.skins.GetSkinIniPath(), secondPath);
  char stored[MAX_PATH] = {};
  GetPrivateProfileStringA("SKIN", "Path", "", stored, sizeof stored, gameIni.c_str());
  EXPECT_STREQ(stored, secondPath) << "written to the game's ini file";
  // The wait dialog had the new skin.ini before the switch went on (the frame sends it).
  const HBITMAP secondBackground = GetCommThread()->Dialog().Background();
  EXPECT_NE(secondBackground, nullptr);
  EXPECT_NE(secondBackground, firstBackground);
  ShowWaitDialog("正在连接游戏服务器......");
  Screenshot("frame_skin2.png");

  // The skin that is current already does nothing.
  ChooseFromMenu(second + 1);
  PumpFor(500);
  EXPECT_EQ(frame->skinReloads, 1);
  EXPECT_FALSE(::IsIconic(frame->m_hWnd));
}

TEST_F(FrameSkinTest, AListedSkinWhoseFileHasGoneDoesNothing) {
  // Skins of a tree of the test's own, one of which goes after the list was made.
  SkinTestTree tree;
  tree.AddSkin("skin1", {"[SKIN]", "Name=one"});
  const std::string gone = tree.AddSkin("skin2", {"[SKIN]", "Name=two"});
  app.skins.SetProgramPaths(tree.ExeDir().c_str(), tree.GameIni().c_str());
  ASSERT_TRUE(app.skins.LoadSkin());
  ASSERT_EQ(app.skins.GetSkinCount(), 2);
  const CString before = app.skins.GetSkinIniPath();
  ASSERT_TRUE(::DeleteFileA(gone.c_str()));
  tree.TakeLibraryCalls();
  ChooseFromMenu(IndexOf("skin2") + 1);
  PumpFor(600);
  EXPECT_TRUE(frame->menuIds.size() >= 2u) << "the menu was shown";
  EXPECT_EQ(frame->skinReloads, 0);
  EXPECT_FALSE(::IsIconic(frame->m_hWnd));
  EXPECT_STREQ(app.skins.GetSkinIniPath(), before);
  EXPECT_TRUE(tree.TakeLibraryCalls().empty()) << "no switch of the library";
  app.skins.UnloadSkin();
}

TEST_F(FrameSkinTest, AFailedSwitchLeavesTheFrameRestoredAndTheNextSwitchWorks) {
  const int second = IndexOf("skin2");
  const int first = IndexOf("skin1");
  ASSERT_GE(second, 0);
  ASSERT_GE(first, 0);
  frame->throwOnSkinReload = true;
  ChooseFromMenu(second + 1);
  ASSERT_TRUE(PumpUntil([&] { return frame->skinReloads == 1; }, 5000));
  PumpUntil([&] { return !::IsIconic(frame->m_hWnd); });
  EXPECT_FALSE(::IsIconic(frame->m_hWnd)) << "restored although the switch threw";
  EXPECT_TRUE(log.Contains("switching the skin failed"));
  EXPECT_TRUE(::IsWindow(frame->m_hWnd));

  // The next choice goes through as usual.
  record.TakeLibraryCalls();
  ChooseFromMenu(first + 1);
  ASSERT_TRUE(PumpUntil([&] { return frame->skinReloads == 2; }, 5000));
  EXPECT_STREQ(app.skins.GetSkinIniPath(), app.skins.GetListedSkin(first));
  EXPECT_EQ(record.TakeLibraryCalls(),
            std::vector<std::string>{"5 SkinLibSwitch " + std::string(app.skins.GetListedSkin(first)) + " 1"});
}

TEST_F(FrameSkinTest, MoreSkinsOpensTheirWebPage) {
  ChooseFromMenu(3);  // the two skins, then (past the separator) the web page of more
  ASSERT_TRUE(PumpUntil([] { return !g_opened.empty(); }, 5000));
  const std::string& address = g_opened.back();
  EXPECT_NE(address.find("skin/trud/"), std::string::npos) << address;
  EXPECT_EQ(frame->skinReloads, 0);
}
