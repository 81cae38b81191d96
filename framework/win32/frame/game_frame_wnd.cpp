/*
 * Drives the client's main frame as a hub of window messages: the hall's records come by
 * WM_COPYDATA, the server's by WM_NET_MESSAGE, and skin and notice reports by messages of their
 * own. Entering is a chain: a stored room snapshot posts WM_ROOM_DATA_READY, whose handler sets up
 * notice polling and posts WM_ENTER_GAME, whose handler enters the game. Leaving runs through
 * OnClose and LeaveTable, which timers and failures reach by posting WM_CLOSE. Many messages carry
 * pointers or issued words, so handlers check where these come from before using them.
 */
#include "framework/win32/frame/game_frame_wnd.h"

#include "framework/win32/app/startup_phases.h"
#include "framework/win32/comm/app_messages.h"
#include "framework/win32/comm/comm_thread.h"
#include "framework/win32/app/game_app.h"
#include "framework/win32/connection/game_connection.h"
#include "framework/win32/frame/game_notify_handler.h"
#include "framework/win32/skin/game_skin_manager.h"
#include "framework/win32/views/game_table_view.h"
#include "framework/records/hall_payloads.h"
#include "framework/app/issued_blocks.h"
#include "framework/win32/app/own_window_messages.h"
#include "framework/win32/test_seams.h"
#include "netlib/core/net_message_blocks.h"
#include "netlib/core/drop_log.h"
#include "netlib/core/text_log.h"
#include "platform/closed_api/skinlib_api.h"

#include <algorithm>
#include <cstdint>

IMPLEMENT_DYNCREATE(CGameDoc, CDocument)
IMPLEMENT_DYNCREATE(CGameView, CView)
IMPLEMENT_DYNCREATE(CGameFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CGameFrameWnd, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_COPYDATA, OnCopyData)
  ON_MESSAGE(WM_NET_MESSAGE, OnNetMessage)
  ON_MESSAGE(WM_SKIN_BUTTON, OnSkinButton)
  ON_MESSAGE(WM_SKIN_CHANGE, OnSkinChange)
  ON_MESSAGE(WM_ROOM_DATA_READY, OnRoomDataReady)
  ON_MESSAGE(WM_ENTER_GAME, OnEnterGame)
  ON_MESSAGE(WM_NOTICE_DOWNLOADED, OnNoticeDownloaded)
  ON_MESSAGE(WM_OPEN_URL_DONE, OnOpenUrlDone)
END_MESSAGE_MAP()

namespace {

constexpr DWORD kDefaultDelayMs = 3000;
DWORD g_enterFailurePauseMs = kDefaultDelayMs;
DWORD g_playerQuitCloseMs = kDefaultDelayMs;

constexpr char kLostText[] = "与服务器连接断开。";
// Takes the room name and the location text, in that order.
constexpr char kLostDuringTurnText[] = "断线了！请尽快重入房间续玩。\r\n\r\n您的位置【%s_%s】。";
constexpr char kPlayerQuitText[] = "%s已经退出,游戏结束。";
constexpr char kLeaveForbiddenText[] = "生命不息，战斗不止，请继续游戏。\r\n(如果有玩家长时间不活动，请您等待2分钟后再退出)";
constexpr char kPenaltyText[] = "游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？";
constexpr char kOk[] = "确定";
constexpr char kCancel[] = "取消";
// CTimedMsgBox keeps Cancel enabled for both of these styles, while style 0 disables it.
constexpr int kStyleInfoOkCancel = 65;
constexpr int kStyleQuestion = 33;

// The skin library's rectangle: sent on this thread (never posted, nor sent across threads or
// processes) and lying in memory this process may read. A forged message with any other word
// is dropped.
bool IsLibraryRect(WPARAM word) {
  if (!word || !AfxIsSentByThisThread()) return false;
  MEMORY_BASIC_INFORMATION info{};
  if (!::VirtualQuery(reinterpret_cast<void*>(word), &info, sizeof info) || info.State != MEM_COMMIT) return false;
  const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                         PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  // A guard page can carry a readable protection as well, yet the first access to it raises an
  // exception.
  if (!(info.Protect & readable) || (info.Protect & PAGE_GUARD)) return false;
  const auto end = reinterpret_cast<std::uintptr_t>(info.BaseAddress) + info.RegionSize;
  // The whole RECT has to fit: in a region that ends at 0x5000, its 16 bytes can start no later
  // than 0x4FF0.
  return word + sizeof(RECT) <= end;
}

// The product is taken in 64 bits, since 3,000,000 seconds make 3,000,000,000 ms, too much for an
// int; the clamp brings that down to USER_TIMER_MAXIMUM. Zero and negative counts become
// USER_TIMER_MINIMUM.
UINT Milliseconds(int seconds) {
  const long long ms = static_cast<long long>(seconds) * 1000;
  return static_cast<UINT>(std::clamp<long long>(ms, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM));
}

}  // namespace

