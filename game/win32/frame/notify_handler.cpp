/*
 * Connects server notifications to the panes of the main window. OnGameNotify offers each
 * well-formed notice to the game's portable half and hands what that half declines to the
 * framework's dispatcher. The Notice... methods look their pane up from the current main frame on
 * every call and give null when it is absent. The table is reached through an adapter that the
 * handler owns and remakes when the view changes. The seat overrides decode and check a notice
 * before touching anything, then keep the score board in step with the seats.
 */
#include "game/win32/frame/notify_handler.h"

// The connection first: it brings in the sockets before <windows.h>.
#include "game/win32/connection/connection.h"

#include "framework/win32/app/game_app.h"
#include "framework/notices/notification_bodies.h"
#include "game/win32/panes/ad_history_view.h"
#include "game/win32/panes/chat_view.h"
#include "game/win32/frame/main_app.h"
#include "game/win32/frame/main_frame.h"
#include "game/win32/panes/player_view.h"
#include "game/model/table_state.h"
#include "game/win32/table/table_view.h"
#include "netlib/core/drop_log.h"
#include "netlib/core/text_log.h"

#include <cstring>
#include <string>

namespace {

constexpr int kLeftBoxSeconds = 10;
// MB_ICONINFORMATION (64) plus MB_OKCANCEL (1).
constexpr int kStyleInfoOkCancel = 65;

}  // namespace

// The table view as the game's half of the handler sees it.
class CNotifyHandler::CTableTarget final : public GameNoticeTable {
 public:
  explicit CTableTarget(CTableView& view) : m_view(view) {}

  void OnSeatReady(int chair) override { m_view.OnGameEventSeatReady(chair); }
  void OnRoundStart() override { m_view.OnGameEventStart(); }
  void OnRoundOver(const TableResult& result) override { m_view.OnGameEventOver(result); }
  void OnSeatScores(const SeatScoresNotice& scores) override { m_view.OnGameEventSeatScores(scores); }
  // UpdateWindow paints the invalidated view at once, so the banner shows before the next message
  // is handled.
  void ShowWaitBanner() override {
    m_view.SetWaitBanner(TRUE);
    m_view.SetShowReadyPictures(FALSE);
    m_view.Invalidate(TRUE);
    m_view.UpdateWindow();
  }
  // Builds a refusal (allowed = 0) addressed to this client's own user and feeds it through the
  // view's ordinary handler for such answers, so withdrawal needs no separate path.
  void OnSeeCardsWithdrawn() override {
    SeeCardsAllowNotice answer{};
    CMainApp* app = MainApp();
    answer.watcherId = app ? app->GetUserId() : 0;
    answer.allowed = 0;
    m_view.OnGameEventSeeCardsAllow(answer);
  }
  void RecordBid(const BankerAuctionNotice& bid) override {
    if (CBidDialog* dialog = m_view.CreateBidDialog()) dialog->AddBidRow({bid.passWord, bid.chair, bid.pass, bid.bidIndex});
  }
  void OnAuctionFinished() override { m_view.OnGameEventAuctionFinished(); }
  void OnCardsThrown(const ThrowCardsNotice& play) override { m_view.OnGameEventCardsThrown(play); }
  void OnShowSeatCards(const ThrowCardsNotice& shown) override { m_view.OnGameEventShowSeatCards(shown); }
  void OnShowHand(const ShowHandNotice& hand) override { m_view.OnGameEventShowHand(hand.chair, hand.count, hand.cards); }
  void OnPass(const PassCardsNotice& pass) override { m_view.OnGameEventPass(pass); }
  void ResetStatusPhase() override { m_view.SetWaitState(eTimerIdle); }
  void StartStatusPoll(UINT milliseconds) override { m_view.StartStatusPoll(milliseconds); }
  void StopStatusPoll() override { ::KillTimer(m_view.m_hWnd, kStatusPollTimer); }
  void KillStatusCountdown() override { m_view.KillStatusCountdown(); }
  void StartMingPaiCountdown() override { m_view.StartMingPaiCountdown(); }
  void SetTeams(const BYTE teams[kTableChairs]) override { m_view.SeatPainter().SetTeams(teams); }
  void SetWaitPicture(bool shown) override {
    if (shown) m_view.SeatPainter().ShowWaitPicture();
    else m_view.SeatPainter().EraseWaitPicture();
  }
  void StartStatusClock(int chair, int seconds) override {
    CSeatPainter& painter = m_view.SeatPainter();
    painter.StartClock(m_view.CardBoard().ChairToSeat(chair), seconds);
    painter.RepaintClock();
  }
  void PlaceShownCards(int chair, const int cards[kHandSlots], int firstSlot, bool sort) override {
    CCardBoard& board = m_view.CardBoard();
    const int seat = board.ChairToSeat(chair);
    // A negative seat means the chair has no place on the board, so nothing is placed, sorted or
    // painted.
    if (seat < 0) return;
    board.PlaceShownCards(firstSlot, seat, cards);
    if (sort) board.SortShownRange(seat);
    board.RepaintSeat(seat);
  }
  void RepaintPanel() override { m_view.RepaintPanel(); }
  void RepaintPlates() override { m_view.RepaintPlates(); }
  // Draws straight onto the client area, without waiting for a paint message.
  void PaintPlatesNow() override {
    CClientDC dc(&m_view);
    m_view.SeatPainter().DrawPlates(&dc);
  }

