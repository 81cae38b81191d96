/*
 * Turns the model's card slots into pictures on the table view and takes a deal or a restored
 * table through its steps. Areas come from the host's layout cells and client size, and a slot is
 * an offset inside its area. Partial repaints work out a rectangle and pass it to the host's
 * RedrawRegion, so the model has to be changed before a repaint is asked for; erasing thrown cards
 * is the reverse and needs the slots still filled. A deal runs from StartDealing through DealAll
 * and DealOneCard to FinishDealing; RestoreFromTable builds the same state from the table record.
 */
#include "game/win32/board/card_board.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "framework/win32/util/hall_paths.h"
#include "netlib/core/text_log.h"
#include "game/win32/board/seat_painter.h"
#include "game/model/table_state.h"
#include "ui/asl_exception.h"
#include "ui/asl_resource_reader.h"

namespace {

// Same order as EffectPicture: the enum value is the index both here and in m_effects.
constexpr const char* kEffectNames[kEffectCount] = {"px_l2.bmp", "px_l3.bmp", "px_3d2.bmp", "px_sz.bmp", "px_z.bmp"};
constexpr COLORREF kEffectKey = RGB(255, 0, 255);
constexpr DWORD kRoomShowsPartner = 0x1;
constexpr UINT kSoundDealtCard = 2000;
constexpr UINT kSoundDealOver = 2027;
constexpr UINT kSoundJokerTriple = 2031;
constexpr DWORD kJokerTriplePause = 3000;
constexpr UINT kAsync = 5;
constexpr UINT kSync = 4;
constexpr UINT kDealtPollMillis = 100;
constexpr UINT kRestorePollMillis = 10;

CRect ToCRect(const BoardRect& r) { return CRect(r.left, r.top, r.right, r.bottom); }
BoardRect ToBoardRect(const CRect& r) { return BoardRect{r.left, r.top, r.right, r.bottom}; }

// Without a clip everything meets. Right and bottom are exclusive, so a card ending at x 100 does
// not meet a clip starting at x 100.
bool Meets(const CRect& a, const CRect* clip) {
  if (!clip) return true;
  return a.left < clip->right && clip->left < a.right && a.top < clip->bottom && clip->top < a.bottom;
}

// An empty target is replaced, not joined: uniting an empty rect at the origin with (50, 60, 80,
// 90) gives that rect and not (0, 0, 80, 90).
void Unite(CRect& into, const CRect& r) {
  if (r.IsRectEmpty()) return;
  if (into.IsRectEmpty()) {
    into = r;
    return;
  }
  into.SetRect(std::min(into.left, r.left), std::min(into.top, r.top), std::max(into.right, r.right),
               std::max(into.bottom, r.bottom));
}

}  // namespace

CCardBoard::CCardBoard(CBoardHost* host) : m_host(host) {
  const CString hallDir = GetHallDir();
  // This only notes the path; CCardPictures reads the library at the first draw or count. Without
  // a hall folder no path is set and no card is drawn.
  if (!hallDir.IsEmpty()) LoadCardPictures(hallDir + "kvcardres.dll");
}

CCardBoard::~CCardBoard() = default;

void CCardBoard::LoadCardPictures(const char* libraryPath) { m_pictures.Load(libraryPath); }

// --- effect pictures ------------------------------------------------------------------------

void CCardBoard::LoadEffectPictures() {
  // Emptied first, so that a load that stops halfway does not leave pictures of the previous skin
  // among the new ones.
  for (ASL::ASLSurface& surface : m_effects) surface.Reset();
  char* folder = GetDirectoryPart(m_host->SkinIniPath());
  // The folder is joined to the name with no separator between, so it has to end in one. The
  // CString holds its own copy, which lets the buffer be freed next.
  const CString archive = CString(folder ? folder : "") + "px.zip";
  std::free(folder);
  ASL::ASLResourceReader reader;
  reader.SetArchive(archive, "");
  for (int i = 0; i < kEffectCount; ++i) {
    try {
      m_effects[i].LoadBmp(reader.Open(kEffectNames[i]));
      m_effects[i].m_colorKey = static_cast<std::int32_t>(kEffectKey);
    } catch (ASL::ASLException& e) {
      // The pictures from this one on stay empty: the log keeps which and why beside the box.
      const char* text = e.GetErrorText();
      LogPrintf("effect pictures: %s and those after it not loaded from %s: %s", kEffectNames[i],
                static_cast<const char*>(archive), text);
      m_host->ShowError(text);
      break;
    }
  }
}