// Zero restores the default of 3000 ms, so a delay cannot be switched off here.
void SetFrameDelaysForTesting(DWORD enterFailurePauseMs, DWORD playerQuitCloseMs) {
  g_enterFailurePauseMs = enterFailurePauseMs ? enterFailurePauseMs : kDefaultDelayMs;
  g_playerQuitCloseMs = playerQuitCloseMs ? playerQuitCloseMs : kDefaultDelayMs;
}

BOOL CGameFrameWnd::PreCreateWindow(CREATESTRUCTA& cs) {
  if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
  cs.style &= ~FWS_ADDTOTITLE;  // the title is the hand-over's alone
  return TRUE;
}

void CGameFrameWnd::ActivateFrame(int cmdShow) {
  ::SetMenu(m_hWnd, nullptr);
  NoteStartupPhase("frame updated");
  CFrameWnd::ActivateFrame(cmdShow);
  NoteStartupPhase("frame shown");
}

// The skin timer has no member to look at, so it gives FALSE even while it is pending.
BOOL CGameFrameWnd::IsTimerSet(UINT_PTR timer) const {
  switch (timer) {
    case kHallAliveTimer: return m_hallAliveTimer != 0;
    case kNoticeTimer: return m_noticeTimer != 0;
    case kCloseTimer: return m_closeTimer != 0;
    case kStatsTimer: return m_statsTimer != 0;
    default: return FALSE;
  }
}

// Clears the caller's member together with the timer, so that a second kill does nothing and
// IsTimerSet tells the truth.
void CGameFrameWnd::KillFrameTimer(UINT_PTR& timer) {
  if (!timer) return;
  KillTimer(timer);
  timer = 0;
}

// ---- creation, timers, destruction ----

int CGameFrameWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CFrameWnd::OnCreate(cs) == -1) return -1;
  SkinLibRegisterFrame(m_hWnd, SKINLIB_FRAME_SKIN_BUTTON);
  m_hallAliveTimer = SetTimer(kHallAliveTimer, 1000);
  return 0;
}

void CGameFrameWnd::OnTimer(UINT_PTR timer) {
  CGameApp* app = GameApp();
  switch (timer) {
    case kHallAliveTimer:
      FlushDueDrops();
      // PostQuitMessage ends the message loop directly, so OnClose, its questions and the leave
      // report are all skipped.
      if (app && !::IsWindow(app->GetHallWnd())) {
        LogPrintf("the hall window is gone: the client ends");
        PostQuitMessage(0);
      }
      break;
    case kNoticeTimer:
      StartNoticeDownload();
      break;
    case kCloseTimer:
      // Windows timers repeat; killing this one at its first tick makes it fire once. The posted
      // close still passes through OnClose, which may hold it back.
      KillFrameTimer(m_closeTimer);
      if (m_autoClose && AfxGetThread() && AfxGetThread()->m_pMainWnd) PostMessage(WM_CLOSE);
      break;
    case kSkinTimer:
      // Killed first, so that the switch runs once for each choice in the menu.
      KillTimer(kSkinTimer);
      ApplyPendingSkin();
      break;
    case kStatsTimer:
      if (CGameConnection* connection = app ? app->GetConnection() : nullptr) connection->ReportNetStats();
      break;
    default:
      break;
  }
  Default();
}

