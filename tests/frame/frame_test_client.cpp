// The client of the frame's end-to-end tests: the framework's application, its main window made
// by the single-document template as the game makes its own (CGameDoc, a frame derived from
// CGameFrameWnd, CGameView), with the framework's notification handler and stub panes that
// write what they are told to a file. Seams come from the environment, which the hall passes
// on to the client it starts:
//   TRUD_TEST_SHARED_INI      folder of the hall's shared fenq.ini
//   TRUD_TEST_TIMEOUT_UNIT    milliseconds per second of the request time-outs (1000)
//   TRUD_TEST_HALL_TIMEOUT    the time-out of the messages to the hall (5000)
//   TRUD_TEST_PANES_LOG       the file of the panes' lines ("game-entered", "notice <text>", ...)
//   TRUD_TEST_STATS_SECONDS   the statistics period (60)
//   TRUD_TEST_CLOCK           1: the table's turn clock starts once the game is entered
//   TRUD_TEST_NOTICE_TIMEOUT  connect and receive time-out of the notice downloads, ms (20000)
#include "netlib/win32/connection/net_connection.h"  // first: it brings Winsock in before <windows.h>

#include "framework/panes/frame_panes.h"
#include "framework/win32/app/game_app.h"
#include "framework/win32/connection/game_connection.h"
#include "framework/win32/frame/game_frame_wnd.h"
#include "framework/win32/frame/game_notify_handler.h"
#include "framework/win32/views/game_table_view.h"
#include "framework/win32/util/hall_paths.h"
#include "framework/win32/test_seams.h"
#include "framework/records/user_records.h"
#include "tests/frame/frame_test_client_ids.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Env(const char* name) {
  char value[MAX_PATH] = {};
  const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
  return n > 0 && n < sizeof value ? std::string(value) : std::string();
}
DWORD EnvNumber(const char* name, DWORD fallback) {
  const std::string value = Env(name);
  return value.empty() ? fallback : static_cast<DWORD>(std::strtoul(value.c_str(), nullptr, 10));
}

void PaneLine(const std::string& line) {
  const std::string path = Env("TRUD_TEST_PANES_LOG");
  if (path.empty()) return;
  if (FILE* out = std::fopen(path.c_str(), "ab")) {
    std::fprintf(out, "%s\n", line.c_str());
    std::fclose(out);
  }
}
std::string Id(const UserRecord* record) { return std::to_string(record ? record->userId : 0); }

class CLoggingChatPane : public CWnd, public GameChatPane {
 public:
  void ShowNotice(const char* text) override { PaneLine(std::string("notice ") + text); }
  void ShowWatcherEnter(UserRecord* r) override { PaneLine("watcher-enter " + Id(r)); }
  void ShowWatcherLeave(UserRecord* r) override { PaneLine("watcher-leave " + Id(r)); }
  void ShowUserSeated(UserRecord* r) override { PaneLine("seated " + Id(r)); }
  void ShowUserLeft(UserRecord* r) override { PaneLine("left " + Id(r)); }
  void ShowTableAssigned() override { PaneLine("assigned"); }
  void ShowPlayerChat(const ChatNotice& chat) override { PaneLine("chat " + chat.text); }
  void ShowChatRecord(const ServerMessageNotice& m) override { PaneLine("record " + m.text); }
  void ShowPlayerCall(const CallPlayerNotice& call) override { PaneLine("call " + std::to_string(call.calleeId)); }
};

class CLoggingPlayerPane : public GamePlayerPane {
 public:
  void AddUser(UserRecord* r) override { PaneLine("add " + Id(r)); }
  void RemoveUser(UserRecord* r) override {
    PaneLine("remove " + Id(r));
    *r = UserRecord{};
  }
  void UpdateUser(UserRecord* r) override { PaneLine("update " + Id(r)); }
  void DeleteUserRow(UserRecord* r) override { PaneLine("delete-row " + Id(r)); }
  void RefreshScores(const std::vector<ScoreRow>&) override { PaneLine("scores"); }
  void ReloadSeats() override { PaneLine("reload"); }
};