void CCardBoard::DrawTypeEffect(CDC* dc, int x, int y, CardType type) {
  int index = -1;
  if (type == kTypePairRun) index = kEffectL2;
  if (type == kTypeTripleRun || type == kTypeTripleWithPair) index = kEffect3D2;
  if (type == 13) index = kEffectSZ;
  // Loading stops at the first failure, so a picture that is there implies that px_l2, the first
  // one read, was loaded too; the drawing size below relies on that.
  if (index < 0 || !dc || m_effects[index].Width() <= 0) return;
  m_effects[index].Draw(dc->GetSafeHdc(), x, y, m_effects[kEffectL2].Width(), m_effects[kEffectL2].Height());
}

// --- geometry -------------------------------------------------------------------------------

CRect CCardBoard::CellRect(const char* name) const {
  CRect rect;
  m_host->GetCellRect(name, rect);
  return rect;
}

int CCardBoard::DealtCards(int seat) const {
  const int chair = SeatToChair(seat);
  // A seat without a chair falls back to the cards in its slots. Otherwise the table record's
  // number counts, clamped so that a bad record cannot exceed the slots: -1 gives 0.
  if (!IsSeat(seat) || !IsChair(chair)) return CountCardsInHand(seat);
  return std::clamp<int>(m_host->TableState().Info().chairs[chair].cardsLeft, 0, kHandSlots);
}

CRect CCardBoard::GetHandArea(int seat) const {
  if (!IsSeat(seat)) return CRect();
  char name[8];
  // The cell's name is "11" and the seat: seat 2 reads cell "112".
  std::snprintf(name, sizeof name, "11%d", seat);
  return ToCRect(board_geometry::HandArea(seat, ToBoardRect(CellRect(name)), DealtCards(seat), GetSeatStep(seat),
                                          GetSidePlateRise()));
}

CRect CCardBoard::GetThrownArea(int seat) const {
  if (seat < 0 || seat > 6) return CRect();
  char name[8];
  std::snprintf(name, sizeof name, "12%d", seat);
  // The opposite seat has no cell of its own here; its area follows from the client width and the
  // plate rise. Seat 3 reads cell "123".
  const CRect cell = seat == kOppositeSeat ? CRect() : CellRect(name);
  return ToCRect(board_geometry::ThrownArea(seat, ToBoardRect(cell), GetClientWidth(), GetSidePlateRise()));
}

CRect CCardBoard::GetPileArea() const {
  return ToCRect(board_geometry::PileArea(GetClientWidth(), GetClientHeight(), GetSidePlateRise()));
}

CSize CCardBoard::GetHandStripSize(int seat) const {
  const BoardSize s = board_geometry::HandStrip(seat, CountCardsInHand(seat), IsSmallScreen());
  return CSize(s.cx, s.cy);
}

CSize CCardBoard::GetThrownStripSize(int seat) const {
  const BoardSize s = board_geometry::ThrownStrip(seat, CountCardsInHand(seat));
  return CSize(s.cx, s.cy);
}

CRect CCardBoard::SlotRect(const CRect& area, const CardSlot& slot, int style) const {
  const SIZE size = CCardPictures::CardSize(style);
  // CCardPictures::DrawCard moves this style down by the same amount. The two must agree, or clip
  // tests and repaint rectangles would miss the bottom of the cards.
  const int drop = style == kStyleLargeLow ? kSelectedRise : 0;
  const int x = area.left + slot.x, y = area.top + slot.y + drop;
  return CRect(x, y, x + size.cx, y + size.cy);
}

int CCardBoard::SeatStyle(int seat) const {
  switch (seat) {
    case 0:
    case 2: return kStyleSide;
    // The style follows the current face-up state and is asked for anew by both the bounds and the
    // drawing, so the two agree. Turning the hand over can therefore change its card size.
    case kOppositeSeat: return ShowsOppositeLarge() ? kStyleLargeLow : kStyleSmall;
    default: return kStyleLarge;
  }
}

bool CCardBoard::ShowsOppositeLarge() const { return (m_host->RoomOptions() & kRoomShowsPartner) && IsFaceUp(kOppositeSeat); }

CRect CCardBoard::GetHandBounds(int seat) const {
  if (!IsSeat(seat)) return CRect();
  const CRect area = GetHandArea(seat);
  // Starting from the area keeps the bounds useful for a hand without cards: the repaint then
  // clears the place where they lay.
  CRect bounds = area;
  const int style = SeatStyle(seat);
  for (const CardSlot& slot : m_hands[seat]) {
    if (slot.present) Unite(bounds, SlotRect(area, slot, style));
  }
  // A selected card stands above its row.
  if (seat == kOwnSeat || seat == kOppositeSeat) Unite(bounds, CRect(bounds.left, bounds.top - kSelectedRise, bounds.right, bounds.top));
  return bounds;
}

