// The table view's buttons (start, see cards, the show answers, the selection and sort rows),
// the placement of its controls, the table-points box, the card-type effect, the layout cells,
// the waiting banner and the Ready pictures.
#include "game/win32/table/table_view.h"
#include "rules/table_sizes.h"

#include <string>

#include "framework/panes/chat_lines.h"
#include "framework/win32/app/game_app.h"
#include "framework/records/request_bodies.h"
#include "framework/win32/util/app_main_window.h"
#include "game/win32/connection/connection.h"
#include "game/win32/table/detail/table_view_internal.h"
#include "game/win32/app/game_settings.h"
#include "game/win32/table_dialogs/table_cells.h"
#include "game/table/table_layout.h"
#include "game/model/table_state.h"
#include "netlib/core/drop_log.h"
#include "netlib/core/text_log.h"
#include "resources/resource_ids.h"
#include "ui/live_control.h"

namespace {

constexpr UINT kSoundAsync = 5;
constexpr UINT kSoundClick = 29010;
constexpr COLORREF kSeeCardsLineColour = 2906200;
constexpr COLORREF kStaticText = RGB(255, 255, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr int kReadyWidth = 86;
constexpr int kReadyHeight = 39;

// The toggle of each selection button: one-count, two-count, three-count, bombs, triples.
enum Toggle { kOneCount = 0, kTwoCount, kThreeCount, kBombs, kTriples };

CRect ToRect(const BoardRect& r) { return CRect(r.left, r.top, r.right, r.bottom); }

// The own row and the partner's, in the order that shows or hides them.
const int kOwnRow[] = {IDC_OWN_SELECT_1,     IDC_OWN_SELECT_2,    IDC_OWN_SELECT_3,    IDC_OWN_SELECT_BOMBS,
                       IDC_OWN_SORT_NORMAL,  IDC_OWN_SORT_REVERSE, IDC_OWN_SORT_GROUPS, IDC_OWN_SELECT_TRIPLES};
const int kPartnerRow[] = {IDC_PARTNER_SELECT_1,    IDC_PARTNER_SELECT_2,     IDC_PARTNER_SELECT_3,
                           IDC_PARTNER_SELECT_BOMBS, IDC_PARTNER_SORT_NORMAL,  IDC_PARTNER_SORT_REVERSE,
                           IDC_PARTNER_SORT_GROUPS,  IDC_PARTNER_SELECT_TRIPLES};

}  // namespace

// ---- start and see cards ---------------------------------------------------------------------------

BOOL CTableView::IsButtonLive(int id) const { return IsControlCommandLive(this, id, "table view") ? TRUE : FALSE; }

// Playing and passing while their buttons are live are the user's clicks; automatic play and the
// right button on a card call the plays themselves.
void CTableView::OnPlayButton() {
  if (IsButtonLive(IDC_TABLE_PLAY)) PlaySelectedCards(-1);
}

void CTableView::OnPassButton() {
  if (IsButtonLive(IDC_TABLE_PASS)) PassTurn();
}

void CTableView::OnStartButton() {
  if (!IsButtonLive(IDC_TABLE_START) || IsWatching()) return;
  std::vector<BYTE> block;
  if (!SendReady(block)) return;
  PlayGameSound(kSoundClick, kSoundAsync);
  ShowControl(&m_btnStart, FALSE);
  // The user's own ready line and sign, without waiting for the server.
  if (m_services) m_services->ShowOwnReady(block.data(), block.size());
}

BOOL CTableView::SendReady(std::vector<BYTE>& block) {
  CConnection* connection = Connection();
  RequestIdentity who;
  if (m_app) {
    who.userId = m_app->GetUserId();
    who.roomId = m_app->GetRoomId();
    who.tableNo = m_app->GetTableNo();
    who.chair = m_app->GetChair();
  }
  block = BuildHeaderBody(who, kHeaderBodyBytes);
  CString error;
  if (connection && connection->REQ_Ready(error, block.data())) return TRUE;
  // Without the ready the table cannot go on: the user is told why and the program ends.
  ShowInfoBox(nullptr, error);
  if (CWnd* main = AppMainWindow()) main->PostMessage(WM_CLOSE);
  return FALSE;
}

void CTableView::OnSeeCardsButton() {
  if (!IsButtonLive(IDC_TABLE_SEE_CARDS)) return;  // disabled while an ask waits
  CConnection* connection = Connection();
  if (!m_app || !connection || !IsWatching()) return;
  if (m_CardBoard->CountCardsInHand(kOwnSeat) == 0 || m_CardBoard->IsFaceUp(kOwnSeat)) return;
  PlayGameSound(kSoundClick, kSoundAsync);
  m_nSeeCardsTimer = SetTimer(kSeeCardsTimer, kSeeCardsMillis);
  m_btnSeeCards.EnableWindow(FALSE);
  connection->REQ_SeeCardsAsk();
  // The watched player's name is made literal: it must not open a tag of its own.
  const std::string name = ChatTagLiteral(static_cast<const char*>(m_app->GetSeatDisplayName(m_app->GetChair())));
  CString line;
  line.Format(" <c=%d>请求%s给我看牌\r\n", static_cast<int>(kSeeCardsLineColour), name.c_str());
  m_app->AppendChatLine(line);
}

// ---- the show questions --------------------------------------------------------------------------

void CTableView::OnShowYes() { OnShowAnswer(IDC_TABLE_SHOW_YES); }
void CTableView::OnShowNo() { OnShowAnswer(IDC_TABLE_SHOW_NO); }
void CTableView::OnShowLLYes() { OnShowAnswer(IDC_TABLE_SHOW_LL_YES); }
void CTableView::OnShowLLNo() { OnShowAnswer(IDC_TABLE_SHOW_LL_NO); }

void CTableView::OnShowAnswer(int id) {
  if (!IsButtonLive(id)) return;
  // The user's own question is asked by the status word; the question to the chair in turn is
  // his only while that chair is his.
  const bool toChairInTurn = id == IDC_TABLE_SHOW_LL_YES || id == IDC_TABLE_SHOW_LL_NO;
  CTableState& state = TableState();
  const bool open = toChairInTurn ? state.HasStatus(TS_WAITING_SHOW_LL) && state.GetCurrentChair() == OwnChair()
                                  : state.HasStatus(TS_WAITING_SHOW);
  if (!open) {
    LogDrop("table view: command " + std::to_string(id) + " dropped: its question is not open");
    return;
  }
  const BOOL show = id == IDC_TABLE_SHOW_YES || id == IDC_TABLE_SHOW_LL_YES;
  if (toChairInTurn) {
    AnswerTurnQuestion(show);
  } else {
    AnswerShowQuestion(show);
  }
}

void CTableView::AnswerShowQuestion(BOOL show) {
  CConnection* connection = Connection();
  if (!connection || !connection->REQ_JiaoPai(show)) return;  // unsent: nothing changes
  ShowPlayerControl(IDC_TABLE_SHOW_YES, FALSE);
  ShowPlayerControl(IDC_TABLE_SHOW_NO, FALSE);
  KillStatusCountdown();
  EraseStatusClock();
  m_nWaitState = eTimerIdle;
  // Without the digits, later repaints leave the no answer's clock away.
  if (!show) m_SeatPainter->SetClockShown(FALSE);
}

void CTableView::AnswerTurnQuestion(BOOL show) {
  CConnection* connection = Connection();
  if (!connection || !connection->REQ_JiaoPaiLL(show)) return;
  ShowPlayerControl(IDC_TABLE_SHOW_LL_YES, FALSE);
  ShowPlayerControl(IDC_TABLE_SHOW_LL_NO, FALSE);
  EraseStatusClock();
  m_nWaitState = eTimerIdle;
}

void CTableView::EraseStatusClock() {
  KillStatusCountdown();
  m_SeatPainter->EraseClock(m_SeatPainter->GetClockSeat());
}

// ---- the hand rows ---------------------------------------------------------------------------------

int CTableView::RowSeat(UINT id) const { return id >= IDC_PARTNER_SELECT_TRIPLES ? kOppositeSeat : kOwnSeat; }

void CTableView::OnHandButton(UINT id) {
  if (!IsButtonLive(static_cast<int>(id))) return;
  const int seat = RowSeat(id);
  switch (id) {
    case IDC_OWN_SELECT_1: case IDC_PARTNER_SELECT_1: OnSelectGroup(kOneCount, seat, 1); break;
    case IDC_OWN_SELECT_2: case IDC_PARTNER_SELECT_2: OnSelectGroup(kTwoCount, seat, 2); break;
    case IDC_OWN_SELECT_3: case IDC_PARTNER_SELECT_3: OnSelectGroup(kThreeCount, seat, 3); break;
    case IDC_OWN_SELECT_BOMBS: case IDC_PARTNER_SELECT_BOMBS: OnSelectGroup(kBombs, seat, 0); break;
    case IDC_OWN_SELECT_TRIPLES: case IDC_PARTNER_SELECT_TRIPLES: OnSelectGroup(kTriples, seat, 0); break;
    case IDC_OWN_SORT_NORMAL: case IDC_PARTNER_SORT_NORMAL: OnSortMode(0, seat); break;
    case IDC_OWN_SORT_REVERSE: case IDC_PARTNER_SORT_REVERSE: OnSortMode(1, seat); break;
    case IDC_OWN_SORT_GROUPS: case IDC_PARTNER_SORT_GROUPS: OnSortMode(2, seat); break;
    default: break;  // 1072 and 1073 of the range are their own handlers'
  }
}

void CTableView::OnSelectGroup(int toggle, int seat, int n) {
  CCardBoard& board = *m_CardBoard;
  PlayGameSound(kSoundClick, kSoundAsync);
  board.SelectAll(seat, FALSE);
  if (!m_nSelectToggle[toggle]) {
    if (toggle == kBombs) {
      board.SelectBombs(seat);
    } else if (toggle == kTriples) {
      board.SelectIdenticalTriples(seat);
    } else {
      board.SelectByGroupSize(seat, n);
    }
    for (int t = 0; t < kSelectToggles; ++t)
      if (t != toggle) m_nSelectToggle[t] = 0;
  }
  board.RepaintSeat(seat);
  m_nSelectToggle[toggle] = !m_nSelectToggle[toggle];
  EnablePlayButton();
}

void CTableView::OnSortMode(int mode, int seat) {
  CCardBoard& board = *m_CardBoard;
  PlayGameSound(kSoundClick, kSoundAsync);
  switch (mode) {
    case 1: board.SortReverse(seat); break;
    case 2: board.SortByGroups(seat); break;
    default: board.SortNormal(seat); break;
  }
  board.RepaintSeat(seat);
  if (m_settings) {
    (seat == kOwnSeat ? m_settings->Settings().SortFlag : m_settings->Settings().SortFlag1) = mode;
  }
  // Normal and reversed order share one place: the button of the other order shows.
  if (mode == 2) return;
  const bool own = seat == kOwnSeat;
  const int normal = own ? IDC_OWN_SORT_NORMAL : IDC_PARTNER_SORT_NORMAL;
  const int reverse = own ? IDC_OWN_SORT_REVERSE : IDC_PARTNER_SORT_REVERSE;
  ShowPlayerControl(mode == 0 ? normal : reverse, FALSE);
  ShowPlayerControl(mode == 0 ? reverse : normal, TRUE);
}

void CTableView::SortPartnerRow() {
  OnSortMode(m_settings ? m_settings->Settings().SortFlag1 : 0, kOppositeSeat);
}

void CTableView::ShowHandButtons(BOOL show) {
  // Player controls: a watcher, who may be shown the watched hand, selects and sorts nothing.
  const BOOL partnerRow = (RoomOptions() & 1) && !IsWatching();
  for (int id : kOwnRow) ShowPlayerControl(id, show);
  for (int id : kPartnerRow) ShowPlayerControl(id, show && partnerRow);
  if (!show) return;
  // Each row's pair follows its own flag: the own hand's SortFlag, the partner's SortFlag1.
  const int sortFlag = m_settings ? m_settings->Settings().SortFlag : 0;
  const int partnerFlag = m_settings ? m_settings->Settings().SortFlag1 : 0;
  ShowPlayerControl(IDC_OWN_SORT_REVERSE, sortFlag != 1);
  ShowPlayerControl(IDC_OWN_SORT_NORMAL, sortFlag == 1);
  if (partnerRow) {
    ShowPlayerControl(IDC_PARTNER_SORT_REVERSE, partnerFlag != 1);
    ShowPlayerControl(IDC_PARTNER_SORT_NORMAL, partnerFlag == 1);
  }
}

// ---- size and colours --------------------------------------------------------------------------------

void CTableView::OnSize(UINT type, int cx, int cy) {
  if (!CGameFormView::OnSize(type, cx, cy)) return;
  const CRect all(0, 0, cx, cy);
  InvalidateRect(&all, TRUE);
  m_bRelayoutPending = TRUE;
  PlaceControls(cx, cy);
}

void CTableView::PlaceControls(int cx, int cy) {
  if (!m_btnStart.m_hWnd || cx <= 0 || cy <= 0) return;
  for (const ControlPlace& place : PlaceTableControls(cx, cy)) {
    if (CWnd* control = Control(place.id)) control->MoveWindow(place.x, place.y, place.width, place.height);
  }
}

HBRUSH CTableView::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (ctlColor == CTLCOLOR_STATIC) {
    dc->SetTextColor(kStaticText);
    dc->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH));
  }
  return CGameTableView::OnCtlColor(dc, wnd, ctlColor);
}

