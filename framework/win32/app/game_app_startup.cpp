// CGameApp's start-up, hand-over, shutdown and restart: InitInstance's steps, connecting with
// the wait dialog, the hall's window and status report, the comm thread, the release at exit,
// and the programs it starts (itself again, the hall).
#include "netlib/win32/connection/net_connection.h"  // first: it brings Winsock in before <windows.h>

#include "framework/win32/app/game_app.h"
#include "framework/win32/app/startup_phases.h"

#include "framework/win32/comm/comm_thread.h"
#include "framework/win32/connection/game_connection.h"
#include "framework/win32/skin/game_skin_manager.h"
#include "framework/win32/util/hall_paths.h"
#include "framework/win32/views/game_table_view.h"
#include "framework/app/hand_over_text.h"
#include "framework/win32/test_seams.h"
#include "netlib/win32/system/log_file_win32.h"
#include "netlib/win32/connection/socket_window.h"
#include "netlib/core/drop_log.h"
#include "netlib/core/text_log.h"
#include "platform/classlib/cl_async_socket.h"
#include "ui/rich_edit2_loader.h"

#include <vector>

namespace {
constexpr int kLogFlags = 0xA001D;
constexpr char kConnecting[] = "正在连接游戏服务器......";
constexpr char kServerUnreachable[] = "无法连接游戏服务器，请稍后再试。";
constexpr char kProxyUnreachable[] = "无法连接代理服务器【%s】，请检查设置是否正确。";
constexpr char kStartFromHall[] = "该程序必须从游戏大厅中启动,是否启动游戏大厅？";
constexpr char kSocketsFailed[] = "Windows通信端口初始化失败。";
constexpr char kCommThreadFailed[] = "通讯线程创建失败。";

DWORD g_failurePauseMs = 3000;

// Starts a program with a command line of its own; the program is named apart from the command
// line, so that nothing in the line can choose another program.
BOOL StartProgram(const CString& program, const std::string& commandLine, WORD show) {
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = show;
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessA(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    LogPrintf("cannot start %.260s (error %lu)", static_cast<const char*>(program), ::GetLastError());
    return FALSE;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return TRUE;
}

CString OwnProgram() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, sizeof path);
  return path;
}
}  // namespace

void SetStartupFailurePauseForTesting(DWORD milliseconds) { g_failurePauseMs = milliseconds ? milliseconds : 3000; }

