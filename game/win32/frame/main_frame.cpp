/*
 * Builds the main window and steers what concerns more than one pane. Creation lays the table
 * beside a column of four panes, keeps typed pointers to them and then hands out the skin
 * pictures. Once the game is entered, the frame passes that news on to the panes and the bar;
 * later it handles the operate pane's commands and shows user details in one dialog that it keeps.
 * Leaving has two separate steps: ConfirmExit decides whether the player may go, and OnLeaveNow
 * reports the leave, stops the communication and closes the window.
 */
#include "game/win32/frame/main_frame.h"

// The connection first: it brings in the sockets before <windows.h>.
#include "game/win32/connection/connection.h"

#include "framework/win32/app/own_window_messages.h"
#include "framework/win32/app/startup_phases.h"
#include "framework/win32/util/sound_res.h"
#include "game/win32/panes/ad_history_view.h"
#include "game/win32/panes/chat_view.h"
#include "game/win32/dialogs/exit_request_dlg.h"
#include "game/panes/exit_rules.h"
#include "game/win32/frame/main_app.h"
#include "game/win32/panes/operate_view.h"
#include "game/win32/panes/player_view.h"
#include "game/win32/dialogs/settings_dialog.h"
#include "game/win32/table/table_view.h"
#include "game/win32/test_seams.h"
#include "game/win32/dialogs/user_info_dlg.h"
#include "netlib/core/text_log.h"
#include "resources/resource_ids.h"
#include "platform/closed_api/skinlib_api.h"
#include "ui/live_control.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

IMPLEMENT_DYNCREATE(CMainFrame, CGameFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrameBar, CBkDialogBar)
  ON_MESSAGE(WM_GAME_ENTERED, OnGameEntered)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CMainFrame, CGameFrameWnd)
  ON_WM_CREATE()
  ON_COMMAND(IDC_OPERATE_RULES, OnRulesPage)
  ON_COMMAND(IDC_OPERATE_SETTINGS, OnSettings)
  ON_COMMAND(IDC_OPERATE_UNUSED, OnNothing)
  ON_COMMAND(IDC_OPERATE_EXIT, OnExitCommand)
  ON_MESSAGE(WM_GAME_ENTERED, OnGameEntered)
  ON_MESSAGE(WM_SHOW_USER_INFO, OnShowUserInfo)
  ON_MESSAGE(WM_LEAVE_NOW, OnLeaveNow)
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kBarColour = 0x004000;  // dark green
constexpr DWORD kBarStyle = 0x2830;        // top-aligned, bottom border, fly-by and tool tips
constexpr int kBarStyleTiled = 2;
// Pixels between the right edge of the details dialog and the left edge of the player list.
constexpr int kDetailsGap = 5;
constexpr UINT kRefusalSound = 29014;
constexpr UINT kExitRequestSound = 29015;
constexpr char kLeaveForbiddenText[] = "生命不息，战斗不止，请继续游戏。\r\n(如果有玩家长时间不活动，请您等待2分钟后再退出)";
constexpr char kPenaltyText[] = "游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？";
constexpr char kOk[] = "确定";
constexpr char kCancel[] = "取消";
constexpr int kStyleQuestion = 33;

// Zero means that the real screen size is asked of the system; each dimension is replaced on its
// own.
int g_screenWidth = 0;
int g_screenHeight = 0;

}  // namespace

void SetFrameScreenSizeForTesting(int width, int height) {
  g_screenWidth = width;
  g_screenHeight = height;
}

// The bar's first paint comes before its posted initialisation runs: it is dark green from the
// start, not the button face of a plain bar.
CMainFrameBar::CMainFrameBar() { SetBkColor(kBarColour, 0); }

void CMainFrameBar::OnInitBar() {
  SetBkColor(kBarColour, 1);
  SetMode(0, 0);
}

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

CGameTableView* CMainFrame::GetTableView() { return m_pTableView; }

GameChatPane* CMainFrame::GetChatView() { return m_pChatView; }

GamePlayerPane* CMainFrame::GetPlayerView() { return m_pPlayerView; }

CSkinManager* CMainFrame::GetSkinManager() {
  // MainApp gives null when another application class is running, so this getter and the two below
  // can return null and their callers have to check.
  CMainApp* app = MainApp();
  return app ? &app->SkinManager() : nullptr;
}

