// The main frame on the screen, on the game's own application: its panes and splitter sizes at
// both screen sizes, the score board's tabs, the settings command, the player details, the
// questions of leaving a running game, the leave-now message, and the game's notifications
// through the real handler. Screenshots of the whole window are kept.
#include "game/win32/frame/main_app.h"

#include "framework/win32/util/machine_id.h"
#include "framework/records/hall_payloads.h"
#include "framework/records/request_bodies.h"
#include "game/win32/dialogs/exit_reply_dlg.h"
#include "framework/win32/panes/see_cards_request_dlg.h"
#include "game/model/game_requests.h"
#include "game/model/table_state.h"
#include "netlib/core/net_message_blocks.h"
#include "netlib/win32/connection/socket_window.h"
#include "tests/support/net_receiver.h"
#include "tests/support/stand_in_server.h"

#include "framework/win32/test_seams.h"
#include "game/win32/panes/ad_history_view.h"
#include "game/win32/panes/chat_view.h"
#include "game/win32/frame/main_frame.h"
#include "game/win32/panes/operate_view.h"
#include "game/win32/panes/player_view.h"
#include "game/win32/table/table_view.h"
#include "game/win32/test_seams.h"
#include "game/win32/dialogs/user_info_dlg.h"
#include "resources/resource_ids.h"
#include "tests/support/body_bytes.h"
#include "ui/rich_edit2_loader.h"
#include "ui/skin_button.h"
#include "tests/support/hall_test_records.h"
#include "tests/support/message_pump.h"
#include "tests/support/screen_capture.h"
#include "tests/support/test_paths.h"
#include "framework/win32/app/own_window_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string ExeFolder() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder = path;
  return folder.substr(0, folder.find_last_of("\\/") + 1);
}

BOOL WINAPI NoSound(LPCSTR, UINT) { return TRUE; }
void NoPause(DWORD) {}
int AnswerOk(HWND, const char*, const char*, UINT) { return IDOK; }

// The application as the program has it, with the hand-over, the skin and the hall's folder of
// a test instead of the start-up's.
class CFrameTestApp : public CMainApp {
 public:
  CFrameTestApp() {
    const std::string exe = ExeFolder();
    m_skinManager.SetProgramPaths(exe.c_str(), (exe + "trud-frame-test.ini").c_str());
    m_skinManager.SetSkin((exe + "skins\\skin1\\skin.ini").c_str());
    m_skinManager.LoadSkin();
  }
  ~CFrameTestApp() override {
    m_skinManager.UnloadSkin();
    ::DeleteFileA((ExeFolder() + "trud-frame-test.ini").c_str());
  }
};

// A message-only window standing for the hall.
class CHallProbe : public CWnd {
 public:
  CHallProbe() { CreateEx(0, nullptr, "hall", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr); }
  ~CHallProbe() override { DestroyWindow(); }
  std::vector<UINT> messages;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COPYDATA || message >= 0x9100) messages.push_back(message);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

std::function<void(HWND)> g_onDialog;

BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
  char name[32] = {};
  ::GetClassNameA(window, name, sizeof name);
  if (std::string(name) == "#32770" && ::IsWindowVisible(window) && ::GetWindowTextLengthA(window) >= 0) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

void CALLBACK LookForTheDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND dialog = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
  if (!dialog) return;
  ::KillTimer(nullptr, timer);
  auto action = std::move(g_onDialog);
  g_onDialog = nullptr;
  if (action) action(dialog);
}

void WhenADialogIsUp(std::function<void(HWND)> action) {
  g_onDialog = std::move(action);
  ::SetTimer(nullptr, 0, 30, LookForTheDialog);
}