void CTableView::UpdateTablePointsBox() { UpdateTablePointsBox(TRUE); }

void CTableView::UpdateTablePointsBox(BOOL paintNow) {
  signed char teams[kTableChairs];
  const TableInfo& info = TableState().Info();
  for (int chair = 0; chair < kTableChairs; ++chair) teams[chair] = static_cast<signed char>(info.chairs[chair].team);
  if (FindLoneTeamChair(teams) >= 0 || !m_stcTablePoints.m_hWnd) return;  // one against three: none shown
  const int points = TableState().GetTablePoints();
  if (!paintNow && m_bTablePointsMarked && points == m_nTablePointsShown) return;  // waits for the paint as it is
  CRect box;
  m_stcTablePoints.GetWindowRect(&box);
  ScreenToClient(&box);
  if (paintNow) {
    RedrawRegion(box, -1);
  } else {
    InvalidateRect(&box, FALSE);
  }
  m_bTablePointsMarked = !paintNow;
  m_nTablePointsShown = points;
  CString text;
  if (points != 0) text.Format("%d", points);
  CString shown;
  m_stcTablePoints.GetWindowText(shown);
  if (shown != text) m_stcTablePoints.SetWindowText(text);
}

// ---- the card-type effect ------------------------------------------------------------------------

void CTableView::DrawCardTypeEffect(CDC* dc, int seat, int type) {
  if (!dc || seat == -1 || type == -1) return;
  CRect cell;
  if (!GetCellRect(EffectCellName(seat), cell)) return;  // a layout without the cell: no effect
  m_CardBoard->DrawTypeEffect(dc, cell.left, cell.top, static_cast<CardType>(type));
}