CNotifyHandler* CMainFrame::GetNotifyHandler() {
  CMainApp* app = MainApp();
  return app ? &app->NotifyHandler() : nullptr;
}

CConnection* CMainFrame::GetConnection() {
  CMainApp* app = MainApp();
  return app ? &app->Connection() : nullptr;
}

// ---- creation -----------------------------------------------------------------------------

int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
  // A result of -1 makes the creation of the window fail, here and for the bar below.
  if (CGameFrameWnd::OnCreate(cs) == -1) return -1;
  if (!m_wndDialogBar.Create(this, IDD_MAIN_BAR, kBarStyle, IDD_MAIN_BAR)) {
    LogPrintf("main frame: the dialog bar could not be made");
    return -1;
  }
  return 0;
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
  const int width = g_screenWidth ? g_screenWidth : ::GetSystemMetrics(SM_CXSCREEN);
  const int height = g_screenHeight ? g_screenHeight : ::GetSystemMetrics(SM_CYSCREEN);
  m_sizes = FramePaneSizesFor(width, height);
  // The outer splitter has one row of two cells: the table goes into the left one, the nested
  // splitter into the right one.
  if (!m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return FALSE;
  NoteStartupPhase("frame");
  if (!m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CTableView), CSize(m_sizes.tableWidth, 0), context)) return FALSE;
  NoteStartupPhase("table view");
  // The nested splitter takes the child id of the outer cell (0, 1). The outer splitter finds its
  // panes by these ids and could not lay out the column under another one.
  if (!m_wndRightSplitter.CreateStatic(&m_wndSplitter, 4, 1, WS_CHILD | WS_VISIBLE, m_wndSplitter.IdFromRowCol(0, 1)))
    return FALSE;
  if (!m_wndRightSplitter.CreateView(0, 0, RUNTIME_CLASS(COperateView), CSize(0, m_sizes.operateHeight), context))
    return FALSE;
  NoteStartupPhase("operate view");
  if (!m_wndRightSplitter.CreateView(1, 0, RUNTIME_CLASS(CAdHistoryView), CSize(0, m_sizes.scoreBoardHeight), context))
    return FALSE;
  NoteStartupPhase("score board view");
  if (!m_wndRightSplitter.CreateView(2, 0, RUNTIME_CLASS(CPlayerView), CSize(0, m_sizes.playerListHeight), context))
    return FALSE;
  NoteStartupPhase("player view");
  // The height is 0 because the last row takes what the three rows above leave over. Failure is
  // only noted here, as this pane has a substitute.
  const bool chat = m_wndRightSplitter.CreateView(3, 0, RUNTIME_CLASS(CChatView), CSize(0, 0), context) != FALSE;
  NoteStartupPhase("chat view");
  if (!chat) {
    LogPrintf("main frame: the chat pane could not be made; the empty pane stands in its place");
    // A static splitter needs a window in every cell, so the empty pane fills this one; only if
    // that fails too is the frame given up.
    if (!m_wndRightSplitter.CreateView(3, 0, RUNTIME_CLASS(CChatView2), CSize(0, 0), context)) return FALSE;
  }

  // DYNAMIC_DOWNCAST gives null for a pane of another class, which is why the pointers are tested
  // before use.
  m_pTableView = DYNAMIC_DOWNCAST(CTableView, m_wndSplitter.GetPane(0, 0));
  m_pOperateView = DYNAMIC_DOWNCAST(COperateView, m_wndRightSplitter.GetPane(0, 0));
  m_pAdHistoryView = DYNAMIC_DOWNCAST(CAdHistoryView, m_wndRightSplitter.GetPane(1, 0));
  m_pPlayerView = DYNAMIC_DOWNCAST(CPlayerView, m_wndRightSplitter.GetPane(2, 0));
  // With the substitute in place this stays null, and the code that serves the chat passes over
  // it.
  m_pChatView = chat ? DYNAMIC_DOWNCAST(CChatView, m_wndRightSplitter.GetPane(3, 0)) : nullptr;
  // Comes after the pointers are set: a table or operate pane still null here would be skipped and
  // get no pictures.
  LoadSkinResources();
  NoteStartupPhase("skin pictures");
  return TRUE;
}

// ---- skin ---------------------------------------------------------------------------------