std::string ItemText(HWND dialog, int id) {
  char text[256] = {};
  ::GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

CRect WindowRectOf(CWnd* window) {
  CRect rect;
  window->GetWindowRect(&rect);
  return rect;
}

void SaveShot(HWND window, const std::string& name) {
  ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  PumpFor(200);
  RECT area;
  ::GetWindowRect(window, &area);
  EXPECT_TRUE(SavePng(CaptureScreen(area), ArtifactPath(name))) << name;
}

struct ScreenSize {
  int width, height;
  int table, players;
  const char* name;
};
void PrintTo(const ScreenSize& screen, std::ostream* os) { *os << screen.name; }

class MainFrameTest : public testing::Test {
 protected:
  void SetUp() override {
    SetSoundPlayerForTesting(&NoSound);
    SetTablePauseFunction(&NoPause);
    SetTableMessageBoxFunction(&AnswerOk);
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    m_hallFolder = std::string(temp) + "frame-hall-" + std::to_string(::GetCurrentProcessId());
    ::CreateDirectoryA(m_hallFolder.c_str(), nullptr);
    ::WritePrivateProfileStringA("SYSTEM", "ExePath", (ExeFolder() + "hall.exe").c_str(),
                                 (m_hallFolder + "\\fenq.ini").c_str());
    SetHallIniFolderForTesting(m_hallFolder.c_str());
  }
  // The chat display's library, as start-up loads it (unless a test leaves it out).
  bool m_loadRichEdit = true;
  void TearDown() override {
    if (app.m_pMainWnd && ::IsWindow(app.m_pMainWnd->m_hWnd)) app.m_pMainWnd->DestroyWindow();
    app.m_pMainWnd = nullptr;
    SetFrameScreenSizeForTesting(0, 0);
    SetHallIniFolderForTesting(nullptr);
    ::DeleteFileA((m_hallFolder + "\\fenq.ini").c_str());
    ::RemoveDirectoryA(m_hallFolder.c_str());
    SetTablePauseFunction(nullptr);
    SetTableMessageBoxFunction(nullptr);
    SetSoundPlayerForTesting(nullptr);
    g_onDialog = nullptr;
  }

  // The user 1001 at chair 1 of table 0 with three players beside him, the frame made by the
  // document template and sized as the screen would have it.
  // atShown sees the frame as the start-up shows it, before any queued message has run.
  CMainFrame* MakeFrame(const ScreenSize& screen, bool watching = false, int options1 = 0, int options2 = 0,
                        const std::function<void(CMainFrame*)>& atShown = nullptr) {
    HandOverValues values;
    values.roomId = 7;
    values.userId = 1001;
    values.tableNo = 0;
    values.chair = 1;
    values.watcher = watching ? 1 : 0;
    values.hallWindow = static_cast<int>(reinterpret_cast<INT_PTR>(hall.m_hWnd));
    std::strcpy(values.windowTitle, "双扣 测试");
    app.SetHandOver(values);
    app.GetRoomInfo().options1 = options1;
    app.GetRoomInfo().options2 = options2;
    std::strcpy(app.GetRoomInfo().roomName, "测试房间");
    const char* names[kTableChairs] = {"东家", "我自己", "西家", "北家"};
    for (int chair = 0; chair < kTableChairs; ++chair) {
      *app.GetSeatRecord(chair) = MakeUser(chair == 1 ? 1001 : 2000 + chair, chair, 0, names[chair]);
      app.GetSeatRecord(chair)->tableNo = 0;
    }
    SetFrameScreenSizeForTesting(screen.width, screen.height);
    if (m_loadRichEdit) EnsureRichEdit2();
    if (!app.CreateMainWindow()) return nullptr;
    auto* frame = DYNAMIC_DOWNCAST(CMainFrame, app.m_pMainWnd);
    if (frame && atShown) atShown(frame);
    if (frame) {
      frame->ShowWindow(SW_RESTORE);
      frame->SetWindowPos(nullptr, 0, 0, screen.width, screen.height, SWP_NOZORDER);
      PumpFor(200);
    }
    return frame;
  }

  CHallProbe hall;
  CFrameTestApp app;
  std::string m_hallFolder;
};

const ScreenSize kScreens[] = {{1024, 768, 739, 200, "1024x768"}, {800, 600, 597, 120, "800x600"}};

class MainFramePanesTest : public MainFrameTest, public testing::WithParamInterface<ScreenSize> {};

TEST_P(MainFramePanesTest, PanesAndSplittersOfTheScreenSize) {
  {
    const ScreenSize& screen = GetParam();
    CMainFrame* frame = MakeFrame(screen);
    ASSERT_NE(frame, nullptr) << screen.name;
    ASSERT_NE(frame->TablePane(), nullptr);
    ASSERT_NE(frame->OperatePane(), nullptr);
    ASSERT_NE(frame->ScoreBoard(), nullptr);
    ASSERT_NE(frame->PlayerPane(), nullptr);
    ASSERT_NE(frame->ChatPane(), nullptr);
    EXPECT_NE(frame->GetChatView(), nullptr);
    EXPECT_NE(frame->GetPlayerView(), nullptr);
    EXPECT_EQ(frame->GetTableView(), frame->TablePane());
    EXPECT_TRUE(frame->DialogBar().m_hWnd && frame->DialogBar().IsWindowVisible());
    EXPECT_EQ(frame->DialogBar().GetBkColor(), 0x004000u);

    int current = 0, minimum = 0;
    frame->OuterSplitter().GetColumnInfo(0, current, minimum);
    EXPECT_EQ(current, screen.table) << screen.name;
    frame->RightSplitter().GetRowInfo(0, current, minimum);
    EXPECT_EQ(current, 50) << screen.name;
    frame->RightSplitter().GetRowInfo(1, current, minimum);
    EXPECT_EQ(current, 140) << screen.name;
    frame->RightSplitter().GetRowInfo(2, current, minimum);
    EXPECT_EQ(current, screen.players) << screen.name;
    // The table takes its column's width, the panes the column's rows, each a pixel more on
    // every side (the form view's growth over the splitter's borders).
    EXPECT_EQ(WindowRectOf(frame->TablePane()).Width(), screen.table + 2) << screen.name;
    EXPECT_EQ(WindowRectOf(frame->PlayerPane()).Height(), screen.players + 2) << screen.name;
    EXPECT_LT(WindowRectOf(frame->TablePane()).right, WindowRectOf(frame->PlayerPane()).left);
    EXPECT_EQ(frame->GetWindowText(), CString("双扣 测试"));
    // The operate pane's four buttons side by side inside it, none over the next.
    CRect pane;
    frame->OperatePane()->GetWindowRect(&pane);
    CRect previous;
    for (int i = 0; i < 4; ++i) {
      CWnd* button = frame->OperatePane()->GetDlgItem(IDC_OPERATE_RULES + i);
      ASSERT_NE(button, nullptr) << i;
      const CRect place = WindowRectOf(button);
      EXPECT_GE(place.left, pane.left) << screen.name << " button " << i;
      EXPECT_LE(place.right, pane.right) << screen.name << " button " << i;
      if (i) {
        EXPECT_LT(previous.right, place.left) << screen.name << " button " << i;
      }
      previous = place;
    }
    // The sort and selection buttons have their skin's icons before any skin switch.
    for (int id : {IDC_OWN_SORT_NORMAL, IDC_OWN_SORT_REVERSE, IDC_OWN_SORT_GROUPS, IDC_OWN_SELECT_1,
                   IDC_OWN_SELECT_2, IDC_OWN_SELECT_3, IDC_OWN_SELECT_BOMBS, IDC_OWN_SELECT_TRIPLES}) {
      auto* button = dynamic_cast<CSkinButton*>(CWnd::FromHandlePermanent(frame->TablePane()->GetDlgItem(id)->GetSafeHwnd()));
      ASSERT_NE(button, nullptr) << id;
      EXPECT_NE(button->GetIcon(), nullptr) << screen.name << " button " << id;
    }
    SaveShot(frame->m_hWnd, std::string("main_frame_") + screen.name + ".png");
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, MainFramePanesTest, testing::ValuesIn(kScreens),
                         [](const testing::TestParamInfo<ScreenSize>& info) { return std::string("S") + std::to_string(info.param.width); });

BOOL CALLBACK NoteUnpainted(HWND window, LPARAM found) {
  if (::IsWindowVisible(window) && ::GetUpdateRect(window, nullptr, FALSE)) {
    char name[64] = {};
    ::GetClassNameA(window, name, sizeof name);
    reinterpret_cast<std::vector<std::string>*>(found)->push_back(std::string(name) + " id " + std::to_string(::GetDlgCtrlID(window)));
  }
  return TRUE;
}

// The hall's data and the game entered come as queued messages after the frame shows: what the
// user first sees must not wait for them, nor for the bar's own posted initialisation (its first
// paint was the button face), nor for the room's columns (the player list's header was a bare
// strip with a black corner).
TEST_F(MainFrameTest, TheFirstFrameIsWholeBeforeAnyQueuedMessage) {
  std::vector<std::string> unpainted;
  COLORREF barColour = 0;
  int playerColumns = 0;
  CMainFrame* frame = MakeFrame(kScreens[0], false, 0, 0, [&](CMainFrame* shown) {
    // EnumChildWindows walks the children's children too.
    ::EnumChildWindows(shown->m_hWnd, &NoteUnpainted, reinterpret_cast<LPARAM>(&unpainted));
    barColour = shown->DialogBar().GetBkColor();
    CHeaderCtrl* header = shown->PlayerPane()->GetList().GetHeaderCtrl();
    playerColumns = header ? header->GetItemCount() : 0;
  });
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(unpainted.empty()) << "first unpainted: " << (unpainted.empty() ? "" : unpainted.front()) << " of " << unpainted.size();
  EXPECT_EQ(barColour, 0x004000u);
  EXPECT_EQ(playerColumns, 5);
}

TEST_F(MainFrameTest, WithoutRichEditTheEmptyPaneStandsInForTheChat) {
  m_loadRichEdit = false;
  CMainFrame* frame = MakeFrame(kScreens[0]);
  ASSERT_NE(frame, nullptr) << "the frame is made all the same";
  if (::GetModuleHandleA("riched20.dll")) GTEST_SKIP() << "rich edit is loaded in this process already";
  EXPECT_EQ(frame->ChatPane(), nullptr);
  EXPECT_EQ(frame->GetChatView(), nullptr);
  EXPECT_NE(DYNAMIC_DOWNCAST(CChatView2, frame->RightSplitter().GetPane(3, 0)), nullptr);
}

// The text of a cell of the pane's list.
std::string ListCell(CWnd* pane, int row, int column) {
  HWND list = ::FindWindowExA(pane->m_hWnd, nullptr, "SysListView32", nullptr);
  char text[64] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  ::SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}
int ListRows(CWnd* pane) {
  return static_cast<int>(::SendMessageA(::FindWindowExA(pane->m_hWnd, nullptr, "SysListView32", nullptr),
                                         LVM_GETITEMCOUNT, 0, 0));
}

TEST_F(MainFrameTest, AWatcherSeesTheFourPlayersAndTheirScores) {
  CMainFrame* frame = MakeFrame(kScreens[0], true);
  ASSERT_NE(frame, nullptr);
  // Four others at the table, the user watching chair 1.
  const char* names[kTableChairs] = {"东家", "南家", "西家", "北家"};
  for (int chair = 0; chair < kTableChairs; ++chair) {
    UserRecord seated = MakeUser(2000 + chair, chair, 0, names[chair]);
    seated.score = 100 + chair;
    std::strcpy(seated.levelTitle, "熟练");
    *app.GetSeatRecord(chair) = seated;
  }
  *app.GetWatcherRecord(0) = MakeUser(1001, 1, 1, "我自己");
  SendOwnMessage(frame->m_hWnd, WM_GAME_ENTERED);
  PumpFor(300);
  ASSERT_EQ(ListRows(frame->PlayerPane()), 5) << "the four players and the watcher";
  for (int chair = 0; chair < kTableChairs; ++chair) {
    EXPECT_EQ(ListCell(frame->PlayerPane(), chair, 0), names[chair]);
    EXPECT_EQ(ListCell(frame->PlayerPane(), chair, 1), "熟练");
    EXPECT_EQ(ListCell(frame->PlayerPane(), chair, 2), std::to_string(100 + chair));
  }
  EXPECT_EQ(ListCell(frame->PlayerPane(), 4, 0), "我自己");
  EXPECT_EQ(ListCell(frame->PlayerPane(), 4, 4), "南家") << "the watched player";
  const auto& rows = frame->ScoreBoard()->Model().Rows();
  ASSERT_EQ(rows.size(), 4u);
  for (int chair = 0; chair < kTableChairs; ++chair) EXPECT_EQ(rows[chair].name, names[chair]);
  SaveShot(frame->m_hWnd, "main_frame_watcher.png");
}

TEST_F(MainFrameTest, TheScoreBoardsTabsAndItsRounds) {
  CMainFrame* frame = MakeFrame(kScreens[0]);
  ASSERT_NE(frame, nullptr);
  SendOwnMessage(frame->m_hWnd, WM_GAME_ENTERED);
  PumpFor(200);
  CAdHistoryView* board = frame->ScoreBoard();
  ASSERT_EQ(board->Model().Rows().size(), 4u) << "a row for each seated player";
  EXPECT_EQ(board->GetCurrentTab(), CAdHistoryView::kScoreTab);

  // Two rounds through the real handler's result code.
  for (int round : {1, 2}) {
    TableResult result;
    std::memset(&result, 0, sizeof result);
    result.round = round;
    result.chairs = 4;
    for (auto& hand : result.cardsLeft)
      for (int& c : hand) c = -1;
    const int changes[kTableChairs] = {6 * round, -6 * round, 6 * round, -6 * round};
    for (int c = 0; c < kTableChairs; ++c) result.scoreChange[c] = changes[c];
    result.flags = 2;  // no automatic start: the result box comes
    app.GetNotifyHandler()->OnGameNotify(211080, reinterpret_cast<const BYTE*>(&result), sizeof result);
    PumpFor(100);
  }
  EXPECT_EQ(board->Model().ColumnTitles()[2], "第2局");
  EXPECT_EQ(board->ScoreList().GetItemCount(), 4);
  EXPECT_EQ(std::string(board->ScoreList().GetItemText(board->Model().FindRow(2000), 1)), "18");
  SaveShot(frame->m_hWnd, "main_frame_scores_tab.png");

  // The tab strip: a move over tab 0's polygon shows it; over the current tab changes nothing.
  const std::vector<int>& widths = board->TabWidths();
  ASSERT_EQ(widths.size(), 2u);
  const int h = board->TabStripHeight();
  board->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(h / 2 + widths[0] / 2, h / 2));
  EXPECT_EQ(board->GetCurrentTab(), CAdHistoryView::kWebTab);
  EXPECT_EQ(board->HoverSwitchesLeft(), 3) << "a switch to the page uses no hover switch";
  SaveShot(frame->m_hWnd, "main_frame_web_tab.png");
  board->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(h / 2 + widths[0] + h / 2 + widths[1] / 2, h / 2));
  EXPECT_EQ(board->GetCurrentTab(), CAdHistoryView::kScoreTab);
  EXPECT_EQ(board->HoverSwitchesLeft(), 2);
}