void CGameFrameWnd::SetStatsTimer(int seconds) {
  KillFrameTimer(m_statsTimer);
  m_statsTimer = SetTimer(kStatsTimer, Milliseconds(seconds));
}

// A queued network message still owns its two blocks, and once the window is gone no handler would
// free them. Words that TakeNetBlocks does not recognise are removed from the queue without being
// used as pointers.
void CGameFrameWnd::DropQueuedNetMessages() {
  MSG msg;
  while (::PeekMessageA(&msg, m_hWnd, WM_NET_MESSAGE, WM_NET_MESSAGE, PM_REMOVE)) {
    NetRouting* routing = nullptr;
    NetMessage* message = nullptr;
    if (TakeNetBlocks(msg.wParam, static_cast<std::uintptr_t>(msg.lParam), &routing, &message))
      FreeNetBlocks(routing, message);
  }
}

void CGameFrameWnd::OnDestroy() {
  KillFrameTimer(m_hallAliveTimer);
  KillFrameTimer(m_noticeTimer);
  KillFrameTimer(m_closeTimer);
  KillFrameTimer(m_statsTimer);
  // Has to run while m_hWnd is still valid, because the queue is searched by that handle.
  DropQueuedNetMessages();
  CFrameWnd::OnDestroy();
}

// ---- the hall's messages ----

LRESULT CGameFrameWnd::OnCopyData(WPARAM, LPARAM data) {
  const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(data);
  CGameApp* app = GameApp();
  const ULONG_PTR id = copy ? copy->dwData : 0;
  if (!(id == CDS_ROOM_SNAPSHOT || id == CDS_WATCHER_ENTER || id == CDS_PLAYER_QUIT || id == CDS_USER_DETAILS ||
        id == CDS_FRAME_DATA)) {
    LogDrop("hall record of an id the frame does not take: dropped");
    return Default();
  }
  if (!app) return Default();
  std::vector<BYTE> payload;
  // The record is read only from the deciphered copy; if deciphering fails, nothing of it is used.
  if (!app->DecipherHallMessage(copy, payload)) return Default();
  const BYTE* bytes = payload.data();
  const int length = static_cast<int>(payload.size());
  std::string why;
  switch (id) {
    case CDS_ROOM_SNAPSHOT:
      // Posted instead of called: the hall waits inside its WM_COPYDATA send, and so gets its
      // answer before the room is entered.
      if (app->StoreRoomData(bytes, length)) PostOwnMessage(m_hWnd, WM_ROOM_DATA_READY);
      break;
    case CDS_WATCHER_ENTER: {
      // Decoded into a local first, so that a refused record leaves the watcher table as it was.
      UserRecord arrived{};
      if (!DecodeUserRecordPayload(bytes, payload.size(), arrived, &why)) {
        LogPrintf("watcher arrival refused: %s", why.c_str());
        break;
      }
      UserRecord* slot = nullptr;
      // A userId of 0 marks a free place. With ids 7, 0, 0 the arrival takes index 1, and the loop
      // stops there.
      for (int i = 0; i < CUserTable::kWatchers && !slot; ++i)
        if (UserRecord* record = app->GetWatcherRecord(i); record && record->userId == 0) slot = record;
      if (!slot) {
        LogPrintf("watcher %d arrived with every watcher place taken: not shown", arrived.userId);
        break;
      }
      *slot = arrived;
      // The views get the address of the table's record, not of the local copy, which ends with
      // this block.
      if (GamePlayerPane* players = GetPlayerView()) players->AddUser(slot);
      if (GameChatPane* chat = GetChatView()) chat->ShowWatcherEnter(slot);
      break;
    }
    case CDS_PLAYER_QUIT: {
      PlayerQuitInfo quit{};
      if (!DecodePlayerQuit(bytes, payload.size(), quit, &why)) {
        LogPrintf("player quit refused: %s", why.c_str());
        break;
      }
      // The record holds the hall window as 32 bits, so the handle is cut to the same width before
      // comparing. A quit from another table or another hall window is ignored.
      const bool ours = quit.tableNo == app->GetTableNo() &&
                        quit.hallWindow == static_cast<std::int32_t>(reinterpret_cast<INT_PTR>(app->GetHallWnd()));
      if (!m_autoClose || !ours) break;
      if (!app->IsWatching()) {
        // A client that only watches sends no leave report for the player.
        if (CGameConnection* connection = app->GetConnection()) connection->ReportLeave(quit.userId, quit.chair);
      }
      if (CGameTableView* table = GetTableView()) table->ResetTable();
      OnPlayerQuit(quit);
      break;
    }
    case CDS_USER_DETAILS: {
      UserRecord details{};
      if (!DecodeUserRecordPayload(bytes, payload.size(), details, &why)) {
        LogPrintf("user details refused: %s", why.c_str());
        break;
      }
      ShowUserDetails(details);
      break;
    }
    case CDS_FRAME_DATA:
      OnHallFrameData(bytes, length);
      break;
    default:
      break;
  }
  return Default();
}