CRect CCardBoard::GetThrownBounds(int seat) const {
  // Stays empty when no slot is filled, which EraseThrown and RepaintThrown take as nothing to do.
  CRect bounds;
  if (!IsSeat(seat)) return bounds;
  const CRect area = GetThrownArea(seat);
  for (const CardSlot& slot : m_thrown[seat]) {
    if (slot.present) Unite(bounds, SlotRect(area, slot, kStyleLarge));
  }
  return bounds;
}

// --- drawing --------------------------------------------------------------------------------

void CCardBoard::DrawHand(CDC* dc, int seat, int style, const CRect& area, const CRect* clip) {
  if (!dc || !IsSeat(seat)) return;
  const HDC hdc = dc->GetSafeHdc();
  auto draw = [&](const CardSlot& slot) {
    if (!slot.present) return;
    const CRect r = SlotRect(area, slot, style);
    // The clip picks cards, it does not cut them: one that meets it is drawn whole. The position
    // passed on is without the low style's drop, because DrawCard adds that itself.
    if (Meets(r, clip)) m_pictures.DrawCard(hdc, style, slot.code, slot.faceUp, area.left + slot.x, area.top + slot.y);
  };
  // Later cards cover earlier ones. The low style is drawn from the last slot to the first, so
  // there the lower slots end up on top; in the other styles the higher ones do.
  if (style == kStyleLargeLow) {
    for (int i = kHandSlots - 1; i >= 0; --i) draw(m_hands[seat][i]);
  } else {
    for (const CardSlot& slot : m_hands[seat]) draw(slot);
  }
}

void CCardBoard::DrawSeatHand(CDC* dc, int seat, const CRect& area, const CRect* clip) {
  DrawHand(dc, seat, SeatStyle(seat), area, clip);
}

void CCardBoard::DrawThrown(CDC* dc, int seat, const CRect* clip) {
  if (!dc || !IsSeat(seat) || !HasThrownCards(seat)) return;
  const CRect area = GetThrownArea(seat);
  for (const CardSlot& slot : m_thrown[seat]) {
    if (!slot.present || !Meets(SlotRect(area, slot, kStyleLarge), clip)) continue;
    // Thrown cards are shown face up whatever the slot's own faceUp says.
    m_pictures.DrawCard(dc->GetSafeHdc(), kStyleLarge, slot.code, TRUE, area.left + slot.x, area.top + slot.y);
  }
}

void CCardBoard::DrawPile(CDC* dc, const CRect* clip) {
  if (!dc) return;
  const CRect area = GetPileArea();
  const SIZE size = CCardPictures::CardSize(kStyleSmall);
  for (const PileSlot& slot : m_pile) {
    if (!slot.present) continue;
    const int x = area.left + slot.x, y = area.top + slot.y;
    if (Meets(CRect(x, y, x + size.cx, y + size.cy), clip)) m_pictures.DrawPileCard(dc->GetSafeHdc(), x, y);
  }
}

void CCardBoard::DrawBoard(CDC* dc, const CRect* clip, int hiddenThrownSeat) {
  // The order is the stacking: hands cover the pile, and thrown cards cover both.
  DrawPile(dc, clip);
  for (int seat = 0; seat < kTableChairs; ++seat) DrawSeatHand(dc, seat, GetHandArea(seat), clip);
  for (int seat = 0; seat < kTableChairs; ++seat) {
    if (seat != hiddenThrownSeat) DrawThrown(dc, seat, clip);
  }
}

void CCardBoard::RepaintSeat(int seat, const CRect* rect) {
  if (!IsSeat(seat)) return;
  const CRect r = rect ? *rect : GetHandBounds(seat);
  if (!r.IsRectEmpty()) m_host->RedrawRegion(r, -1);
}

void CCardBoard::EraseThrown(int seat) {
  // The rectangle comes from the slots, so this has to run before ClearThrown. The model keeps the
  // cards; they are merely left out of this one redraw.
  const CRect r = GetThrownBounds(seat);
  if (!r.IsRectEmpty()) m_host->RedrawRegion(r, seat);
}