void CTableView::ClearStaleCardTypeEffect() {
  if (m_nEffectChair == -1) return;
  const int seat = m_CardBoard->ChairToSeat(m_nEffectChair);
  bool same = IsSeat(seat);
  for (int i = 0; same && i < kHandSlots; ++i) same = m_CardBoard->ThrownSlot(seat, i).code == m_EffectCards[i];
  if (same) return;
  std::fill(std::begin(m_EffectCards), std::end(m_EffectCards), -1);
  m_nEffectChair = -1;
  CRect cell;
  if (IsSeat(seat) && GetCellRect(EffectCellName(seat), cell)) {
    const ASL::ASLSurface& sprite = m_CardBoard->EffectSurface(kEffectL2);
    const CRect effect(cell.left, cell.top, cell.left + sprite.Width(), cell.top + sprite.Height());
    InvalidateRect(&effect, FALSE);
  }
}

// ---- the layout cells ------------------------------------------------------------------------------

void CTableView::InitTableLayoutCells() {
  if (!::InitTableLayoutCells(m_LayoutDialog, ClientArea())) LogPrintf("table cells: template 274 could not be made");
}

void CTableView::LayoutTableCells() {
  TableStripWidths widths;
  widths.ownHand = m_CardBoard->GetHandStripSize(kOwnSeat).cx;
  for (int seat = 0; seat < kTableChairs; ++seat) widths.thrown[seat] = m_CardBoard->GetThrownStripSize(seat).cx;
  FitTableCellsToStrips(m_LayoutDialog, widths);
  InitTableLayoutCells();
}