void CGameFrameWnd::OnHallFrameData(const BYTE*, int) {}

// The record is the caller's and its address is good only during this call, so it is sent, not
// posted. m_issuedDetails holds that address for the length of the send.
void CGameFrameWnd::ShowUserDetails(const UserRecord& record) {
  const WPARAM outer = m_issuedDetails;  // a details send nested in another one's handler
  m_issuedDetails = reinterpret_cast<WPARAM>(&record);
  SendMessage(WM_SHOW_USER_INFO, m_issuedDetails);
  m_issuedDetails = outer;
}

void CGameFrameWnd::OnPlayerQuit(const PlayerQuitInfo& quit) {
  if (CGameApp* app = GameApp()) {
    CString text;
    text.Format(kPlayerQuitText, static_cast<const char*>(app->GetSeatDisplayName(quit.chair)));
    app->ShowWaitFor(text, 3);
  }
  // A second quit starts the wait again: with the default delay, quits at 0 and 2000 ms lead to
  // one close at 5000 ms.
  KillFrameTimer(m_closeTimer);
  m_closeTimer = SetTimer(kCloseTimer, g_playerQuitCloseMs);
}

LRESULT CGameFrameWnd::OnRoomDataReady(WPARAM wParam, LPARAM lParam) {
  if (!TakeOwnWindowMessage(m_hWnd, WM_ROOM_DATA_READY, wParam, lParam, "room data ready")) return 0;
  CGameApp* app = GameApp();
  if (!app) return 0;
  const int period = app->GetRoomInfo().noticePeriod;
  // Stopped before the period is looked at, so that a later snapshot with a period of 0 ends the
  // polling an earlier one started.
  KillFrameTimer(m_noticeTimer);
  if (period > 0) {
    m_noticeTimer = SetTimer(kNoticeTimer, Milliseconds(period));
  } else {
    LogPrintf("notice poll period %d: no polling", period);
  }
  app->ReloadSeatFaces();
  PostOwnMessage(m_hWnd, WM_ENTER_GAME);
  return 0;
}

LRESULT CGameFrameWnd::OnEnterGame(WPARAM wParam, LPARAM lParam) {
  if (!TakeOwnWindowMessage(m_hWnd, WM_ENTER_GAME, wParam, lParam, "enter game")) return 0;
  CGameApp* app = GameApp();
  CGameConnection* connection = app ? app->GetConnection() : nullptr;
  if (!connection) return 0;
  CString text;
  // On failure the text receives what ShowWait then displays.
  if (connection->EnterGame(text)) {
    SendOwnMessage(m_hWnd, WM_GAME_ENTERED);
    StartStatsTimer();
    return 0;
  }
  app->ShowWait(text, TRUE);
  // Blocks this thread, so the frame handles no posted message until the pause is over; the close
  // comes after it.
  Sleep(g_enterFailurePauseMs);
  PostMessage(WM_CLOSE);
  return 0;
}

// ---- the server's messages ----