void CCardBoard::RepaintThrown(int seat) {
  const CRect r = GetThrownBounds(seat);
  if (!r.IsRectEmpty()) m_host->RedrawRegion(r, -1);
}

void CCardBoard::RepaintPile() {
  CRect r = GetPileArea();
  if (!r.IsRectEmpty()) m_host->RedrawRegion(r, -1);
}

// --- hands and layout -----------------------------------------------------------------------

void CCardBoard::ResetHandLayout() {
  SetWatching(m_host->IsWatching());
  CCardBoardModel::ResetHandLayout();
  for (int seat = 0; seat < kTableChairs; ++seat) SetSeatSpread(seat, TRUE, DealtCards(seat));
}

void CCardBoard::LayoutThrownSlots() { CCardBoardModel::LayoutThrownSlots(DealtCards(2)); }

void CCardBoard::SetSeatHandSpread(int seat, BOOL compact) { SetSeatSpread(seat, compact, DealtCards(seat)); }

BOOL CCardBoard::TurnHandFaceUp(int seat, int count, const int* cards) {
  // The count must match the hand exactly, so a notification that disagrees with the board changes
  // nothing.
  if (!IsSeat(seat) || !cards || count != CountCardsInHand(seat)) return FALSE;
  ReplaceHandCards(seat, cards);
  // Counted again because the new codes may leave a different number of cards in the slots; then
  // the sort is skipped. The caller has to repaint.
  if (count == CountCardsInHand(seat)) SortShownRange(seat);
  SetSeatHandSpread(seat, FALSE);
  SetFaceDown(seat, FALSE);
  return TRUE;
}

int CCardBoard::CanPlaySelection(int seat, int mode) const {
  return CCardBoardModel::CanPlaySelection(seat, mode, m_host->GetPlayComparison());
}

// --- dealing --------------------------------------------------------------------------------

void CCardBoard::StartDealing() {
  m_dealing = FALSE;
  LayoutThrownSlots();
  ResetHandLayout();
  const TableInfo& info = m_host->TableState().Info();
  // Despite its name, dealStartSeat holds a chair and is converted to a seat here.
  BeginDeal(info.ownHand, ChairToSeat(info.dealStartSeat));
  DealAll();
}

void CCardBoard::DealAll() {
  m_dealingRound = 0;
  m_host->LayoutTableCells();
  // The whole deal runs inside this call. The counter i bounds the loop even if m_pileDealt stops
  // advancing, as when DealOneCard finds nothing to deal.
  for (int i = 0; i < kPileSlots && m_pileDealt < kPileSlots; ++i) DealOneCard();
}

void CCardBoard::DealOneCard() {
  // The model moves the card first, so both redraws below already show the pile without it and the
  // hand with it.
  const DealStep step = DealNextCard();
  if (step.pileSlot < 0) return;
  // The pile card that went, then the card where it landed.
  const CRect pile = GetPileArea();
  const SIZE pileCard = CCardPictures::CardSize(kStyleSmall);
  // A dealt pile slot keeps its position, which is still needed to redraw the place it left.
  const PileSlot& gone = GetPileSlot(step.pileSlot);
  m_host->RedrawRegion(CRect(pile.left + gone.x, pile.top + gone.y, pile.left + gone.x + pileCard.cx,
                             pile.top + gone.y + pileCard.cy),
                       -1);
  if (step.shown) {
    // The own hand is repainted whole and with a sound; for another seat just the card that landed
    // is redrawn.
    if (step.seat == kOwnSeat) {
      m_host->PlayGameSound(kSoundDealtCard, kAsync);
      RepaintSeat(kOwnSeat);
    } else {
      const CRect card = SlotRect(GetHandArea(step.seat), m_hands[step.seat][step.slot], SeatStyle(step.seat));
      m_host->RedrawRegion(card, -1);
    }
  }
  if (step.last) {
    FinishDealing();
    // Every seat's plate counts its cards.
    for (int seat = 0; seat < kTableChairs; ++seat) m_host->SeatPainter().RepaintPlate(seat);
    m_host->LayoutTableCells();
  }
}