// 211011 (a player takes a seat) and 211010 (a player leaves it) between rounds: the score
// board gains and loses his row; a leave that names another table or chair than the record's
// changes nothing, and neither notice changes a table whose clock runs.
TEST_F(MainFrameTest, PlayersSeatedAndGoneReachTheScoreBoardBetweenRoundsOnly) {
  CMainFrame* frame = MakeFrame(kScreens[0]);
  ASSERT_NE(frame, nullptr);
  SendOwnMessage(frame->m_hWnd, WM_GAME_ENTERED);
  PumpFor(200);
  CAdHistoryView* board = frame->ScoreBoard();
  ASSERT_GE(board->Model().FindRow(2003), 0);
  const auto leave = [&](int userId, int chair, int tableNo) {
    const std::vector<unsigned char> body = BodyBytes(32).Word(0, userId).Word(4, chair).Word(28, tableNo).Get();
    app.GetNotifyHandler()->OnGameNotify(211010, body.data(), static_cast<int>(body.size()));
  };
  const auto enter = [&](int userId, int chair, const char* name) {
    UserInfo info{};
    info.userId = userId;
    info.chair = chair;
    std::strcpy(info.name, name);
    std::vector<unsigned char> body(136, 0);
    std::memcpy(body.data(), &info, std::min(sizeof info, body.size()));
    app.GetNotifyHandler()->OnGameNotify(211011, body.data(), static_cast<int>(body.size()));
  };

  leave(2003, 3, 5);
  leave(2003, 2, 0);
  EXPECT_GE(board->Model().FindRow(2003), 0) << "another table or chair than the record's";
  EXPECT_EQ(app.GetSeatRecord(3)->userId, 2003);

  frame->TablePane()->StartClock();
  leave(2003, 3, 0);
  enter(3003, 3, "新来的");
  EXPECT_GE(board->Model().FindRow(2003), 0) << "a round runs: nothing changes";
  EXPECT_LT(board->Model().FindRow(3003), 0);
  frame->TablePane()->StopClock();

  leave(2003, 3, 0);
  EXPECT_LT(board->Model().FindRow(2003), 0) << "his row goes";
  EXPECT_EQ(app.GetSeatRecord(3)->userId, 0);
  enter(3003, 3, "新来的");
  EXPECT_GE(board->Model().FindRow(3003), 0) << "the new player's row";
  EXPECT_STREQ(app.GetSeatRecord(3)->name, "新来的");
}