class CClientTableView : public CGameTableView {
  DECLARE_DYNCREATE(CClientTableView)

 public:
  CClientTableView() : CGameTableView(IDD_CLIENT_TABLE) {}
  void ResetTable() override {
    PaneLine("reset");
    StopClock();
  }
  void OnDraw(CDC* dc) override {
    if (CDC* back = PrepareBackBuffer(dc)) {
      CRect client;
      GetClientRect(&client);
      DrawBackground(back, &client);
      PresentBackBuffer(dc);
    }
  }
};
IMPLEMENT_DYNCREATE(CClientTableView, CGameTableView)

class CClientFrame : public CGameFrameWnd {
  DECLARE_DYNCREATE(CClientFrame)

 public:
  CGameTableView* GetTableView() override { return m_table; }
  GameChatPane* GetChatView() override { return &m_chat; }
  GamePlayerPane* GetPlayerView() override { return &m_players; }
  void StartStatsTimer() override { SetStatsTimer(static_cast<int>(EnvNumber("TRUD_TEST_STATS_SECONDS", 60))); }

 protected:
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext*) override {
    m_table = new CClientTableView;
    if (!m_table->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(), this, AFX_IDW_PANE_FIRST)) return FALSE;
    m_table->SetBackgroundColor(RGB(0, 64, 0));
    return TRUE;
  }
  // As the game's frame passes it on: the chat pane starts the first notice download.
  LRESULT OnGameEntered(WPARAM, LPARAM) {
    PaneLine("game-entered");
    if (EnvNumber("TRUD_TEST_CLOCK", 0) == 1) m_table->StartClock();
    StartNoticeDownload();
    return 0;
  }
  DECLARE_MESSAGE_MAP()

 private:
  CClientTableView* m_table = nullptr;
  CLoggingChatPane m_chat;
  CLoggingPlayerPane m_players;
};
IMPLEMENT_DYNCREATE(CClientFrame, CGameFrameWnd)
BEGIN_MESSAGE_MAP(CClientFrame, CGameFrameWnd)
  ON_MESSAGE(WM_GAME_ENTERED, OnGameEntered)
END_MESSAGE_MAP()

class CClientApp : public CGameApp {
 public:
  CClientApp() : CGameApp("trud", 21310, 3, 2) {}
  CGameConnection* GetConnection() override { return &m_connection; }
  CGameNotifyHandler* GetNotifyHandler() override { return &m_handler; }

  BOOL InitInstance() override {
    const std::string shared = Env("TRUD_TEST_SHARED_INI");
    if (!shared.empty()) SetHallIniFolderForTesting(shared.c_str());
    SetHallSendTimeoutForTesting(EnvNumber("TRUD_TEST_HALL_TIMEOUT", 0));
    SetRequestTimeoutUnitForTesting(EnvNumber("TRUD_TEST_TIMEOUT_UNIT", 0));
    const DWORD notice = EnvNumber("TRUD_TEST_NOTICE_TIMEOUT", 0);
    SetNoticeDownloadTimeoutsForTesting(notice, notice);
    if (!CGameApp::InitInstance()) return FALSE;
    // The main window as the game makes it: a new document only, never the command line's.
    AddDocTemplate(new CSingleDocTemplate(IDR_CLIENT_FRAME, RUNTIME_CLASS(CGameDoc), RUNTIME_CLASS(CClientFrame),
                                          RUNTIME_CLASS(CGameView)));
    CCommandLineInfo info;
    ParseCommandLine(info);
    info.m_nShellCommand = CCommandLineInfo::FileNew;
    m_nCmdShow = SW_SHOWMAXIMIZED;
    if (!ProcessShellCommand(info)) return FALSE;
    AnnounceMainWindow(m_pMainWnd->m_hWnd);
    m_pMainWnd->SetWindowText(GetWindowTitle());
    return TRUE;
  }

 private:
  CGameConnection m_connection;
  CGameNotifyHandler m_handler;
};

CClientApp theApp;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
  return CWinApp::WinMain(instance, commandLine, show);
}