void CCardBoard::FinishDealing() {
  m_host->SendDealOk();
  EndDeal();
  for (int seat = 0; seat < kOwnSeat; ++seat) SortShownRange(seat);
  // Any value other than 1 and 2 gives the normal order.
  switch (m_host->SortFlag()) {
    case 1: SortReverse(kOwnSeat); break;
    case 2: SortByGroups(kOwnSeat); break;
    default: SortNormal(kOwnSeat); break;
  }
  // Comes after EndDeal and the sorting, since ShowPartnerHand passes on the number of cards the
  // opposite seat holds by then.
  if (m_host->RoomOptions() & kRoomShowsPartner) ShowPartnerHand();
  m_host->ShowPanel();
  if (!m_host->IsWatching()) m_host->ShowHandButtons(TRUE);
  // Back to idle before the poll starts, so that its first tick does not continue a phase left
  // from before.
  m_host->ResetWaitState();
  m_host->StartStatusPoll(kDealtPollMillis);
  m_host->ShowTeamSigns();
  m_host->PlayGameSound(kSoundDealOver, kAsync);
}

// --- restoring ------------------------------------------------------------------------------

void CCardBoard::RestoreFromTable() {
  CTableState& state = m_host->TableState();
  TableInfo& info = state.Info();
  // Must come before LayoutHandsFromTable, which asks IsWatching() whether to lay out backs or the
  // player's own cards.
  SetWatching(m_host->IsWatching());
  m_host->ResetWaitState();
  m_host->SetPlayComparison(PlayToBeat{info.requiredType, info.announcerChair, info.lastPlayChair});
  state.SetTablePoints(info.tablePoints);
  m_host->UpdateTablePointsBox();
  // Points are set by chair, while RepaintPlate in DealOneCard is given a seat.
  for (int chair = 0; chair < kTableChairs; ++chair) m_host->SeatPainter().SetPoints(chair, info.pointsWon[chair]);
  m_host->ShowTeamSigns();

  ShowLastPlay();
  LayoutHandsFromTable();
  // An idle table shows the full pile and is done: no buttons, no partner's hand and no status
  // poll.
  if (state.IsStatusIdle()) {
    LayoutPile();
    FillPile();
    return;
  }
  if (!IsWatching()) {
    m_host->ShowHandButtons(TRUE);
    if (m_host->RoomOptions() & kRoomShowsPartner) ShowPartnerHand();
  }
  for (int seat = 0; seat < kOwnSeat; ++seat) {
    // LayoutHandsFromTable set these hands compact. Small ones are now spread wide; a larger
    // opposite hand is left as it is, because showing the partner's cards may have changed its
    // spread.
    if (CountCardsInHand(seat) <= kSpreadLimit) {
      SetSeatHandSpread(seat, FALSE);
    } else if (seat != kOppositeSeat) {
      SetSeatHandSpread(seat, TRUE);
    }
  }
  m_host->StartStatusPoll(kRestorePollMillis);
}

void CCardBoard::LayoutHandsFromTable() {
  const TableInfo& info = m_host->TableState().Info();
  int backs[kHandSlots];
  for (int chair = 0; chair < kTableChairs; ++chair) {
    const int seat = ChairToSeat(chair);
    if (!IsSeat(seat) || seat == kOwnSeat) continue;
    // Clamped because the number is used as an end pointer into backs.
    const int held = std::clamp(info.cardsHeld[chair], 0, kHandSlots);
    std::fill(backs, backs + kHandSlots, kNoCard);
    // With 3 cards held, backs starts with three zeros and the rest is kNoCard; SetFaceDown then
    // has the three drawn as backs.
    std::fill(backs, backs + held, 0);
    PlaceHand(seat, held, backs);
    SetFaceDown(seat, TRUE);
    SetSeatHandSpread(seat, TRUE);
  }
  // The own hand; a watcher sees as many backs as the watched chair holds.
  const int own = SeatToChair(kOwnSeat);
  if (IsWatching()) {
    // If no chair belongs to the own seat, the watcher's hand is laid out empty.
    const int held = IsChair(own) ? std::clamp(info.cardsHeld[own], 0, kHandSlots) : 0;
    std::fill(backs, backs + kHandSlots, kNoCard);
    std::fill(backs, backs + held, 0);
    PlaceHand(kOwnSeat, held, backs);
    SetFaceDown(kOwnSeat, TRUE);
  } else {
    // The record's own hand holds cards only: a hidden card there is damage, left out as well.
    int own[kHandSlots];
    std::fill(own, own + kHandSlots, kNoCard);
    int held = 0;
    for (int code : info.ownHand) {
      // Kept codes move together: a card, a hidden code and a card give two cards in slots 0 and
      // 1, with no gap.
      if (IsDealtCardCode(code)) own[held++] = code;
    }
    // With 27 valid codes in the record and 25 kept, 2 are logged.
    const int dropped = CountValid(info.ownHand, kHandSlots) - held;
    if (dropped > 0) LogPrintf("card board: the table's own hand left out %d codes that are no card", dropped);
    PlaceHand(kOwnSeat, held, own);
    SetFaceDown(kOwnSeat, FALSE);
  }
  SortShownRange(kOwnSeat);
}