// The operate pane's buttons run the frame's commands. While a button is disabled its command,
// whether it reaches the pane as the button's click or the frame as a menu command, opens
// nothing and does not close the frame; enabled, the click opens the settings again.
TEST_F(MainFrameTest, AnOperateCommandActsOnlyWhileItsButtonIsLive) {
  CMainFrame* frame = MakeFrame(kScreens[0]);
  ASSERT_NE(frame, nullptr);
  const HWND pane = frame->OperatePane()->m_hWnd;
  int opened = 0;
  const auto click = [&](int id) {
    const HWND button = ::GetDlgItem(pane, id);
    ::SendMessageA(pane, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  };
  // Every settings dialog that opens is counted and closed; its command returns once it is gone.
  std::function<void(HWND)> closeIt = [&](HWND dialog) {
    ++opened;
    ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    WhenADialogIsUp(closeIt);
  };
  WhenADialogIsUp(closeIt);
  for (int id : {IDC_OPERATE_SETTINGS, IDC_OPERATE_EXIT}) {
    ::EnableWindow(::GetDlgItem(pane, id), FALSE);
    click(id);
    frame->SendMessage(WM_COMMAND, static_cast<WPARAM>(id));
  }
  EXPECT_EQ(opened, 0);
  ASSERT_TRUE(::IsWindow(frame->m_hWnd)) << "the frame stays";
  ::EnableWindow(::GetDlgItem(pane, IDC_OPERATE_SETTINGS), TRUE);
  click(IDC_OPERATE_SETTINGS);
  EXPECT_EQ(opened, 1);
  g_onDialog = nullptr;  // it holds this test's locals
}

TEST_F(MainFrameTest, SettingsAreTakenOnOkAndWrittenAtExit) {
  CMainFrame* frame = MakeFrame(kScreens[0]);
  ASSERT_NE(frame, nullptr);
  app.Settings() = GameSettings{};
  app.Settings().BankerColor = 16512;
  HWND window = frame->m_hWnd;
  WhenADialogIsUp([window](HWND dialog) {
    for (int id : {IDC_SET_SILENCE, IDC_SET_REJECT_SEE_CARDS}) ::SendMessageA(::GetDlgItem(dialog, id), BM_CLICK, 0, 0);
    SaveShot(window, "main_frame_settings.png");
    ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  frame->SendMessage(WM_COMMAND, IDC_OPERATE_SETTINGS);
  EXPECT_EQ(app.Settings().Silence, 1);
  EXPECT_EQ(app.Settings().RejectKanPaiAsk, 1);
  EXPECT_EQ(app.Settings().SelectSame, 0);

  WhenADialogIsUp([](HWND dialog) {
    ::SendMessageA(::GetDlgItem(dialog, IDC_SET_SELECT_SAME), BM_CLICK, 0, 0);
    ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  frame->SendMessage(WM_COMMAND, IDC_OPERATE_SETTINGS);
  EXPECT_EQ(app.Settings().SelectSame, 0) << "cancelled";

  const std::string ini = ExeFolder() + "frame-settings-test.ini";
  ::DeleteFileA(ini.c_str());
  app.SettingsStore().WriteGameSettings(ini.c_str());
  EXPECT_EQ(::GetPrivateProfileIntA("GAMESET", "Silence", -1, ini.c_str()), 1);
  EXPECT_EQ(::GetPrivateProfileIntA("GAMESET", "RejectKanPaiAsk", -1, ini.c_str()), 1);
  EXPECT_EQ(::GetPrivateProfileIntA("GAMESET", "SelectSame", -1, ini.c_str()), 0);
  EXPECT_EQ(::GetPrivateProfileIntA("GAMESET", "SilenceForPass", -1, ini.c_str()), 0);
  ::DeleteFileA(ini.c_str());
}

TEST_F(MainFrameTest, DetailsOfTheHallsRecordBesideThePlayerList) {
  CMainFrame* frame = MakeFrame(kScreens[0]);
  ASSERT_NE(frame, nullptr);
  UserRecord seven = MakeUser(7, 2, 1, "旁观七");  // a watcher of chair 2
  seven.wins = 3;
  seven.losses = 1;
  frame->ShowUserDetails(seven);
  CUserInfoDlg* details = frame->DetailsDialog();
  ASSERT_NE(details, nullptr);
  EXPECT_TRUE(details->IsWindowVisible());
  EXPECT_EQ(ItemText(details->m_hWnd, IDC_INFO_NAME), "旁观七");
  EXPECT_EQ(ItemText(details->m_hWnd, IDC_INFO_WATCHING), "西家") << "the player at the watched chair";
  EXPECT_EQ(ItemText(details->m_hWnd, IDC_INFO_WIN_RATE), "75.00%");
  // A watched player whose name fills its 32 bytes is named whole.
  const std::string full = "十六个字的名字正好填满三十二字节";
  std::memcpy(app.GetSeatRecord(2)->name, full.data(), sizeof seven.name);
  frame->ShowUserDetails(seven);
  EXPECT_EQ(ItemText(details->m_hWnd, IDC_INFO_WATCHING), full);
  const CRect placed = WindowRectOf(details);
  EXPECT_EQ(placed.right, WindowRectOf(frame->PlayerPane()).left - 5);
  EXPECT_EQ(placed.top, WindowRectOf(frame->TablePane()).top);
  SaveShot(frame->m_hWnd, "main_frame_details.png");
  // A word the frame did not issue is dropped, sent from another thread or from its own.
  UserRecord other = MakeUser(8, 0);
  HWND window = frame->m_hWnd;
  std::thread([&] { ::SendMessageTimeoutA(window, WM_SHOW_USER_INFO, reinterpret_cast<WPARAM>(&other), 0, SMTO_NORMAL, 3000, nullptr); }).join();
  frame->SendMessage(WM_SHOW_USER_INFO, reinterpret_cast<WPARAM>(&other));
  frame->SendMessage(WM_SHOW_USER_INFO, 16);
  EXPECT_EQ(details->GetUser().userId, 7);
}

// The hall answers a details question with WM_COPYDATA id 7 sent from its own process; the
// record passed on inside that send opens the dialog.
TEST_F(MainFrameTest, TheHallsDetailsAnswerSentFromElsewhereOpensTheDialog) {
  CMainFrame* frame = MakeFrame(kScreens[0]);
  ASSERT_NE(frame, nullptr);
  UserRecord nine = MakeUser(9, 1, 0, "玩家九");
  nine.wins = 1;
  nine.losses = 3;
  const std::vector<BYTE> sent = EncipherHallData(&nine, sizeof nine, app.GetSharedSettings().hallKey);
  COPYDATASTRUCT data = {CDS_USER_DETAILS, static_cast<DWORD>(sent.size()), const_cast<BYTE*>(sent.data())};
  const HWND window = frame->m_hWnd, from = hall.m_hWnd;
  std::thread hallThread([&] {
    ::SendMessageTimeoutA(window, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&data),
                          SMTO_NORMAL, 5000, nullptr);
  });
  PumpUntil([&] { return frame->DetailsDialog() && frame->DetailsDialog()->IsWindowVisible(); }, 5000);
  hallThread.join();
  CUserInfoDlg* details = frame->DetailsDialog();
  ASSERT_NE(details, nullptr) << "the dialog opens";
  EXPECT_TRUE(details->IsWindowVisible());
  EXPECT_EQ(details->GetUser().userId, 9);
  EXPECT_EQ(ItemText(details->m_hWnd, IDC_INFO_NAME), "玩家九");
  EXPECT_EQ(ItemText(details->m_hWnd, IDC_INFO_WIN_RATE), "25.00%");
}

struct LeaveCase {
  const char* what;
  int options1, options2;  // room option words
  int requestsMade;
  const char* expectedText;  // the box's or the dialog's text
  int button;
  BOOL leaves;
};

TEST_F(MainFrameTest, LeavingARunningGame) {
  const LeaveCase cases[] = {
      {"the exit request, which keeps the frame", 0, 0, 0, "请求退出(2)", IDCANCEL, FALSE},
      {"asked twice already: the penalty question", 0, 0, 2, "游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？", IDOK,
       TRUE},
      {"the penalty question cancelled", 0, 0, 2, "游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？", IDCANCEL,
       FALSE},
      {"an auto-start room", 0, 0x2, 0, "游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？", IDOK, TRUE},
      {"leaving forbidden", 0x4000, 0x2, 0, "生命不息，战斗不止，请继续游戏。\r\n(如果有玩家长时间不活动，请您等待2分钟后再退出)",
       IDOK, FALSE},
  };
  CMainFrame* frame = MakeFrame(kScreens[0]);
  ASSERT_NE(frame, nullptr);
  for (const LeaveCase& c : cases) {
    app.GetRoomInfo().options1 = c.options1;
    app.GetRoomInfo().options2 = c.options2;
    ASSERT_EQ(app.IsAutoStartRoom() != FALSE, (c.options2 & 0x2) != 0) << c.what << ": the auto-start bit";
    app.GetTableState().Info().extraTotals[1] = c.requestsMade;
    std::string seen;
    WhenADialogIsUp([&](HWND dialog) {
      seen = ItemText(dialog, IDC_EXIT_ASK) + ItemText(dialog, IDC_MSGBOX_TEXT);
      if (&c == &cases[0]) SaveShot(frame->m_hWnd, "main_frame_exit_request.png");
      ::PostMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(c.button), 0);
    });
    EXPECT_EQ(frame->ConfirmExit(), c.leaves) << c.what;
    EXPECT_EQ(seen, c.expectedText) << c.what;
  }
}

// The user's clock that runs out while he is asked about leaving (the exit-request dialog, modal
// on the frame) plays for him and switches the automatic play on as it does at any other time.
TEST_F(MainFrameTest, AClockThatRunsOutWhileTheExitRequestIsOpenSwitchesOnAutomaticPlay) {
  CMainFrame* frame = MakeFrame(kScreens[0]);
  ASSERT_NE(frame, nullptr);
  CTableView& table = *frame->TablePane();
  CTableState& state = app.GetTableState();
  state.SetStatus(TS_TURN_LEAD);
  state.Info().activeSeat = app.GetChair();
  CSeatPainter& painter = table.SeatPainter();
  painter.StartClock(kOwnSeat, 1);  // he leads, with no card to play: nothing goes to the server
  painter.SetTurnClock(TRUE);
  table.StartClock();
  bool onInTheDialog = false;
  WhenADialogIsUp([&](HWND) {
    // The last second goes by while the dialog's own loop runs.
    ::PostMessageA(table.m_hWnd, WM_TIMER, kClockTimerId, 0);
    WhenADialogIsUp([&](HWND still) {
      onInTheDialog = painter.IsAutoPlay() != FALSE;
      ::PostMessageA(still, WM_COMMAND, IDCANCEL, 0);
    });
  });
  EXPECT_FALSE(frame->ConfirmExit()) << "the exit request keeps the frame";
  EXPECT_EQ(painter.GetCountdown(), 0);
  EXPECT_TRUE(onInTheDialog);
  EXPECT_TRUE(painter.IsAutoPlay());
}

// 0x00BE from another thread (standing for another program), posted or sent, while the hall
// window exists: the frame goes without a question and the hall gets the status report.
void LeavesUnasked(CMainFrame* frame, const CHallProbe& hall, bool posted) {
  ASSERT_NE(frame, nullptr);
  HWND window = frame->m_hWnd;
  std::thread sender([window, posted] {
    if (posted) ::PostMessageA(window, WM_LEAVE_NOW, 0, 0);
    else ::SendMessageTimeoutA(window, WM_LEAVE_NOW, 0, 0, SMTO_NORMAL, 5000, nullptr);
  });
  PumpUntil([&] { return !::IsWindow(window); }, 5000);
  sender.join();
  EXPECT_FALSE(::IsWindow(window)) << "the frame goes";
  EXPECT_FALSE(hall.messages.empty()) << "the status report went to the hall";
}

TEST_F(MainFrameTest, LeaveNowPostedFromElsewhereWhileTheHallWindowExists) {
  LeavesUnasked(MakeFrame(kScreens[0]), hall, true);
  app.m_pMainWnd = nullptr;
}

TEST_F(MainFrameTest, LeaveNowSentFromElsewhereWhileTheHallWindowExists) {
  LeavesUnasked(MakeFrame(kScreens[0]), hall, false);
  app.m_pMainWnd = nullptr;
}

TEST_F(MainFrameTest, ShortAndMalformedGameNotificationsChangeNothing) {
  CMainFrame* frame = MakeFrame(kScreens[0]);
  ASSERT_NE(frame, nullptr);
  SendOwnMessage(frame->m_hWnd, WM_GAME_ENTERED);
  PumpFor(100);
  const TableInfo before = app.GetTableState().Info();
  const int rows = frame->ScoreBoard()->ScoreList().GetItemCount();
  const DWORD codes[] = {201160, 211040, 211080, 211090, 211400, 221050, 221160, 221165, 221168, 221170,
                         221175, 221200, 223100, 400006, 400007, 401000, 401001, 401002};
  const std::vector<unsigned char> zeros(4, 0);
  for (DWORD code : codes) app.GetNotifyHandler()->OnGameNotify(code, zeros.data(), static_cast<int>(zeros.size()));
  // Bodies long enough but naming chair 9.
  app.GetNotifyHandler()->OnGameNotify(201160, BodyBytes(16).Word(12, 9).Get().data(), 16);
  app.GetNotifyHandler()->OnGameNotify(223100, BodyBytes(16).Word(4, 9).Get().data(), 16);
  app.GetNotifyHandler()->OnGameNotify(221168, BodyBytes(12).Word(0, 9).Get().data(), 12);
  PumpFor(100);
  EXPECT_EQ(std::memcmp(&before, &app.GetTableState().Info(), sizeof before), 0);
  EXPECT_EQ(frame->ScoreBoard()->ScoreList().GetItemCount(), rows);
  EXPECT_TRUE(::IsWindow(frame->m_hWnd));
  EXPECT_EQ(app.GetLastAdvertUrl()[0], '\0');

  // A good one goes through to the table view: the seat's plate shows ready.
  app.GetNotifyHandler()->OnGameNotify(201160, BodyBytes(16).Word(0, 2000).Word(12, 0).Get().data(), 16);
  EXPECT_TRUE(frame->TablePane()->IsShowingReadyPictures());
}

// Two players at one table of the stand-in server: the frame's user (1001, chair 1) and a
// second client of this test (1000, chair 0); the server's bots take chairs 2 and 3.
class ExitBetweenClientsTest : public MainFrameTest {
 protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    ASSERT_TRUE(AfxSocketInit());
    ASSERT_TRUE(RegisterSocketWindowClass());
    std::string error;
    ASSERT_TRUE(server.Start({"--bots", "2,3", "--seed", "42"}, &error)) << error;
  }
  void TearDown() override {
    app.Connection().Disconnect();
    other.Disconnect();
    MainFrameTest::TearDown();
  }
  RequestIdentity Other() {
    RequestIdentity who;
    who.userId = 1000;
    who.roomId = 7;
    who.tableNo = 0;
    who.chair = 0;
    char id[kMachineIdSize];
    GetProcessMachineId(id);
    std::memcpy(who.machineId, id, sizeof who.machineId);
    return who;
  }
  DWORD Ask(CGameConnection& connection, DWORD code, const std::vector<BYTE>& body, BOOL needReply = TRUE) {
    CString text;
    int length = static_cast<int>(body.size());
    DWORD replyCode = 0;
    BYTE* reply = nullptr;
    connection.SendRequest(text, code, length, body.data(), replyCode, reply, needReply);
    CGameConnection::FreeReplyData(reply);
    return replyCode;
  }
  // The frame's user connects and enters; the other client enters as chair 0.
  bool Enter(CMainFrame* frame) {
    HandOverValues values = app.HandOver();
    values.serverPort = server.Port();
    std::strcpy(values.serverHost, "127.0.0.1");
    app.SetHandOver(values);
    CConnection& mine = app.Connection();
    mine.InitCodec();
    mine.SetNotifyThread(::GetCurrentThreadId());
    int kind = 0;
    CString text;
    if (!mine.Connect("", "127.0.0.1", server.Port(), kind)) return Failed("connect");
    if (!mine.EnterGame(text)) return Failed(std::string("enter: ") + static_cast<const char*>(text));
    other.InitCodec();
    other.SetNotifyThread(receiver.ThreadId());
    if (!other.Connect("", "127.0.0.1", server.Port(), kind)) return Failed("the other's connect");
    const RequestIdentity who = Other();
    UserRecord own = MakeUser(who.userId, who.chair, 0, "东家");
    UserInfo info{};
    CGameApp::UserRecordToInfo(&info, &own);
    const DWORD entered = Ask(other, REQ_EnterGame, BuildEnterGameBody(MakeEnterGameInfo(who, own, 0, 0), info, false));
    if (entered != 200500u) return Failed("the other's enter: " + std::to_string(entered));
    SendOwnMessage(frame->m_hWnd, WM_GAME_ENTERED);
    return true;
  }
  static bool Failed(const std::string& what) {
    ADD_FAILURE() << what;
    return false;
  }
  // Runs the thread's messages; the frame's connection's posts go to the frame as the comm
  // thread forwards them.
  bool Pump(const std::function<bool()>& done, DWORD timeoutMs) {
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    while (!done()) {
      if (::GetTickCount64() > deadline) return false;
      MSG msg;
      while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!msg.hwnd && msg.message == WM_NET_MESSAGE && app.m_pMainWnd) {
          app.m_pMainWnd->SendMessage(WM_NET_MESSAGE, msg.wParam, msg.lParam);
          continue;
        }
        if (!AfxPreTranslateMessage(&msg)) {
          ::TranslateMessage(&msg);
          ::DispatchMessageA(&msg);
        }
      }
      ::Sleep(5);
    }
    return true;
  }

  CStandInServer server;
  CGameConnection other;
  CNetReceiver receiver;
};

