// What the table view shows for the server's notifications: a seat ready, the start of a round,
// another player's play or pass, cards laid open, a hand turned face up, a watcher's permission
// withdrawn, the points per chair, the end of the auction, the result and the end of a round,
// players taking a seat and leaving.
#include "game/win32/table/table_view.h"

#include <cstring>

#include "framework/win32/app/game_app.h"
#include "framework/win32/app/own_window_messages.h"
#include "framework/records/request_bodies.h"
#include "framework/records/user_records.h"
#include "framework/win32/util/app_main_window.h"
#include "game/win32/connection/connection.h"
#include "game/win32/table/detail/table_view_internal.h"
#include "game/model/game_notices.h"
#include "game/table/result_text.h"
#include "game/win32/table_dialogs/table_cells.h"
#include "game/table/table_layout.h"
#include "game/model/table_state.h"
#include "game/win32/table_dialogs/timed_notice_dialog.h"
#include "netlib/core/text_log.h"
#include "resources/resource_ids.h"

namespace {

constexpr UINT kSoundAsync = 5;
constexpr UINT kSoundSync = 4;
constexpr UINT kSoundLaidOpen = 2005;
constexpr UINT kSoundTurnedOver = 2009;
constexpr UINT kSoundPoints = 2011;
constexpr UINT kSoundPassKnock = 2012;
constexpr UINT kSoundOpenOver = 2028;
constexpr DWORD kShowFaceUpPlay = 500;
constexpr DWORD kLaidOpenPause = 2000;
constexpr DWORD kReadyPause = 2000;
constexpr int kMingPaiSeconds = 5;
constexpr int kRoomShowsPartnerBit = 1;
const char kResultCaption[] = "结算";

CRect UnionOf(const CRect& a, const CRect& b) {
  if (a.IsRectEmpty()) return b;
  if (b.IsRectEmpty()) return a;
  CRect both;
  ::UnionRect(&both, &a, &b);
  return both;
}

}  // namespace

void CTableView::OnGameEventSeatReady(int chair) {
  if (!IsChair(chair)) return;
  m_SeatPainter->SetReady(chair);
  m_bShowReadyPictures = TRUE;
  RedrawRegion(GetReadyPictureRect(m_CardBoard->ChairToSeat(chair)), -1);
}

void CTableView::OnGameEventStart() {
  m_bShowReadyPictures = FALSE;
  ShowControl(&m_btnStart, FALSE);
  m_CardBoard->LayoutPile();
  m_CardBoard->ResetHandLayout();
  m_SeatPainter->SetClockShown(FALSE);
  // The points of the last round's last trick do not count into this round's first.
  m_Rules->TablePoints = 0;
  Invalidate(FALSE);
  m_SeatPainter->ResetForRound();
  m_CardBoard->StartDealing();
  Redraw();
}