LRESULT CGameFrameWnd::OnNetMessage(WPARAM routingWord, LPARAM messageWord) {
  NetRouting* routing = nullptr;
  NetMessage* message = nullptr;
  // Neither word may be used as a pointer before this succeeds. From then on this handler has to
  // free both blocks.
  if (!TakeNetBlocks(routingWord, static_cast<std::uintptr_t>(messageWord), &routing, &message)) {
    LogPrintf("frame: a network message that the client did not post was dropped");
    return 0;
  }
  CGameApp* app = GameApp();
  CGameConnection* connection = app ? app->GetConnection() : nullptr;
  // Freed whatever a handler does, also when it throws.
  struct Blocks {
    NetRouting* routing;
    NetMessage* message;
    ~Blocks() { FreeNetBlocks(routing, message); }
  } blocks{routing, message};
  // Messages of an earlier connection can still be in the queue after it was closed. Their id no
  // longer matches, so they are dropped here, and the guard above frees their blocks.
  if (!connection || routing->connectionId != static_cast<DWORD>(connection->GetConnectionId())) return 0;
  const DWORD code = message->header.code;
  // An error ends the connection just as a close by the server does.
  if (code == NETMSG_CLOSED || code == NETMSG_ERROR) {
    OnDisconnected();
  } else if (CGameNotifyHandler* handler = app->GetNotifyHandler()) {
    handler->OnGameNotify(code, message->data, message->dataLength);
  }
  PaintPendingWindows();
  return 0;
}

namespace {
BOOL CALLBACK PaintPendingWindow(HWND window, LPARAM) {
  // Without an invalidate flag, RedrawWindow paints only what is already invalid, so a window with
  // nothing pending costs little. TRUE keeps the enumeration going.
  if (::IsWindowVisible(window)) ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  return TRUE;
}
}  // namespace

// The queue's posted messages come before its paints: while the server's notifications follow
// one another faster than the table shows them (a watched round of bots, the deal), the lists,
// the dialog bar and the bid dialog would wait for a gap that never comes. What a notification
// left invalid is painted before the next.
void CGameFrameWnd::PaintPendingWindows() {
  const DWORD now = ::GetTickCount();
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it is
  // 32 ms. The flag lets the first call paint, when there is no earlier time to compare with.
  if (m_pendingPainted && now - m_lastPendingPaint < kPendingPaintMs) return;  // the queue's own paint follows
  m_pendingPainted = true;
  m_lastPendingPaint = now;
  ::EnumThreadWindows(::GetCurrentThreadId(), &PaintPendingWindow, 0);
}

void CGameFrameWnd::OnDisconnected() {
  CGameApp* app = GameApp();
  if (!app) return;
  // Taken before the connection is closed and the table reset, because the stored flag and the
  // choice of text need the state at the moment of the drop.
  const int clock = app->IsClockRunning();
  app->SetDroppedWhileClock(clock);
  app->CloseConnection();
  CString text = kLostText;
  int extraHeight = 0;
  if (clock && !app->IsWatching()) {
    text.Format(kLostDuringTurnText, static_cast<const char*>(app->GetRoomName()),
                static_cast<const char*>(app->GetLocationText()));
    // This text runs over three lines, the short one over a single line.
    extraHeight = 16;
  }
  if (CGameTableView* table = GetTableView()) table->ResetTable();
  if (AfxGetThread() && AfxGetThread()->m_pMainWnd)
    app->ShowMessage(text, kOk, kCancel, 30, kStyleInfoOkCancel, extraHeight, 0, FALSE, FALSE);
}

// ---- closing ----

BOOL CGameFrameWnd::ConfirmExit() {
  CGameApp* app = GameApp();
  if (!app) return TRUE;
  int seconds = 5;
  // Here the box only informs: its answer is ignored and the frame stays.
  if (app->IsLeaveForbidden()) {
    app->ShowMessageModal(kLeaveForbiddenText, kOk, kCancel, &seconds, 0, 0, 0, FALSE, FALSE);
    return FALSE;
  }
  // Any answer but Cancel counts as consent to leave.
  return app->ShowMessageModal(kPenaltyText, kOk, kCancel, &seconds, kStyleQuestion, 0, 0, FALSE, FALSE) != IDCANCEL;
}

