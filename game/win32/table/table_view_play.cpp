// The user's own turn: the play and pass buttons, sending a play or a pass and what each reply
// leads to, resynchronising with the server's table record, choosing cards with the mouse.
#include "game/win32/table/table_view.h"

#include <algorithm>

#include "framework/win32/app/game_app.h"
#include "framework/win32/util/app_main_window.h"
#include "game/win32/connection/connection.h"
#include "game/win32/app/game_settings.h"
#include "game/model/table_state.h"
#include "platform/closed_api/skinlib_api.h"

namespace {

constexpr UINT kSoundAsync = 5;
constexpr UINT kSoundSync = 4;
constexpr UINT kSoundClick = 29010;
constexpr UINT kSoundCorrected = 2005;
constexpr UINT kSoundPassKnock = 2012;

int CountCodes(const int* cards) {
  int n = 0;
  for (int i = 0; i < kHandSlots; ++i) n += cards[i] != -1 ? 1 : 0;
  return n;
}

}  // namespace

void CTableView::ShowPlayButtons(BOOL show) {
  if (IsWatching()) show = FALSE;
  if (!show) {
    SkinLibWindowHiding(m_btnPlay.m_hWnd);
    SkinLibWindowHiding(m_btnPass.m_hWnd);
  }
  m_btnPlay.ShowWindow(show ? SW_SHOW : SW_HIDE);
  m_btnPass.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

BOOL CTableView::CanPlaySelection() const {
  if (m_SeatPainter->GetClockSeat() != kOwnSeat || m_CardBoard->CountSelected(kOwnSeat) == 0) return FALSE;
  // Leading: the selection forms a play; following: it beats the last one.
  if (m_SeatPainter->IsLeading()) return m_CardBoard->CanPlaySelection(kOwnSeat, 1) > 0;
  return m_CardBoard->CanPlaySelection(kOwnSeat, 0) != 0;
}

BOOL CTableView::CanPass() const { return !m_SeatPainter->IsLeading(); }

void CTableView::EnablePlayButton() { m_btnPlay.EnableWindow(CanPlaySelection()); }

void CTableView::EnablePassButton() { m_btnPass.EnableWindow(CanPass()); }

void CTableView::PlaySelectedCards(int chosenType) {
  CConnection* connection = Connection();
  if (IsWatching() || !connection || !CanPlaySelection() || m_CardBoard->CountSelected(kOwnSeat) == 0) return;
  int cards[kHandSlots];
  m_CardBoard->GetSelectedCards(kOwnSeat, cards);
  const BOOL led = m_SeatPainter->IsLeading();
  int corrected[kHandSlots];
  std::fill(std::begin(corrected), std::end(corrected), -1);
  m_nLastPlayChair = OwnChair();
  int nextChair = -1, leads = 0;
  const BOOL sent = connection->REQ_ThrowCards(cards, corrected, &nextChair, &leads, chosenType);
  const bool accepted = sent && nextChair != -1;
  const int correctedCount = accepted ? 0 : CountCodes(corrected);
  const bool resend = correctedCount > 0 && m_corrections.AllowResend();
  switch (DecidePlayOutcome(accepted, correctedCount, resend)) {
    case PlayOutcome::kResync:
      m_corrections.Reset();
      ResyncTableInfo();
      return;
    case PlayOutcome::kReselect:
      // The play the server takes instead: selected and sent again.
      m_CardBoard->SelectCards(kOwnSeat, corrected);
      m_CardBoard->RepaintSeat(kOwnSeat);
      PlayGameSound(kSoundCorrected, kSoundSync);
      PlaySelectedCards(-1);
      return;
    case PlayOutcome::kAccepted:
      break;
  }
  m_corrections.Reset();
  ShowPlayButtons(FALSE);

  int left[kHandSlots];
  const int count = m_CardBoard->GetUnselectedCards(kOwnSeat, left);
  m_CardBoard->PlaceHand(kOwnSeat, count, left);
  m_CardBoard->RepaintSeat(kOwnSeat);
  m_SeatPainter->RepaintPlate(kOwnSeat);
  if (led) {
    m_CardBoard->ClearOtherThrown(kOwnSeat);
    ClearStaleCardTypeEffect();
  }

  m_SeatPainter->EraseClock(kOwnSeat);
  int shown[kHandSlots];
  std::copy(std::begin(cards), std::end(cards), shown);
  m_CardBoard->SortCardArray(shown);
  m_CardBoard->EraseThrown(kOwnSeat);
  m_CardBoard->SetThrownCards(kOwnSeat, CountCodes(shown), shown);
  m_CardBoard->RepaintThrown(kOwnSeat);

  NoteTurn(nextChair, leads);
  const int nextSeat = m_CardBoard->ChairToSeat(nextChair);
  m_SeatPainter->StartTurnClock(nextSeat);
  m_SeatPainter->SetLeading(leads ? TRUE : FALSE);
  m_CardBoard->ClearThrownIfAny(nextSeat);
  m_SeatPainter->RepaintClock();

  AddTablePoints(kOwnSeat, cards, 0);
  m_CardBoard->PlayCardsSound(cards, kSoundAsync);
}

void CTableView::PassTurn() {
  m_CardBoard->KillCardTimer(kAutoPassTimer);
  CConnection* connection = Connection();
  if (IsWatching() || !connection || m_SeatPainter->GetClockSeat() != kOwnSeat || m_SeatPainter->IsLeading()) return;
  int nextChair = -1, leads = 0;
  if (!connection->REQ_PassCards(&nextChair, &leads) || nextChair == -1) {
    ResyncTableInfo();
    return;
  }
  ShowPlayButtons(FALSE);
  PlayGameSound(kSoundClick, kSoundSync);
  MoveClockTo(kOwnSeat, nextChair, leads);
  ClearStaleCardTypeEffect();
  if (m_SeatPainter->GetClockSeat() == kOwnSeat && !IsWatching()) {
    ShowPlayButtons(TRUE);
    EnablePlayButton();
    EnablePassButton();
    if (m_SeatPainter->IsAutoPlay()) m_SeatPainter->SetCountdown(CTableState::GetAutoPlayTurnSeconds());
  }
  PlayGameSound(kSoundPassKnock, kSoundAsync);
}

void CTableView::MoveClockTo(int fromSeat, int nextChair, int leads) {
  // The table state follows the turn, so that a status poll that starts the turn clock after
  // plays have come (they can come in a burst right after the deal) starts it where the turn is.
  NoteTurn(nextChair, leads);
  const int nextSeat = m_CardBoard->ChairToSeat(nextChair);
  m_SeatPainter->EraseClock(fromSeat);
  m_SeatPainter->StartTurnClock(nextSeat);
  m_SeatPainter->SetLeading(leads ? TRUE : FALSE);
  m_CardBoard->ClearThrownIfAny(nextSeat);
  m_SeatPainter->RepaintClock();
}

void CTableView::NoteTurn(int nextChair, int leads) {
  if (!IsChair(nextChair)) return;
  TableInfo& info = TableState().Info();
  info.activeSeat = nextChair;
  info.trickPlays = leads ? 0 : std::max(info.trickPlays, 1);
}

void CTableView::OpenTurnIfOwn() {
  if (m_SeatPainter->GetClockSeat() != kOwnSeat || IsWatching()) return;
  ShowPlayButtons(TRUE);
  EnablePlayButton();
  EnablePassButton();
  if (!m_SeatPainter->IsLeading()) m_CardBoard->CheckAutoPass();
  if (m_SeatPainter->IsAutoPlay()) m_SeatPainter->SetCountdown(CTableState::GetAutoPlayTurnSeconds());
}

void CTableView::AddTablePoints(int seat, const int* cards, int type) {
  m_Rules->AddTablePoints(seat, cards, type);
  TableState().SetTablePoints(m_Rules->TablePoints);
  UpdateTablePointsBox();
}

void CTableView::ResyncTableInfo() {
  ResetTable();
  CConnection* connection = Connection();
  if (connection && connection->REQ_TableInfo()) {
    RestoreTable();
    return;
  }
  // The client gives up its state and starts again with the same hand-over; the hall gets no
  // status report.
  if (m_app) {
    m_app->SetRelaunchOnExit(TRUE);
    m_app->CloseConnection();
  }
  if (CWnd* main = AppMainWindow()) main->PostMessage(WM_CLOSE);
}

void CTableView::RestoreTable() {
  m_CardBoard->RestoreFromTable();
  if (!TableState().IsStatusIdle()) {
    m_SeatPainter->ResumeClock();
    // The record of a running round keeps the deal's bit, so the status poll never starts the
    // turn clock from it: when a play is awaited from the user, his buttons come here. A bid, a
    // show question or an open-card pause is no turn of his, and the poll starts its own.
    if (TableState().IsPlayTurn()) OpenTurnIfOwn();
  }
  Redraw();
}

void CTableView::ClearSelection() {
  if (m_CardBoard->CountSelected(kOwnSeat) > 0) {
    PlayGameSound(kSoundClick, kSoundAsync);
    m_CardBoard->SelectAll(kOwnSeat, FALSE);
    m_CardBoard->RepaintSeat(kOwnSeat);
    m_btnPlay.EnableWindow(FALSE);
  }
  std::fill(std::begin(m_nSelectToggle), std::end(m_nSelectToggle), 0);
}

// ---- the mouse ---------------------------------------------------------------------------------

namespace {

// The own card under a point of the client area, -1 for none.
int OwnCardAt(const CCardBoard& board, CPoint point) {
  const CRect area = board.GetHandArea(kOwnSeat);
  return board.HitTest(point.x - area.left, point.y - area.top, kOwnSeat);
}

}  // namespace

void CTableView::OnMouseMove(UINT, CPoint point) {
  SetCursorMode(OwnCardAt(*m_CardBoard, point) >= 0 ? kHandCursor : kArrowCursor);
}

void CTableView::OnLButtonDown(UINT, CPoint point) {
  if (m_SeatPainter->IsAutoPlay()) {
    // The first click only ends the automatic play; a turn of the user's that runs on the
    // automatic clock goes on with what is left of its own seconds.
    m_SeatPainter->SetAutoPlay(FALSE);
    if (m_SeatPainter->GetClockSeat() == kOwnSeat && m_SeatPainter->IsTurnClock() && GetClockTimerId()) {
      m_SeatPainter->SetCountdown(
          TurnSecondsAfterAutoPlayEnds(m_SeatPainter->GetCountdown(), TableState().GetTurnSeconds()));
      m_SeatPainter->RepaintClock();
    }
    BITMAP info{};
    if (m_hAutoPlayBitmap && ::GetObjectA(m_hAutoPlayBitmap, sizeof info, &info)) {
      const PanelRect r = CTableState::GetAutoPlayPictureRect(GetClientWidth(), GetClientHeight(), info.bmWidth,
                                                              info.bmHeight);
      RedrawRegion(CRect(r.left, r.top, r.right, r.bottom), -1);
    }
    return;
  }
  if (IsWatching() || m_CardBoard->IsDealing()) return;
  const int slot = OwnCardAt(*m_CardBoard, point);
  if (slot < 0) return;
  CCardBoard& board = *m_CardBoard;
  if (board.HandSlot(kOwnSeat, slot).selected) {
    board.SetSelected(kOwnSeat, slot, FALSE);
  } else if (!m_settings || !m_settings->Settings().SelectSame) {
    board.SetSelected(kOwnSeat, slot, TRUE);
  } else if (board.CountIdentical(kOwnSeat, board.GetSlotCode(kOwnSeat, slot)) == 3) {
    board.SelectIdentical(kOwnSeat, slot);
  } else {
    board.SelectSameFace(kOwnSeat, slot);
  }
  PlayGameSound(kSoundClick, kSoundAsync);
  board.RepaintSeat(kOwnSeat);
  EnablePlayButton();
}

void CTableView::OnRButtonDown(UINT, CPoint point) {
  if (OwnCardAt(*m_CardBoard, point) < 0) {
    ClearSelection();
    return;
  }
  if (m_btnPlay.IsWindowEnabled() && m_btnPlay.IsWindowVisible()) OnPlayButton();
}
