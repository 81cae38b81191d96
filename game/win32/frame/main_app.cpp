/*
 * Starts and ends the game client and answers the framework's and the panes' questions about it.
 * Start-up runs in a fixed order: settings are read, the framework starts, then the document
 * template makes the frame and its panes. Afterwards the connection, the notification handler and
 * the panes all work on the one m_tableState held here. Functions that need a pane look it up
 * through the frame on each call and give a neutral result while it does not exist.
 */
#include "game/win32/frame/main_app.h"

#include "framework/win32/app/startup_phases.h"
#include "framework/win32/frame/game_frame_wnd.h"
#include "game/win32/panes/chat_view.h"
#include "game/win32/frame/main_frame.h"
#include "game/win32/app/player_control.h"
#include "game/win32/app/timed_box.h"
#include "netlib/core/text_log.h"
#include "resources/resource_ids.h"

IMPLEMENT_DYNAMIC(CMainApp, CGameApp)

CMainApp* MainApp() { return dynamic_cast<CMainApp*>(AfxGetApp()); }

namespace {
constexpr int kDefaultPort = 21310;
constexpr int kVersionMajor = 3;
constexpr int kVersionMinor = 2;
}  // namespace

// Members are built in the order of their declaration, so m_tableState does not exist yet when
// m_notifyHandler receives the application: the handler's constructor may keep the reference but
// must not use the table state.
CMainApp::CMainApp() : CGameApp("trud", kDefaultPort, kVersionMajor, kVersionMinor), m_notifyHandler(*this) {
  // The game's requests change the table state (the status word after an answer, the table
  // record of a resynchronisation).
  m_connection.SetTableState(&m_tableState);
}

CMainApp::~CMainApp() = default;

BOOL CMainApp::InitInstance() {
  // The settings before the framework starts, so before the hand-over is parsed.
  m_settings.ReadGameSettings(GetGameIniPath());
  NoteStartupPhase("settings");
  if (!CGameApp::InitInstance()) return FALSE;
  return CreateMainWindow();
}

int CMainApp::ExitInstance() {
  // Also after a failed start-up: the settings as they were read.
  m_settings.WriteGameSettings(GetGameIniPath());
  return CGameApp::ExitInstance();
}

BOOL CMainApp::CreateMainWindow() {
  AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CGameDoc), RUNTIME_CLASS(CMainFrame),
                                        RUNTIME_CLASS(CGameView)));
  CCommandLineInfo info;
  ParseCommandLine(info);
  // The command line is the hall's hand-over, never a document to open.
  info.m_nShellCommand = CCommandLineInfo::FileNew;
  m_nCmdShow = SW_SHOWMAXIMIZED;
  // The FileNew command makes the document, frame and view through the template added above; the
  // window calls below need the m_pMainWnd that results.
  if (!ProcessShellCommand(info) || !m_pMainWnd) {
    LogPrintf("the main window could not be made");
    return FALSE;
  }
  AnnounceMainWindow(m_pMainWnd->m_hWnd);
  m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
  m_pMainWnd->UpdateWindow();
  m_pMainWnd->SetForegroundWindow();
  m_pMainWnd->SetWindowText(GetWindowTitle());
  // Above the other windows without staying top-most.
  ::SetWindowPos(m_pMainWnd->m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ::SetWindowPos(m_pMainWnd->m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return TRUE;
}

void CMainApp::PlayGameSound(int id, int flags) {
  m_settings.PlayGameSound(static_cast<UINT>(id), static_cast<UINT>(flags));
}

void CMainApp::OnTableInfoStored() {
  // GetTableInfoBuffer hands out the record inside m_tableState, so the check works on the stored
  // bytes themselves.
  m_tableState.CheckRecord();
  const std::string notes = m_tableState.TakeRecordNotes();
  if (!notes.empty()) LogPrintf("table record used: %s", notes.c_str());
}

// The leading :: picks the free function; without it the member would call itself without end. The
// same holds for ShowPlayerControl.
int CMainApp::ShowTimedBox(const char* text, int seconds, int style) { return ::ShowTimedBox(text, seconds, style); }

void CMainApp::ShowPlayerControl(CWnd* control, BOOL show) { ::ShowPlayerControl(control, show, IsWatching()); }

void CMainApp::ShowOwnReady(const void* readyBlock, size_t length) {
  m_notifyHandler.OnReady(static_cast<const BYTE*>(readyBlock), length);
}

int CMainApp::OwnHandCount() {
  auto* frame = DYNAMIC_DOWNCAST(CMainFrame, m_pMainWnd);
  CTableView* table = frame ? frame->TablePane() : nullptr;
  return table ? table->CardBoard().CountCardsInHand(kOwnSeat) : 0;
}

int CMainApp::ExitRequestsMade() {
  const int chair = GetChair();
  // The chair is the index into extraTotals, so it is checked first; without a valid chair the
  // count is 0.
  return IsChair(chair) ? m_tableState.Info().extraTotals[chair] : 0;
}

void CMainApp::NoteExitRequestSent() {
  const int chair = GetChair();
  // Counts in the table record itself, the same entry that ExitRequestsMade reads, so the next
  // decision about leaving sees the new number.
  if (IsChair(chair)) ++m_tableState.Info().extraTotals[chair];
}

HWND CMainApp::GetChatPaneWindow() {
  auto* frame = DYNAMIC_DOWNCAST(CMainFrame, m_pMainWnd);
  CChatView* chat = frame ? frame->ChatPane() : nullptr;
  return chat ? chat->m_hWnd : nullptr;
}