 private:
  CTableView& m_view;
};

// Frees the adapter only; the view it refers to is not the handler's. The body has to stand here,
// where CTableTarget is a complete type.
CNotifyHandler::~CNotifyHandler() { delete m_tableTarget; }

// Null when there is no main window yet or it is of another class; callers test for it.
CMainFrame* CNotifyHandler::Frame() { return DYNAMIC_DOWNCAST(CMainFrame, GetMainFrame()); }

GameNoticeTable* CNotifyHandler::NoticeTable() {
  CMainFrame* frame = Frame();
  CTableView* view = frame ? frame->TablePane() : nullptr;
  if (!view || !view->m_hWnd) return nullptr;
  // The adapter holds a reference to its view, so a different view needs a new adapter. The old
  // one is deleted here, and callers must not keep the pointer between notices.
  if (view != m_tableTargetView) {
    delete m_tableTarget;
    m_tableTarget = new CTableTarget(*view);
    m_tableTargetView = view;
  }
  return m_tableTarget;
}

GameNoticeChat* CNotifyHandler::NoticeChat() {
  CMainFrame* frame = Frame();
  return frame ? frame->ChatPane() : nullptr;
}

GameNoticeScoreBoard* CNotifyHandler::NoticeScoreBoard() {
  CMainFrame* frame = Frame();
  return frame ? frame->ScoreBoard() : nullptr;
}

GameNoticePlayers* CNotifyHandler::NoticePlayers() {
  CMainFrame* frame = Frame();
  return frame ? frame->PlayerPane() : nullptr;
}

void CNotifyHandler::OnGameNotify(DWORD code, const BYTE* body, int length) {
  // An empty notice may come with a null body. Negative lengths must stop here: cast to size_t
  // below, -1 would become a huge size.
  if (length < 0 || (length > 0 && !body)) {
    LogDrop("notification " + std::to_string(code) + " dropped: no body");
    return;
  }
  // Without an application the portable half is skipped and the framework gets the notice. The
  // qualified name keeps the call from coming back to this override.
  if (!MainApp() || !HandleGameNotice(code, body, static_cast<size_t>(length)))
    CGameNotifyHandler::OnGameNotify(code, body, length);
}