void CTableView::OnGameEventCardsThrown(const ThrowCardsNotice& play) {
  CCardBoard& board = *m_CardBoard;
  board.KillCardTimer(kPlayForNextTimer);
  board.KillCardTimer(kAutoPassTimer);
  ShowPlayButtons(FALSE);

  m_nLastPlayChair = play.chair;
  int cards[kHandSlots];
  std::fill(std::begin(cards), std::end(cards), -1);
  for (int i = 0; i < play.count && i < kHandSlots; ++i) cards[i] = play.cards[i];

  const int a = board.ChairToSeat(play.chair);
  MoveClockTo(a, play.nextChair, play.leads);
  board.SetLastPlay(cards, play.tableType);

  // The thrower's hand: face up, the cards that went show first; face down, fewer backs.
  const CRect before = board.GetHandBounds(a);
  if (board.IsFaceUp(a)) {
    board.SelectCards(a, cards);
    board.RepaintSeat(a);
    TablePause(kShowFaceUpPlay);
  }
  int hand[kHandSlots];
  board.HandAfterPlay(a, hand, cards);
  board.PlaceHand(a, play.cardsLeft, hand);
  if (play.cardsLeft <= kSpreadLimit) SetSeatHandSpread(a, FALSE);
  board.SortShownRange(a);
  const CRect area = UnionOf(before, board.GetHandBounds(a));
  board.RepaintSeat(a, &area);
  // The partner's hand shown face up keeps the order the user chose for it.
  if ((RoomOptions() & kRoomShowsPartnerBit) && a == kOppositeSeat && !IsWatching()) SortPartnerRow();
  m_SeatPainter->RepaintPlate(a);

  if (play.trickOver == 1) board.ClearOtherThrown(a);

  board.EraseThrown(a);
  int shown[kHandSlots];
  std::copy(std::begin(cards), std::end(cards), shown);
  board.SortCardArray(shown);
  int n = 0;
  while (n < kHandSlots && shown[n] != -1) ++n;
  board.SetThrownCards(a, n, shown);
  board.RepaintThrown(a);
  ClearStaleCardTypeEffect();

  if (play.effectType != -1 && play.effectType != 0) {
    m_nEffectType = play.effectType;
    m_nEffectChair = play.chair;
    for (int i = 0; i < kHandSlots; ++i) m_EffectCards[i] = board.ThrownSlot(a, i).code;
    CRect effect;
    if (GetCellRect(EffectCellName(a), effect)) {
      const ASL::ASLSurface& sprite = board.EffectSurface(kEffectL2);
      RedrawRegion(CRect(effect.left, effect.top, effect.left + sprite.Width(), effect.top + sprite.Height()), -1);
    }
    board.PlayTypeSound(static_cast<CardType>(play.effectType));
  }

  OpenTurnIfOwn();
  AddTablePoints(a, board.GetLastPlay(), board.GetLastPlayType());
  if (play.effectType == -1) board.PlayCardsSound(cards, kSoundAsync);
}

void CTableView::OnGameEventPass(const PassCardsNotice& pass) {
  m_CardBoard->KillCardTimer(kPlayForNextTimer);
  m_CardBoard->KillCardTimer(kAutoPassTimer);
  PlayGameSound(kSoundPassKnock, kSoundAsync);
  MoveClockTo(m_CardBoard->ChairToSeat(pass.chair), pass.nextChair, pass.leads);
  ClearStaleCardTypeEffect();
  OpenTurnIfOwn();
}

void CTableView::OnGameEventShowSeatCards(const ThrowCardsNotice& shown) {
  CCardBoard& board = *m_CardBoard;
  const int seat = board.ChairToSeat(shown.chair);
  if (!IsSeat(seat)) return;
  board.ClearOtherThrown(seat);
  board.EraseThrown(seat);
  int cards[kHandSlots];
  std::fill(std::begin(cards), std::end(cards), -1);
  for (int i = 0; i < shown.count && i < kHandSlots; ++i) cards[i] = shown.cards[i];
  board.SortCardArray(cards);
  int n = 0;
  while (n < kHandSlots && cards[n] != -1) ++n;
  board.SetThrownCards(seat, n, cards);
  board.RepaintThrown(seat);
  PlayGameSound(kSoundLaidOpen, kSoundAsync);
  TablePause(kLaidOpenPause);
}

void CTableView::OnGameEventShowHand(int chair, int count, const int* cards) {
  CCardBoard& board = *m_CardBoard;
  const int seat = board.ChairToSeat(chair);
  if (!IsSeat(seat) || !cards || count != board.CountCardsInHand(seat)) return;
  const CRect before = board.GetHandBounds(seat);
  if (!board.TurnHandFaceUp(seat, count, cards)) return;
  SetSeatHandSpread(seat, FALSE);
  const CRect area = UnionOf(before, board.GetHandBounds(seat));
  board.RepaintSeat(seat, &area);
  PlayGameSound(kSoundTurnedOver, kSoundAsync);
  ShowHandButtons(TRUE);
}

void CTableView::OnGameEventSeeCardsAllow(const SeeCardsAllowNotice& answer) {
  if (!IsWatching() || answer.watcherId != OwnUserId() || answer.allowed != 0) return;
  CCardBoard& board = *m_CardBoard;
  if (!board.IsFaceUp(kOwnSeat)) return;
  board.SetFaceDown(kOwnSeat, TRUE);
  board.SelectAll(kOwnSeat, FALSE);
  board.RepaintSeat(kOwnSeat);
  PlayGameSound(kSoundTurnedOver, kSoundAsync);
  ShowHandButtons(FALSE);
}