BOOL CGameApp::InitInstance() {
  LogInitWithFile("Game", kLogFlags);
  // The window messages that the class library refuses go into the log as the network's do.
  AfxSetMessageDropSink([](const char* reason) { LogDrop(reason); });
  // The skin first, so that every later box is skinned (its result does not matter).
  if (CGameSkinManager* skins = GetSkinManager()) {
    // The skin's choice lives in the game's ini file, the one the wait dialog reads it from.
    skins->SetProgramPaths(GetExeDir(), GetGameIniPath());
    skins->LoadSkin();
  }
  NoteStartupPhase("skin");
  if (!ParseHandOverLine(::GetCommandLineA())) return FALSE;
  AfxEnableControlContainer();
  Enable3dControls();
  RegisterSocketWindowClass();
  if (!AfxSocketInit()) {
    AfxMessageBox(kSocketsFailed, MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  EnsureRichEdit2();
  NoteStartupPhase("sockets and rich edit");
  if (!StartCommThread()) {
    AfxMessageBox(kCommThreadFailed, MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  NoteStartupPhase("comm thread");
  const BOOL connected = ConnectToServer();
  NoteStartupPhase("connected");
  return connected;
}

BOOL CGameApp::ParseHandOverLine(const char* commandLine) {
  HandOverParse parse;
  if (!ParseHandOver(commandLine ? commandLine : "", m_defaultPort, parse)) {
    LogPrintf("hand-over with %d fields: not started by the hall", parse.fieldCount);
    if (AfxMessageBox(kStartFromHall, MB_YESNO | MB_ICONINFORMATION) == IDYES) LaunchHall();
    return FALSE;
  }
  m_handOver = parse.values;
  RoomInfo& room = GetRoomInfo();
  room.options1 = parse.room.options1;
  room.options2 = parse.room.options2;
  room.handOver15 = parse.room.field15;
  return TRUE;
}

BOOL CGameApp::ConnectToServer() {
  ShowWait(kConnecting, TRUE);
  CString failure = kServerUnreachable;
  if (CGameConnection* connection = GetConnection()) {
    connection->ReadProxySettings(GetHallIniPath());
    connection->InitCodec();
    connection->SetNotifyThread(GetCommThreadId());
    int errorKind = 0;
    if (connection->Connect("", GetServerHost(), GetServerPort(), errorKind)) {
      CString text;
      if (connection->CheckVersion(text, m_requiredMajor, m_requiredMinor)) {
        ShowWait(nullptr, FALSE);
        return TRUE;
      }
      failure = text;
    } else if (errorKind == 1) {
      failure.Format(kProxyUnreachable, static_cast<const char*>(connection->GetProxyHost()));
    }
  }
  LogPrintf("start-up failed: %s", static_cast<const char*>(failure));
  // The comm thread shows the reason meanwhile.
  ShowWait(failure, TRUE);
  ::Sleep(g_failurePauseMs);
  ReportStatus(nullptr);
  return FALSE;
}

void CGameApp::AnnounceMainWindow(HWND mainWindow) {
  PostCommTarget(mainWindow);
  if (::IsWindow(GetHallWnd()) && !TellHallGameWindow(mainWindow))
    LogPrintf("the hall did not take the main window (error %lu)", ::GetLastError());
  NoteStartupPhase("hall told (0x9105)");
  LogStartupPhases();
}

void CGameApp::ReportStatus(HWND mainWindow) {
  // A client that restarts itself stays at the table: the hall hears nothing of the end.
  if (m_relaunchOnExit) return;
  if (::IsWindow(GetHallWnd()) && !SendStatusReport(mainWindow))
    LogPrintf("the hall did not take the status report (error %lu)", ::GetLastError());
}

BOOL CGameApp::StartCommThread() {
  const BOOL started = ::StartCommThread(this);
  s_pCommThread = GetCommThread();
  return started;
}

void CGameApp::StopCommThread() {
  ::StopCommThread();
  s_pCommThread = nullptr;
}

void CGameApp::CloseConnection() {
  if (CGameConnection* connection = GetConnection()) connection->Disconnect();
}

int CGameApp::ExitInstance() {
  // The network thread and the comm thread write to the log: both end before the log does.
  CloseConnection();
  StopCommThread();
  if (CGameSkinManager* skins = GetSkinManager()) skins->UnloadSkin();
  AfxSetMessageDropSink(nullptr);
  try {
    FlushAllDrops();
    LogTerm();
  } catch (...) {
  }
  UnregisterSocketWindowClass();
  return CWinApp::ExitInstance();
}

BOOL CGameApp::RelaunchWithHandOver() {
  m_handOver.watcher = 0;
  m_handOver.relaunched = 1;
  const RoomInfo& room = GetRoomInfo();
  const HandOverRoomWords words = {room.options1, room.options2, room.handOver15};
  return StartProgram(OwnProgram(), FormatRelaunchHandOver(m_handOver, words), SW_SHOWMAXIMIZED);
}

BOOL CGameApp::RelaunchWithArgs(const char* args) {
  m_handOver.watcher = 0;
  m_handOver.relaunched = 1;
  const CString program = OwnProgram();
  return StartProgram(program, "\"" + program.str() + "\" " + (args ? args : ""), SW_SHOWMAXIMIZED);
}

BOOL CGameApp::LaunchHall() {
  const CString hall = GetHallExePath();
  if (hall.IsEmpty()) {
    LogPrintf("the hall's program is not known: not started");
    return FALSE;
  }
  return StartProgram(hall, "", SW_SHOWNORMAL);
}

BOOL CGameApp::ReportLeave() {
  CGameConnection* connection = GetConnection();
  const BOOL reported = connection && connection->ReportLeave(GetUserId(), GetChair());
  if (CGameTableView* table = GetTablePane()) table->ResetTable();
  CloseConnection();
  return reported;
}

void CGameApp::ScanSoundPacks(CStringList& first, CStringList& second) {
  const CString folder = GetExeDir() + "Sound\\";
  WIN32_FIND_DATAA found;
  HANDLE find = ::FindFirstFileA(folder + "*.*", &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const CString name = found.cFileName;
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == "." || name == "..") continue;
    if (name[0] == '0') first.AddTail(name);
    else if (name[0] == '1') second.AddTail(name);
  } while (::FindNextFileA(find, &found));
  ::FindClose(find);
}