void CMainFrame::LoadSkinResources() {
  // Both splitters receive the same two handles, so neither may be treated as the owner of its
  // pictures.
  HBITMAP vertical = skinppGetBitmapRes("SplitterVerBK");
  HBITMAP horizontal = skinppGetBitmapRes("SplitterHorBK");
  for (CSkinSplitterWnd* splitter : {&m_wndSplitter, &m_wndRightSplitter}) {
    splitter->SetBarStyle(kBarStyleTiled);
    splitter->SetBarBitmaps(vertical, horizontal);
  }
  if (m_pTableView) m_pTableView->LoadSkinResources();
  if (m_pOperateView) m_pOperateView->LoadSkin();
}

// ---- the game entered ---------------------------------------------------------------------

LRESULT CMainFrame::OnGameEntered(WPARAM wParam, LPARAM lParam) {
  if (!TakeOwnWindowMessage(m_hWnd, WM_GAME_ENTERED, wParam, lParam, "game entered")) return 0;
  CMainApp* app = MainApp();
  // The table state acts before the panes hear of the entry, so they find whatever it has changed.
  if (app) app->GetTableState().ShowPanelIfActive();
  if (m_pChatView) SendOwnMessage(m_pChatView->m_hWnd, WM_GAME_ENTERED);
  if (m_pOperateView) SendOwnMessage(m_pOperateView->m_hWnd, WM_GAME_ENTERED);
  if (m_pPlayerView) SendOwnMessage(m_pPlayerView->m_hWnd, WM_GAME_ENTERED);
  if (m_pTableView) SendOwnMessage(m_pTableView->m_hWnd, WM_GAME_ENTERED);
  if (m_pAdHistoryView && app) m_pAdHistoryView->PostGameEntered(app->GetAdvertUrl());
  // Posted, not sent: the bar handles it from the message queue, after this handler has finished
  // with the panes.
  if (m_wndDialogBar.m_hWnd) m_wndDialogBar.PostMessage(WM_GAME_ENTERED);
  return 0;
}

// ---- commands -----------------------------------------------------------------------------

BOOL CMainFrame::IsOperateButtonLive(int id) const {
  return IsControlCommandLive(m_pOperateView, id, "main frame") ? TRUE : FALSE;
}

void CMainFrame::OnRulesPage() {
  CMainApp* app = MainApp();
  if (!app || !IsOperateButtonLive(IDC_OPERATE_RULES)) return;
  // Shows the hourglass until the function returns; the destructor restores the cursor.
  CWaitCursor wait;
  CString address;
  // The parts are joined without a separator, so webHome has to end with its own slash. Both names
  // go through a variable argument list and must be passed as plain char pointers.
  address.Format("%srules/%s.html", app->GetSharedSettings().webHome.c_str(),
                 static_cast<const char*>(app->GetGameName()));
  app->OpenUrl(address, FALSE);
}

void CMainFrame::OnSettings() {
  CMainApp* app = MainApp();
  if (!app || !IsOperateButtonLive(IDC_OPERATE_SETTINGS)) return;
  // The dialog edits a copy; only OK takes it. The file is written at exit.
  if (EditGameSettings(app->Settings(), this) && m_pTableView) {
    // Marks the table and paints it at once, so that the confirmed settings show without waiting
    // for the next paint message.
    m_pTableView->Invalidate(TRUE);
    m_pTableView->UpdateWindow();
  }
}

void CMainFrame::OnExitCommand() {
  // Takes the same way as the window's close box instead of destroying the frame directly, so both
  // exits get the same handling.
  if (IsOperateButtonLive(IDC_OPERATE_EXIT)) SendMessage(WM_CLOSE);
}

// ---- the player details -------------------------------------------------------------------