// ---- the waiting banner and the Ready pictures ---------------------------------------------------

void CTableView::SetWaitBanner(BOOL on) {
  m_bWaitBanner = on;
  if (m_nWaitBannerTimer) {
    KillTimer(m_nWaitBannerTimer);
    m_nWaitBannerTimer = 0;
  }
  if (on && m_hWnd) {
    m_nWaitBannerFrame = 0;
    m_nWaitBannerTimer = SetTimer(kWaitBannerTimer, kWaitBannerMillis);
  }
  if (m_hWnd) {
    const CRect banner = GetWaitBannerRect();
    InvalidateRect(&banner, FALSE);
  }
}

CRect CTableView::GetWaitBannerRect() const { return ToRect(::GetWaitBannerRect(GetClientWidth(), GetClientHeight())); }

void CTableView::DrawWaitBanner(CDC* dc) {
  if (!m_bWaitBanner || !dc) return;
  m_imgWait[m_nWaitBannerFrame % 4].Draw(dc->GetSafeHdc(), GetWaitBannerRect());
}

CRect CTableView::GetReadyPictureRect(int seat) const {
  CRect client;
  GetClientRect(&client);
  return ToRect(::GetReadyPictureRect(seat, BoardRect{client.left, client.top, client.right, client.bottom}));
}

void CTableView::DrawReadyPictures(CDC* dc) {
  if (!m_bShowReadyPictures || !m_hReadyBitmap || !dc) return;
  for (int seat = 0; seat < kTableChairs; ++seat) {
    if (!m_SeatPainter->IsHighlighted(seat)) continue;
    const CRect r = GetReadyPictureRect(seat);
    DrawTransparentBitmap(dc, r.left, r.top, kReadyWidth, kReadyHeight, m_hReadyBitmap, 0, 0, kReadyWidth,
                          kReadyHeight, kMagenta);
  }
}