// FALSE means that the frame stays. The status report and the stop of the communication thread
// come after the last refusal, so a frame that stays keeps both its thread and its connection.
// Without a connection nobody is asked.
BOOL CGameFrameWnd::LeaveTable() {
  CGameApp* app = GameApp();
  if (!app) return TRUE;
  CGameConnection* connection = app->GetConnection();
  if (connection) {
    // The order of the tests spares watchers the query and the question, and asks a player only
    // while a game is running.
    if (!app->IsWatching() && connection->QueryGameRunning() && !ConfirmExit()) return FALSE;
    if (app->IsRandomTableRoom()) {
      CString text;
      // A true result is a refusal: the text gives the reason, and the table is not left.
      if (connection->AskLeave(text, app->GetUserId(), app->GetChair())) {
        int seconds = 5;
        app->ShowMessageModal(text, kOk, kCancel, &seconds, 0, 0, 0, FALSE, FALSE);
        return FALSE;
      }
    } else {
      connection->ReportLeave(app->GetUserId(), app->GetChair());
    }
  }
  app->ReportStatus(m_hWnd);
  app->StopCommThread();
  return TRUE;
}

void CGameFrameWnd::OnClose() {
  // The close sequence's boxes run message loops: a close asked meanwhile (an end box, the
  // close timer) waits for this one, and comes again only when the frame stays.
  if (m_closing) {
    m_closeAskedWhileClosing = true;
    return;
  }
  m_closing = true;
  m_closeAskedWhileClosing = false;
  const BOOL leave = LeaveTable();
  m_closing = false;
  if (leave) {
    // The frame can be destroyed inside this call, so none of its members are used afterwards. A
    // close remembered meanwhile is no longer needed.
    CFrameWnd::OnClose();
    return;
  }
  // For example, the close timer fires while the player is answering the confirmation box with
  // Cancel: that close is posted again and goes through the whole sequence anew.
  if (m_closeAskedWhileClosing) PostMessage(WM_CLOSE);
}

// ---- skins ----

LRESULT CGameFrameWnd::OnSkinButton(WPARAM rectWord, LPARAM) {
  if (!IsLibraryRect(rectWord)) {
    LogPrintf("frame: a skin button message not from the skin library was dropped");
    return 1;
  }
  CGameApp* app = GameApp();
  CGameSkinManager* skins = app ? app->GetSkinManager() : nullptr;
  if (!skins) return 1;
  const auto* button = reinterpret_cast<const RECT*>(rectWord);
  CRect frame;
  GetWindowRect(&frame);
  // Keeps the menu on the primary screen: a frame whose right edge is at 2000 on a screen 1920
  // wide gives 1920.
  const int x = std::min<int>(frame.right, ::GetSystemMetrics(SM_CXSCREEN));
  const int y = frame.top + button->bottom;
  const UINT command = skins->ShowSkinMenu(x, y, GetDialogBar());
  if (command > 0) {
    // Noted before posting, because OnSkinChange accepts only commands found in this set. If the
    // post fails, the entry is taken back, or a message from elsewhere could use it up.
    m_postedSkinCommands.insert(command);
    if (!PostMessage(WM_SKIN_CHANGE, command)) m_postedSkinCommands.erase(command);
  }
  return 1;
}

LRESULT CGameFrameWnd::OnSkinChange(WPARAM command, LPARAM) {
  // The erase is both the test and the use of the entry, so a repeated command without a new menu
  // choice is refused.
  if (!m_postedSkinCommands.erase(command)) {
    LogPrintf("frame: a skin change the frame did not post was dropped");
    return 0;
  }
  CGameApp* app = GameApp();
  CGameSkinManager* skins = app ? app->GetSkinManager() : nullptr;
  if (!skins) return 0;
  CWaitCursor wait;
  if (command == kSkinMenuMoreSkins) {
    app->OpenUrl(app->GetMoreSkinsUrl(), FALSE);
  } else if (command >= kSkinMenuFirstSkin && command <= kSkinMenuLastChoosable) {
    // The command's distance from the first skin entry is the index in the list: first entry plus
    // 2 gives index 2.
    const CString path = skins->GetListedSkin(static_cast<int>(command - kSkinMenuFirstSkin));
    const DWORD attributes = path.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(path);
    // The listed file may have been removed since the menu was built, and a folder does not count
    // as a skin.
    const bool isFile = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    if (isFile && !skins->IsCurrentSkin(path)) {
      // The switch itself is left to the timer, so this handler returns first. ApplyPendingSkin
      // restores the window that is minimised here.
      ShowWindow(SW_MINIMIZE);
      skins->SetPendingSkin(path);
      SetTimer(kSkinTimer, 1);
    }
  }
  return 0;
}

