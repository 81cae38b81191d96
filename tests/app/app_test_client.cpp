// The client of the start-up tests and the start-up benchmark: the framework's application with
// the game server connection, and a minimal frame in place of the game's: it takes the hall's
// snapshot and enters the game, relays nothing further, ends with the hall, and closes with the
// leave report and the status report. Seams for the tests come from the environment, which the
// hall passes on to the client it starts (and the client to itself when it restarts):
//   TRUD_TEST_SHARED_INI     folder of the hall's shared fenq.ini
//   TRUD_TEST_PAUSE_MS       the pause after a failed start-up (3000)
//   TRUD_TEST_TIMEOUT_UNIT   milliseconds per second of the request time-outs (1000)
//   TRUD_TEST_HALL_TIMEOUT   the time-out of the messages to the hall (5000)
//   TRUD_BENCH_READY_EVENT   an event to signal as soon as start-up has connected, and then end
//                            (the start-up benchmark)
//   TRUD_TEST_CLIENT_LOG     a file to which each start appends its command line
#include "netlib/win32/connection/net_connection.h"  // first: it brings Winsock in before <windows.h>

#include "framework/win32/comm/app_messages.h"
#include "framework/win32/comm/comm_thread.h"
#include "framework/win32/app/game_app.h"
#include "framework/win32/connection/game_connection.h"
#include "framework/win32/skin/game_skin_manager.h"
#include "framework/win32/util/hall_paths.h"
#include "framework/win32/test_seams.h"
#include "netlib/core/net_message_blocks.h"
#include "netlib/core/text_log.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr UINT WM_ENTER_GAME = 0x8616;
constexpr UINT WM_TEST_RELAUNCH = WM_APP + 50;  // the test's cue: restart with the hand-over
constexpr UINT_PTR kHallAliveTimer = 1;

std::string Env(const char* name) {
  char value[MAX_PATH] = {};
  const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
  return n > 0 && n < sizeof value ? std::string(value) : std::string();
}
DWORD EnvNumber(const char* name, DWORD fallback) {
  const std::string value = Env(name);
  return value.empty() ? fallback : static_cast<DWORD>(std::strtoul(value.c_str(), nullptr, 10));
}

class CTestFrame : public CWnd {
 public:
  BOOL Create() {
    return CreateEx(0, nullptr, "", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr);
  }

 protected:
  int OnCreate(LPCREATESTRUCT) {
    SetTimer(kHallAliveTimer, 1000);
    return 0;
  }
  void OnTimer(UINT_PTR id);
  LRESULT OnCopyData(WPARAM wParam, LPARAM lParam);
  LRESULT OnEnterGame(WPARAM, LPARAM);
  LRESULT OnNetMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnCloseMessage(WPARAM, LPARAM);
  LRESULT OnRelaunch(WPARAM, LPARAM);
  void PostNcDestroy() override { PostQuitMessage(0); }
  DECLARE_MESSAGE_MAP()
};

class CTestApp : public CGameApp {
 public:
  CTestApp() : CGameApp("trud", 21310, 3, 2) {}
  CGameConnection* GetConnection() override { return &m_connection; }
  CGameSkinManager* GetSkinManager() override { return &m_skins; }

  BOOL InitInstance() override {
    const std::string log = Env("TRUD_TEST_CLIENT_LOG");
    if (!log.empty()) {
      if (FILE* out = std::fopen(log.c_str(), "a")) {
        std::fprintf(out, "%lu %s\n", GetCurrentProcessId(), GetCommandLineA());
        std::fclose(out);
      }
    }
    const std::string shared = Env("TRUD_TEST_SHARED_INI");
    if (!shared.empty()) SetHallIniFolderForTesting(shared.c_str());
    SetStartupFailurePauseForTesting(EnvNumber("TRUD_TEST_PAUSE_MS", 0));
    SetHallSendTimeoutForTesting(EnvNumber("TRUD_TEST_HALL_TIMEOUT", 0));
    SetRequestTimeoutUnitForTesting(EnvNumber("TRUD_TEST_TIMEOUT_UNIT", 0));

    if (!CGameApp::InitInstance()) return FALSE;
    const std::string ready = Env("TRUD_BENCH_READY_EVENT");
    if (!ready.empty()) {
      if (HANDLE event = OpenEventA(EVENT_MODIFY_STATE, FALSE, ready.c_str())) {
        SetEvent(event);
        CloseHandle(event);
      }
      return FALSE;
    }
    if (!m_frame.Create()) return FALSE;
    m_pMainWnd = &m_frame;
    AnnounceMainWindow(m_frame.m_hWnd);
    m_frame.ShowWindow(SW_SHOWMAXIMIZED);
    m_frame.SetWindowText(GetWindowTitle());
    return TRUE;
  }

  CGameSkinManager m_skins;
  CGameConnection m_connection;
  CTestFrame m_frame;
};

CTestApp theApp;

BEGIN_MESSAGE_MAP(CTestFrame, CWnd)
  ON_WM_CREATE()
  ON_WM_TIMER()
  ON_MESSAGE(WM_COPYDATA, OnCopyData)
  ON_MESSAGE(WM_ENTER_GAME, OnEnterGame)
  ON_MESSAGE(WM_NET_MESSAGE, OnNetMessage)
  ON_MESSAGE(WM_CLOSE, OnCloseMessage)
  ON_MESSAGE(WM_TEST_RELAUNCH, OnRelaunch)
END_MESSAGE_MAP()

void CTestFrame::OnTimer(UINT_PTR id) {
  if (id == kHallAliveTimer && !::IsWindow(theApp.GetHallWnd())) {
    LogPrintf("test frame: the hall is gone");
    PostQuitMessage(0);
  }
}

LRESULT CTestFrame::OnCopyData(WPARAM, LPARAM lParam) {
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  std::vector<BYTE> payload;
  if (!data || data->dwData != CDS_ROOM_SNAPSHOT) return Default();
  if (!theApp.DecipherHallMessage(data, payload)) return Default();
  if (theApp.StoreRoomData(payload.data(), static_cast<int>(payload.size()))) PostMessage(WM_ENTER_GAME);
  return Default();
}

LRESULT CTestFrame::OnEnterGame(WPARAM, LPARAM) {
  CString text;
  if (!theApp.m_connection.EnterGame(text)) LogPrintf("test frame: EnterGame failed: %s", static_cast<const char*>(text));
  return 0;
}

LRESULT CTestFrame::OnNetMessage(WPARAM wParam, LPARAM lParam) {
  NetRouting* routing = nullptr;
  NetMessage* message = nullptr;
  if (!TakeNetBlocks(wParam, static_cast<std::uintptr_t>(lParam), &routing, &message)) return 0;
  const DWORD code = message->header.code;
  FreeNetBlocks(routing, message);
  if (code == NETMSG_CLOSED || code == NETMSG_ERROR) PostMessage(WM_CLOSE);
  return 0;
}

LRESULT CTestFrame::OnCloseMessage(WPARAM, LPARAM) {
  theApp.m_connection.ReportLeave(theApp.GetUserId(), theApp.GetChair());
  theApp.ReportStatus(m_hWnd);
  theApp.StopCommThread();
  DestroyWindow();
  return 0;
}

LRESULT CTestFrame::OnRelaunch(WPARAM, LPARAM) {
  theApp.SetRelaunchOnExit(TRUE);
  PostMessage(WM_CLOSE);
  return 0;
}
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
  return CWinApp::WinMain(instance, commandLine, show);
}