void CCardBoard::ShowPartnerHand() {
  if (m_host->IsWatching()) return;
  const TableInfo& info = m_host->TableState().Info();
  bool any = false;
  // A record without a single real card for the partner leaves the hand as it is, still face down.
  for (int code : info.partnerHand) any = any || IsDealtCardCode(code);
  if (!any) return;
  const int chair = SeatToChair(kOppositeSeat);
  // The count is what the seat holds now, the number TurnHandFaceUp insists on.
  m_host->OnGameEventShowHand(chair, CountCardsInHand(kOppositeSeat), info.partnerHand);
  // Sorted after the call, as the codes arrive with it.
  SortReverse(kOppositeSeat);
}

void CCardBoard::ShowLastPlay() {
  const CTableState& state = m_host->TableState();
  if (!state.IsBeatRequired()) return;
  const TableInfo& info = state.Info();
  int cards[kHandSlots];
  // Sorted as a copy, because SortCardArray reorders in place and the table record has to stay as
  // it is.
  std::copy(info.lastPlayCards, info.lastPlayCards + kHandSlots, cards);
  SortCardArray(cards);
  // lastPlaySeat is a chair number too and may have no seat.
  const int seat = ChairToSeat(info.lastPlaySeat);
  if (IsSeat(seat)) {
    SetThrownCards(seat, CountValid(cards, kHandSlots), cards);
  } else {
    LogPrintf("card board: the last play's chair %d has no seat; it is not shown", info.lastPlaySeat);
  }
  // Recorded even when the play could not be shown, so the model still knows the cards and type of
  // the last play.
  SetLastPlay(cards, info.lastPlayType);
}

void CCardBoard::ClearThrownIfAny(int seat) {
  if (!HasThrownCards(seat)) return;
  // Erase, then clear: once the slots are empty their bounds are empty too, and the old cards
  // would stay on the screen.
  EraseThrown(seat);
  ClearThrown(seat);
}

void CCardBoard::ClearOtherThrown(int seat) {
  for (int other = 0; other < kTableChairs; ++other) {
    if (other != seat) ClearThrownIfAny(other);
  }
}

// --- timers and sounds ----------------------------------------------------------------------

void CCardBoard::CheckAutoPass() {
  // The host returns 0 when no timer could be started; KillCardTimer then finds nothing to stop.
  if (OwnHandCannotBeat()) m_autoPassTimer = m_host->StartViewTimer(kAutoPassTimer, kAutoPassMillis);
}

void CCardBoard::KillCardTimer(UINT which) {
  if (which != kAutoPassTimer && which != kPlayForNextTimer) return;
  // A reference, so that the zero below lands in the member itself. With the id forgotten, a
  // second call stops nothing.
  UINT& id = which == kAutoPassTimer ? m_autoPassTimer : m_playForNextTimer;
  if (id) m_host->StopViewTimer(id);
  id = 0;
}

void CCardBoard::SetCardTimerId(UINT which, UINT id) {
  // This merely stores the id: no timer is started or stopped, and an id already held is
  // overwritten. Other values of which are ignored.
  if (which == kAutoPassTimer) m_autoPassTimer = id;
  if (which == kPlayForNextTimer) m_playForNextTimer = id;
}

UINT CCardBoard::GetCardTimerId(UINT which) const {
  if (which == kAutoPassTimer) return m_autoPassTimer;
  if (which == kPlayForNextTimer) return m_playForNextTimer;
  // 0 stands for an unknown timer as well as for one that is not running.
  return 0;
}

void CCardBoard::PlayCardsSound(const int* cards, UINT flags) {
  if (!cards || CountValid(cards, kHandSlots) == 0) return;
  // The caller's flags are added to kSync: with bit 0 set, 1 | 4 gives 5, the value of kAsync.
  m_host->PlayGameSound(SoundForCardsType(PlayTypeOf(cards)), flags | kSync);
  if (IsJokerTripleCards(cards)) {
    // The host waits on the UI thread, so the view stands still for these 3000 ms before the
    // second sound.
    m_host->Pause(kJokerTriplePause);
    m_host->PlayGameSound(kSoundJokerTriple, flags | kSync);
  }
}

void CCardBoard::PlayTypeSound(CardType type) { m_host->PlayGameSound(SoundForAnnouncedType(type), kSync); }