BOOL CALLBACK FindReplyPopup(HWND window, LPARAM found) {
  if (::IsWindowVisible(window) && ::GetDlgItem(window, IDC_EXIT_REPLY_AGREE)) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

TEST_F(ExitBetweenClientsTest, ARequestToLeaveIsShownAnsweredAndAskedBack) {
  CMainFrame* frame = MakeFrame(kScreens[0]);
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(Enter(frame));

  // The other player asks to leave: the frame's user sees the popup with his reason and agrees.
  Ask(other, 400006, BuildAskExitBody(Other(), "家里有事"), FALSE);
  HWND popup = nullptr;
  ASSERT_TRUE(Pump([&] {
    ::EnumThreadWindows(::GetCurrentThreadId(), FindReplyPopup, reinterpret_cast<LPARAM>(&popup));
    return popup != nullptr;
  }, 10000)) << "the exit-reply popup";
  EXPECT_EQ(ItemText(popup, IDC_EXIT_REPLY_REASON), "家里有事");
  Pump([] { return false; }, 600);
  SaveShot(frame->m_hWnd, "main_frame_exit_reply.png");
  ::SendMessageA(popup, WM_COMMAND, MAKEWPARAM(IDC_EXIT_REPLY_AGREE, STN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(popup, IDC_EXIT_REPLY_AGREE)));
  ASSERT_TRUE(Pump([&] { return receiver.Count(400007) > 0; }, 10000)) << "the answer reached the other player";
  const ReceivedMessage answer = receiver.Messages().back();
  ASSERT_GE(answer.data.size(), 21u);
  int answerer = 0, requester = 0;
  std::memcpy(&answerer, answer.data.data(), 4);
  std::memcpy(&requester, answer.data.data() + 16, 4);
  EXPECT_EQ(answerer, 1001);
  EXPECT_EQ(requester, 1000);
  EXPECT_EQ(answer.data[20], 1) << "agreed";

  // The frame's user asks back through the exit-request dialog: the other player hears it.
  WhenADialogIsUp([](HWND dialog) {
    ::SetDlgItemTextA(dialog, IDC_EXIT_REASON, "马上回来");
    ::SendMessageA(::GetDlgItem(dialog, IDC_EXIT_ASK), BM_CLICK, 0, 0);
  });
  EXPECT_FALSE(frame->ConfirmExit()) << "the request never lets the frame go";
  EXPECT_EQ(app.ExitRequestsMade(), 1);
  ASSERT_TRUE(Pump([&] { return receiver.Count(400006) > 0; }, 10000));
  const ReceivedMessage ask = receiver.Messages().back();
  ASSERT_GE(ask.data.size(), 80u);
  int asker = 0;
  std::memcpy(&asker, ask.data.data(), 4);
  EXPECT_EQ(asker, 1001);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ask.data.data() + 16)), "马上回来");
}