LRESULT CMainFrame::OnShowUserInfo(WPARAM recordWord, LPARAM) {
  // Only the record the framework is passing on is read: the hall's answer arrives inside its
  // cross-process send, so the send state can't tell it from a word another program sent.
  if (!IsIssuedDetails(recordWord)) {
    LogPrintf("main frame: a user details message not from the frame itself was dropped");
    return 0;
  }
  CMainApp* app = MainApp();
  if (!app) return 0;
  UserRecord record;
  // Works on a copy: the sender's memory is only borrowed for the length of the message, and a
  // watcher's record is changed below.
  std::memcpy(&record, reinterpret_cast<const UserRecord*>(recordWord), sizeof record);
  if (record.watcher) {
    // The seat's name is at most the 32 bytes of its field, kept whole like the hall's texts.
    const CString name = app->GetSeatUserName(record.chair);
    std::memset(record.watchedName, 0, sizeof record.watchedName);
    // A name of 6 bytes leaves 26 zero bytes behind it; one of 32 or more fills the field and
    // leaves no terminating zero, so readers must limit themselves to the field's size.
    std::memcpy(record.watchedName, name, std::min(static_cast<size_t>(name.GetLength()), sizeof record.watchedName));
  }
  if (!m_pUserInfoDlg) {
    auto* dialog = new CUserInfoDlg(this);
    if (!dialog->CreateDialogWindow()) {
      delete dialog;
      LogPrintf("main frame: the details dialog could not be made");
      return 0;
    }
    // Stored only after the window was made, so a failed attempt leaves the pointer null and the
    // next message tries again.
    m_pUserInfoDlg = dialog;
  }
  CRect details, players, table;
  m_pUserInfoDlg->GetWindowRect(&details);
  if (m_pPlayerView) m_pPlayerView->GetWindowRect(&players);
  if (m_pTableView) m_pTableView->GetWindowRect(&table);
  m_pUserInfoDlg->ShowUser(record);
  // Puts the dialog to the left of the player list, level with the table's top. With the list at x
  // = 1000 and a dialog 300 wide, its left edge is 1000 - 5 - 300 = 695.
  m_pUserInfoDlg->SetWindowPos(nullptr, players.left - kDetailsGap - details.Width(), table.top, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER);
  ::SetWindowPos(m_pUserInfoDlg->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // Erasing has to be asked for, because the portrait is drawn with the background and would
  // otherwise remain that of the previous user.
  m_pUserInfoDlg->Invalidate(TRUE);
  m_pUserInfoDlg->UpdateWindow();
  m_pUserInfoDlg->ShowWindow(SW_SHOW);
  return 0;
}

// ---- leaving ------------------------------------------------------------------------------

BOOL CMainFrame::ConfirmExit() {
  CMainApp* app = MainApp();
  // Without this game's application there is no round to protect, so the window may close.
  if (!app) return TRUE;
  int seconds = 5;
  // The decision rests on the kind of room, the number of exit requests the own chair has made and
  // whether leaving is forbidden at present.
  switch (DecideExitConfirmation(app->IsAutoStartRoom() != FALSE, app->ExitRequestsMade(),
                                 app->IsLeaveForbidden() != FALSE)) {
    case ExitConfirmation::kRefusal:
      PlaySoundRes(kRefusalSound);
      app->ShowMessageModal(kLeaveForbiddenText, kOk, kCancel, &seconds, 0, 0, 0, FALSE, FALSE);
      // The box only informs; whichever way it ends, the player stays.
      return FALSE;
    case ExitConfirmation::kPenaltyQuestion:
      PlaySoundRes(kRefusalSound);
      // Only IDCANCEL keeps the player at the table; any other result of the box counts as
      // consent.
      return app->ShowMessageModal(kPenaltyText, kOk, kCancel, &seconds, kStyleQuestion, 0, 0, FALSE, FALSE) !=
             IDCANCEL;
    case ExitConfirmation::kExitRequest:
    default: {
      PlaySoundRes(kExitRequestSound);
      // Owned by the frame: the close handling waits on it, so it stays where the user sees it.
      CExitRequestDlg dialog(*app, this);
      // The request dialog ends itself with IDCANCEL, also after a request was sent, and its OnOK
      // does nothing. This is therefore FALSE, and asking to leave does not close the window.
      return dialog.DoModal() == IDOK;
    }
  }
}

LRESULT CMainFrame::OnLeaveNow(WPARAM, LPARAM) {
  ::ReplyMessage(0);  // the sender need not wait for the table to be left
  CMainApp* app = MainApp();
  if (!app) return 0;
  // The leave goes out even when the hall window is gone; only the status report needs it.
  CConnection& connection = app->Connection();
  if (!app->IsWatching()) connection.QueryGameRunning();  // its reply still updates the room's options
  // Goes out before StopCommThread, while the communication is still running.
  connection.ReportLeave(app->GetUserId(), app->GetChair());
  app->ReportStatus(m_hWnd);
  app->StopCommThread();
  // Calls the library's close handling directly and so steps over CGameFrameWnd: at this point the
  // leave is already reported and must not be held up. For the main window it closes the documents
  // and destroys the frame.
  CFrameWnd::OnClose();
  return 0;
}