void CGameFrameWnd::ApplyPendingSkin() {
  CGameApp* app = GameApp();
  CGameSkinManager* skins = app ? app->GetSkinManager() : nullptr;
  // Whatever is thrown during the switch is caught, so that the restore below still runs and the
  // frame does not stay minimised.
  try {
    if (skins) {
      const CString path = skins->GetPendingSkin();
      skins->SetSkin(path);
      // The wait dialog takes the copy and frees it.
      if (HWND dialog = GetCommDialogWindow()) {
        if (char* copy = IssueText(path, MAX_PATH)) {
          const auto word = reinterpret_cast<WPARAM>(copy);
          // A zero answer means that the dialog did not take the copy, which must then be
          // discarded here.
          if (!::SendMessageA(dialog, WM_SKIN_CHANGE, word, 0)) DiscardIssuedBlock(word);
        }
      }
      SkinLibSwitch(path, 1);
      LoadSkinResources();
    }
  } catch (...) {
    LogPrintf("switching the skin failed");
  }
  ShowWindow(SW_RESTORE);
  CRect window;
  GetWindowRect(&window);
  // Makes the layout run again under the new skin even when the restored window has the same size
  // as before.
  SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(window.Width(), window.Height()));
}

// ---- notices and web pages ----

void CGameFrameWnd::StartNoticeDownload() {
  CGameApp* app = GameApp();
  if (!app) return;
  const CString server = app->GetNoticeServer();
  if (server.IsEmpty()) {
    LogPrintf("the room names no notice server: no notice download");
    return;
  }
  CString path, localFile;
  path.Format("/notify/game/%d.txt", app->GetGameId());
  // The folder is put straight before the number, so GetTempDir has to end with a separator. Room
  // key 5 and game 12 give the file name 5_12.txt.
  localFile.Format("%s%d_%d.txt", static_cast<const char*>(app->GetTempDir()), app->GetRoomKey(), app->GetGameId());
  m_notices.Start(m_hWnd, server, path, localFile);
}

LRESULT CGameFrameWnd::OnNoticeDownloaded(WPARAM word, LPARAM) {
  // The word is looked up among the frame's own downloads and is not used as a pointer until it is
  // found there.
  NotifyJob* job = m_notices.Find(word);
  if (!job) {
    LogPrintf("frame: a notice report for no download of its own was dropped");
    return 0;
  }
  std::string text;
  // A job that yields no text shows nothing in the chat.
  if (!CNoticeDownloads::TakeNoticeText(job, text)) return 0;
  if (GameChatPane* chat = GetChatView()) chat->ShowNotice(text.c_str());
  return 0;
}

LRESULT CGameFrameWnd::OnOpenUrlDone(WPARAM block, LPARAM) {
  // Only a known block hides the wait box below; a stray report leaves it on the screen.
  if (!CGameApp::FreeOpenUrlBlock(block)) {
    LogPrintf("frame: an open-address report for no block of its own was dropped");
    return 0;
  }
  if (CGameApp* app = GameApp()) app->ShowWait(nullptr, FALSE);
  return 0;
}

// A skin button message comes from the library sent, never through the queue.
BOOL CGameFrameWnd::PreTranslateMessage(MSG* msg) {
  // TRUE swallows the message before it is dispatched. If another message loop dispatches it
  // without this step, IsLibraryRect still refuses it, as it was not sent by this thread.
  if (msg->message == WM_SKIN_BUTTON && msg->hwnd == m_hWnd) return TRUE;
  return CFrameWnd::PreTranslateMessage(msg);
}