void CTableView::OnGameEventSeatScores(const SeatScoresNotice& scores) {
  // The server sends these once a trick; a flood of them must not cost a sound and a paint each:
  // the sound plays at most once a second, and the plates and the points box are only marked,
  // painted once the message queue has drained.
  const DWORD now = ::GetTickCount();
  if (!m_bPointsSoundPlayed || now - m_pointsSoundTick >= kPointsSoundGapMillis) {
    m_bPointsSoundPlayed = TRUE;
    m_pointsSoundTick = now;
    PlayGameSound(kSoundPoints, kSoundSync);
  }
  TableState().SetTablePoints(0);
  m_Rules->TablePoints = 0;
  for (int chair = 0; chair < kTableChairs; ++chair) m_SeatPainter->SetPoints(chair, scores.points[chair]);
  if (!m_bScoresMarked) {  // marked once until the paint: a region stays invalid until then
    m_bScoresMarked = TRUE;
    for (int seat = 0; seat < kTableChairs; ++seat) {
      const CRect plate = m_SeatPainter->GetPlateRect(seat);
      InvalidateRect(&plate, FALSE);
    }
  }
  UpdateTablePointsBox(FALSE);
}

CBidDialog* CTableView::CreateBidDialog() {
  if (m_pBidDialog && m_pBidDialog->m_hWnd) return m_pBidDialog;
  m_pBidDialog = nullptr;
  // A dialog of ours that the user has in front (a reason being typed, a question) keeps the
  // keyboard: the bid dialog comes in behind it. Making the dialog sets its focus, which
  // activates it, so the window in use gets the activation and its focus back.
  CWnd* main = AppMainWindow();
  const HWND active = ::GetActiveWindow();
  const HWND focus = ::GetFocus();
  const bool inUse = active && (!main || active != main->m_hWnd);
  auto* dialog = new CBidDialog(this, main);
  if (!dialog->Create()) {
    if (!dialog->m_hWnd) delete dialog;  // no window: nothing will delete it
    LogPrintf("bid dialog: its window could not be made");
    return nullptr;
  }
  m_pBidDialog = dialog;
  // A new bidding, whoever opens the dialog first (the status poll, or a bid that came before
  // the poll's first tick): once open, the dialog keeps the rows of this bidding.
  const CTableState& state = TableState();
  dialog->SetBidValues(state.Info().bidValues);
  dialog->SetOpeningLowestBid(0);  // every index until somebody bids
  dialog->SetCountdown(state.Info().bidSeconds);
  dialog->SetBidChair(state.GetCurrentChair());
  dialog->Reset();
  if (inUse && ::IsWindow(active)) {
    ::SetWindowPos(dialog->m_hWnd, active, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::SetActiveWindow(active);
    if (focus && ::IsWindow(focus)) ::SetFocus(focus);
  } else {
    dialog->ShowWindow(SW_SHOW);
    dialog->SetForegroundWindow();
  }
  return dialog;
}

void CTableView::OnGameEventAuctionFinished() {
  if (m_pBidDialog) {
    CBidDialog* dialog = m_pBidDialog;
    m_pBidDialog = nullptr;
    dialog->ShowWindow(SW_HIDE);
    dialog->UpdateWindow();
    dialog->DestroyWindow();
  }
  m_SeatPainter->EraseWaitPicture();
  PlayGameSound(kSoundOpenOver, kSoundAsync);

  CTableState& state = TableState();
  TableInfo& info = state.Info();
  for (int chair = 0; chair < kTableChairs; ++chair) info.chairs[chair].team = chair == info.banker ? 1 : 0;
  state.SetStatus(TS_WAITING_MINGPAI);
  const int seat = m_CardBoard->ChairToSeat(state.GetCurrentChair());
  m_SeatPainter->StartClock(seat, kMingPaiSeconds);
  m_SeatPainter->SetClockShown(FALSE);
  ShowTeamSigns();
  m_SeatPainter->RepaintPlate(seat);
  RepaintPanel();
  StartMingPaiCountdown();
}

void CTableView::EndMingPaiWait() {
  CCardBoard& board = *m_CardBoard;
  const int seat = board.ChairToSeat(TableState().GetAnnouncedBanker());
  if (!IsSeat(seat)) return;
  const CRect before = board.GetHandBounds(seat);
  int cards[kHandSlots];
  const int count = board.GetHandCards(seat, cards);
  std::fill(cards + count, cards + kHandSlots, -1);
  bool hidden = false;
  for (int i = 0; i < count; ++i) hidden = hidden || cards[i] == kHiddenCard;
  board.PlaceHand(seat, count, cards);
  if (!hidden) board.SortShownRange(seat);
  const CRect area = UnionOf(before, board.GetHandBounds(seat));
  board.RepaintSeat(seat, &area);
  RepaintPanel();
  RepaintPlates();
}

void CTableView::OnGameEventOver(const TableResult& result) {
  ResetTable();
  CCardBoard& board = *m_CardBoard;
  for (int chair = 0; chair < kTableChairs; ++chair) {
    const int seat = board.ChairToSeat(chair);
    if (!IsSeat(seat)) continue;
    board.ReplaceHandCards(seat, result.cardsLeft[chair]);
    board.SortShownRange(seat);
    board.SetFaceDown(seat, FALSE);
    SetSeatHandSpread(seat, FALSE);
    board.RepaintSeat(seat);
  }
  Redraw();
  if (result.flags != 1) {
    ShowGameResult(result);
    return;
  }
  // The next round starts by itself.
  TablePause(kReadyPause);
  std::vector<BYTE> block;
  if (SendReady(block)) ShowControl(&m_btnStart, FALSE);
}

void CTableView::ShowGameResult(const TableResult& result) {
  ResultTextInput in;
  for (int chair = 0; chair < kTableChairs; ++chair)
    in.chairNames[chair] = m_app ? static_cast<const char*>(m_app->GetSeatUserName(chair)) : "";
  for (int seat = 0; seat < kTableChairs; ++seat) {
    in.plateNames[seat] = static_cast<const char*>(m_SeatPainter->GetName(seat));
    in.seatChairs[seat] = m_CardBoard->SeatToChair(seat);
  }
  const std::string text = BuildResultText(result, in);
  const BoardRect box = GetResultBoxRect(GetClientWidth(), GetClientHeight());
  CRect place(box.left, box.top, box.right, box.bottom);
  ClientToScreen(&place);
  auto* notice = new CTimedNoticeDialog();  // it deletes itself when it closes
  m_hResultBox = notice->Create(text.c_str(), ResultBoxSeconds(result), place, m_hWnd);
  if (!m_hResultBox) return;
  ::SetWindowTextA(m_hResultBox, kResultCaption);
  ::ShowWindow(m_hResultBox, SW_SHOW);
  ::UpdateWindow(m_hResultBox);
}

LRESULT CTableView::OnResultClosed(WPARAM wParam, LPARAM lParam) {
  if (!TakeOwnWindowMessage(m_hWnd, WM_RESULT_CLOSED, wParam, lParam, "result closed")) return 0;
  if (!IsWatching()) ShowPlayerControl(IDC_TABLE_START, TRUE);
  if (AppMainWindow()) EndRound();
  return 0;
}

void CTableView::EndRound() {
  if (GetClockTimerId()) return;  // a new round has begun
  CCardBoard& board = *m_CardBoard;
  board.LayoutPile();
  board.FillPile();
  board.LayoutThrownSlots();
  board.ResetHandLayout();
  m_SeatPainter->ClearClock();
  m_SeatPainter->ResetPlates();
  if (!IsWatching()) ShowPlayerControl(IDC_TABLE_START, TRUE);
  UpdateTablePointsBox();
  TableState().ClearKeepingRound();
  Redraw();
}

void CTableView::OnUserSeated(UserRecord* record) {
  if (!record || !IsChair(record->chair)) return;
  char name[sizeof record->name + 1] = {};
  std::memcpy(name, record->name, sizeof record->name);
  m_SeatPainter->SetSeatUser(record->chair, static_cast<DWORD>(record->userId), name);
  m_SeatPainter->RepaintPlate(m_CardBoard->ChairToSeat(record->chair));
}

void CTableView::OnUserLeft(UserRecord* record) {
  if (!record || !IsChair(record->chair)) return;
  m_SeatPainter->SetSeatUser(record->chair, 0, "");
  m_SeatPainter->RepaintPlate(m_CardBoard->ChairToSeat(record->chair));
}

void CTableView::OnTableAssigned() {
  SetWaitBanner(FALSE);
  m_SeatPainter->LoadSeatNames();
  RepaintPlates();
}