void CNotifyHandler::OnPlayerLeftGame(const BYTE* body, int length) {
  CGameNotifyHandler::OnPlayerLeftGame(body, length);
  CMainApp* app = MainApp();
  if (!app) return;
  PlayerLeftGameNotice left;
  const char* why = nullptr;
  // The framework has ended the table already: a body that names no chair still ends it, with
  // no name in the box.
  if (!DecodePlayerLeftGame(body, static_cast<size_t>(length), left, &why))
    LogPrintf("notification 211000 of %d bytes: %s", length, why ? why : "malformed");
  CWinThread* thread = AfxGetThread();
  CWnd* main = thread ? thread->m_pMainWnd : nullptr;
  if (main) main->SetForegroundWindow();
  const std::string name = left.chair >= 0 ? static_cast<const char*>(app->GetSeatDisplayName(left.chair)) : "";
  app->ShowTimedBox(PlayerLeftGameText(name, left).c_str(), kLeftBoxSeconds, kStyleInfoOkCancel);
  // The main window is fetched again after the box instead of reusing the earlier pointer.
  // WM_CLOSE is posted, not sent, so this handler returns before the window starts to close.
  thread = AfxGetThread();
  if (thread && thread->m_pMainWnd && thread->m_pMainWnd->m_hWnd) thread->m_pMainWnd->PostMessage(WM_CLOSE);
}

void CNotifyHandler::OnUserEnterTable(const BYTE* body, int length) {
  CMainApp* app = MainApp();
  // Seat changes are ignored while the clock runs, here and in OnUserLeaveTable.
  if (!app || app->IsClockRunning()) return;
  UserEnterNotice notice{};
  std::string why;
  if (!DecodeUserEnterTable(body, static_cast<size_t>(length), notice, &why)) {
    LogDrop("notification 211011 dropped: " + why);
    return;
  }
  CGameNotifyHandler::OnUserEnterTable(body, length);
  // The seat record is read after the framework's handler has dealt with the arrival, so the board
  // gets the seat's present occupant; an empty seat adds no row.
  if (CAdHistoryView* board = Frame() ? Frame()->ScoreBoard() : nullptr)
    if (const UserRecord* record = app->GetSeatRecord(notice.chair)) board->AddPlayer(*record);
}

void CNotifyHandler::OnUserLeaveTable(const BYTE* body, int length) {
  CMainApp* app = MainApp();
  if (!app || app->IsClockRunning()) return;
  UserLeaveNotice notice{};
  std::string why;
  if (!DecodeUserLeaveTable(body, static_cast<size_t>(length), notice, &why)) {
    LogDrop("notification 211010 dropped: " + why);
    return;
  }
  UserRecord* record = app->FindUser(notice.userId);
  // The notice must name the table and chair the user's record still holds. If the record says
  // chair 2 and the notice chair 1, it is ignored and the record stays.
  if (!record || record->tableNo != notice.tableNo || record->chair != notice.chair) return;
  CMainFrame* frame = Frame();
  // Unlike the framework's handler, no box for a watcher whose player left.
  if (GameChatPane* chat = frame ? frame->GetChatView() : nullptr) chat->ShowUserLeft(record);
  if (GamePlayerPane* players = frame ? frame->GetPlayerView() : nullptr) players->DeleteUserRow(record);
  if (CGameTableView* table = frame ? frame->GetTableView() : nullptr) table->OnUserLeft(record);
  if (CAdHistoryView* board = frame ? frame->ScoreBoard() : nullptr) board->RemovePlayer(*record);
  // Cleared last, because the panes above are handed this same record; RemovePlayer, for one,
  // reads its userId and would otherwise look for user 0.
  std::memset(record, 0, sizeof *record);
}

void CNotifyHandler::OnAssignedGameInfo(const BYTE* record, int length) {
  // Rejects a negative length before the cast to size_t, which selects the portable half's version
  // of the method.
  if (length < 0 || !MainApp()) return;
  CGameNoticeHandler::OnAssignedGameInfo(record, static_cast<size_t>(length));
}