TEST_F(ExitBetweenClientsTest, SeeCardsAnswersToggleThePermissionAndGoToTheServer) {
  CMainFrame* frame = MakeFrame(kScreens[0]);
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(Enter(frame));
  CPlayerView* players = frame->PlayerPane();
  // Another program's answers, sent or posted, grant nothing and leave nothing for the server.
  for (UINT message : {WM_SEE_CARDS_ANSWER, WM_EXIT_ANSWER}) {
    players->SendMessage(message, 1000, 1);
    players->PostMessage(message, 1000, 1);
  }
  Pump([] { return false; }, 200);
  EXPECT_FALSE(players->IsSeeCardsAllowed(1000));
  for (int allow : {1, 0}) {
    SendOwnMessage(players->m_hWnd, WM_SEE_CARDS_ANSWER, 1000, allow);
    EXPECT_EQ(players->IsSeeCardsAllowed(1000) != FALSE, allow == 1) << allow;
  }
  int sent = 0;
  Pump([&] {
    sent = 0;
    for (const std::string& line : server.LogLinesStarting("msg client=1 "))
      if (line.find("code=221052") != std::string::npos) ++sent;
    return sent == 2;
  }, 5000);
  EXPECT_EQ(sent, 2) << "each answer went to the server, and no other";
  for (const std::string& line : server.LogLinesStarting("msg client=1 "))
    EXPECT_EQ(line.find("code=400007"), std::string::npos) << "no exit answer for a question never asked";
}

// The hall posts 0x00BE and closes before the frame takes it: the frame leaves all the same,
// with the game-running question and then the leave report; the gone hall gets no status report.
TEST_F(ExitBetweenClientsTest, LeaveNowFromAHallThatThenClosesStillReportsTheLeave) {
  CMainFrame* frame = MakeFrame(kScreens[0]);
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(Enter(frame));
  const HWND window = frame->m_hWnd;
  std::thread([window] { ::PostMessageA(window, WM_LEAVE_NOW, 0, 0); }).join();
  const size_t toTheHall = hall.messages.size();
  hall.DestroyWindow();
  ASSERT_FALSE(::IsWindow(app.GetHallWnd()));
  EXPECT_TRUE(Pump([&] { return !::IsWindow(window); }, 10000)) << "the frame goes";
  std::vector<std::string> codes;
  Pump([&] {
    codes.clear();
    for (const std::string& line : server.LogLinesStarting("msg client=1 "))
      for (const char* code : {"201130", "201120", "201125"})
        if (LogField(line, "code") == code) codes.push_back(code);
    return codes.size() >= 2;
  }, 5000);
  EXPECT_EQ(codes, (std::vector<std::string>{"201130", "201120"}));
  EXPECT_EQ(hall.messages.size(), toTheHall) << "nothing went to the gone hall";
  app.m_pMainWnd = nullptr;
}

}  // namespace
