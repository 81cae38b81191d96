/*
 * Keeps the state of a card table as plain data: hand slots and thrown slots for each seat, the
 * pile, the last play, and where every slot lies in pixels. ResetHandLayout gives slots their
 * positions and facing; hands then arrive at once through PlaceHand, or one card at a time through
 * BeginDeal, DealNextCard and EndDeal. Selecting and sorting change flags and codes in those
 * slots, while the counting and copying methods hand out arrays of kHandSlots codes padded with
 * kNoCard. Questions about legal or stronger plays go to the rules with such arrays. The
 * board_geometry functions at the end hold no state and turn cells, card counts and steps into
 * rectangles and sizes.
 */
#include "game/board/card_board_model.h"

#include <algorithm>
#include <cstring>

#include "netlib/core/text_log.h"
#include "rules/game_rules.h"

namespace {

constexpr int kNormalStep = 15;       // own hand, between neighbouring cards
constexpr int kNormalStepSmall = 13;  // the same on a small screen
constexpr int kThrownStep = 14;
constexpr int kPileStackX = 58;       // the second stack's offset in the pile area
constexpr int kPileBaseY = 14;
constexpr int kLargeWidth = 71;
constexpr int kLargeHeight = 96;
constexpr int kOppositeDrop = 14;     // a large opposite hand is drawn this much lower
constexpr int kMaxGroup = 12;         // three packs hold no rank more than 12 times
constexpr int kSortBySuit = 1;

// Writes all kHandSlots entries, so an array passed as out must be that long however few cards it
// will receive.
void FillNone(int* out) { std::fill(out, out + kHandSlots, kNoCard); }

// Only a card matches: a hidden place, or a code that is no card in a play, stands for no card
// in particular (the play's unseen ones take hidden places by their count).
bool Contains(const int* cards, int code) {
  if (!IsDealtCardCode(code)) return false;
  for (int i = 0; i < kHandSlots; ++i) {
    if (cards[i] == code) return true;
  }
  return false;
}

// Normalised codes are compared, as in SameCard, so that every pack's copy of a joker is
// recognised.
bool IsJoker(int code) {
  const int n = NormalizeCard(code);
  return n == kLowJoker || n == kHighJoker;
}

// Codes from the server or the table record that are no card are left out, with a line.
void LogDropped(const char* where, int seat, int dropped) {
  if (dropped > 0) LogPrintf("card board: %s of seat %d left out %d codes that are no card", where, seat, dropped);
}

// How many of the 41 codes are neither -1 nor a card (nor, in a hand, a hidden card).
int CountBadCodes(const int* cards, bool hiddenIsCard = false) {
  int bad = 0;
  // A null array ends the loop at once and counts as no bad codes, so callers may log before they
  // test the pointer.
  for (int i = 0; cards && i < kHandSlots; ++i) {
    const int code = cards[i];
    bad += code != kNoCard && !IsDealtCardCode(code) && !(hiddenIsCard && code == kHiddenCard) ? 1 : 0;
  }
  return bad;
}

// Both codes must be cards first: two empty places or two hidden cards are never the same card.
bool SameCard(int a, int b) { return IsDealtCardCode(a) && IsDealtCardCode(b) && NormalizeCard(a) == NormalizeCard(b); }

}  // namespace

// An index in range is not enough. The code must also come back unchanged from CardCode, which
// refuses a value that merely maps onto some card's index.
bool IsDealtCardCode(int code) {
  const int index = CardIndex(code);
  return index >= 0 && index < kDeckSize && CardCode(index) == code;
}

// Zeroed slots are not present, so no hand counts a card yet, but their code is 0 and not kNoCard
// and their faceUp is 0. Until SetFaceDown or ResetHandLayout runs, PlaceHand therefore treats
// every seat as face down.
CCardBoardModel::CCardBoardModel() {
  std::memset(m_hands, 0, sizeof m_hands);
  std::memset(m_thrown, 0, sizeof m_thrown);
  std::memset(m_pile, 0, sizeof m_pile);
  FillNone(m_lastPlay);
  for (int seat = 0; seat < kTableChairs; ++seat) {
    m_step[seat] = kCompactStep;
    m_compact[seat] = TRUE;
  }
  m_rule.InitCardTables();
}

// --- hands ----------------------------------------------------------------------------------

void CCardBoardModel::PlaceHand(int seat, int n, const int* cards) {
  if (!IsSeat(seat) || !cards) return;
  // The hand is centred in the slots: with 41 slots and n of 5 it starts at (41 - 5) / 2 = 18 and
  // fills 18 to 22.
  n = std::clamp(n, 0, kHandSlots);
  // Selection belongs to the slot and not to the card, so it is cleared before new codes arrive;
  // otherwise a new card would stand raised in an old one's place.
  SelectAll(seat, FALSE);
  // From here IsFaceUp would answer FALSE for any hand, since it looks for a present slot. That is
  // why the facing is read from slot 0 directly.
  for (CardSlot& slot : m_hands[seat]) slot.present = 0;
  // Every slot of a seat is turned alike. Face down, the board only counts what it was told, so
  // a play it missed would leave a back too many for good: the server's count is the hand.
  if (!m_hands[seat][0].faceUp) {
    LogDropped("a hand", seat, CountBadCodes(cards, true));
    int hand[kHandSlots];
    FillNone(hand);
    int held = 0;
    // Known cards are packed to the front and cut off at n. With n of 5 and three usable codes,
    // entries 0 to 2 hold them and entries 3 and 4 become backs.
    for (int i = 0; i < kHandSlots && held < n; ++i) {
      if (IsDealtCardCode(cards[i]) || cards[i] == kHiddenCard) hand[held++] = cards[i];
    }
    std::fill(hand + held, hand + n, 0);  // backs for the cards it was not told of
    PlaceShownCards((kHandSlots - n) / 2, seat, hand);
    return;
  }
  // For a face-up hand n sets just the starting slot; how many slots are filled depends on the
  // codes themselves.
  PlaceShownCards((kHandSlots - n) / 2, seat, cards);
}

// Packs the given cards into consecutive slots from start and drops those that would run past the
// last slot. Positions, facing and selection are left alone, so a caller that wants a fresh
// selection clears it first, as PlaceHand does.
void CCardBoardModel::PlaceShownCards(int start, int seat, const int* cards) {
  if (!IsSeat(seat) || !cards) return;
  LogDropped("a hand", seat, CountBadCodes(cards, true));
  // A hidden card keeps its place; no slot outside the given cards keeps an old code, which the
  // rest of the board would count as a card.
  const int first = std::clamp(start, 0, kHandSlots);
  int slot = first;
  for (int i = 0; i < kHandSlots && slot < kHandSlots; ++i) {
    if (!IsDealtCardCode(cards[i]) && cards[i] != kHiddenCard) continue;
    m_hands[seat][slot].code = cards[i];
    m_hands[seat][slot].present = 1;
    ++slot;
  }
  for (int i = 0; i < kHandSlots; ++i) {
    if (i >= first && i < slot) continue;
    m_hands[seat][i].code = kNoCard;
    m_hands[seat][i].present = 0;
  }
}

void CCardBoardModel::ReplaceHandCards(int seat, const int* cards) {
  // The new codes start at the hand's first present slot, so an empty hand is left as it is. The
  // present flags do not change: the seat keeps its card count, and a present slot beyond the
  // given codes holds kNoCard. Hidden cards are not accepted here, unlike in PlaceHand.
  const int first = FirstCardIndex(seat);
  if (first < 0 || !cards) return;
  LogDropped("a shown hand", seat, CountBadCodes(cards));
  for (CardSlot& slot : m_hands[seat]) slot.code = kNoCard;
  int slot = first;
  for (int i = 0; i < kHandSlots && slot < kHandSlots; ++i) {
    if (IsDealtCardCode(cards[i])) m_hands[seat][slot++].code = cards[i];
  }
}

int CCardBoardModel::MakeBacks(int seat, int* out, const int* cards) const {
  FillNone(out);
  // A face-down hand shrinks by count alone: 27 cards held and a play of 4 leave 23 entries of
  // code 0.
  const int k = CountCardsInHand(seat) - (cards ? CountValid(cards, kHandSlots) : 0);
  for (int i = 0; i < k; ++i) out[i] = 0;
  return k;
}

int CCardBoardModel::GetHandWithout(int seat, int* out, const int* cards) const {
  // Cards keep their slot index in out, so gaps stay where played cards were, whereas GetHandCards
  // packs them. The match is on the exact code, and hidden cards are always kept because Contains
  // never matches them. A null cards array removes nothing.
  FillNone(out);
  if (!IsSeat(seat)) return 0;
  int left = 0;
  for (int i = 0; i < kHandSlots; ++i) {
    const CardSlot& slot = m_hands[seat][i];
    if (!slot.present || (cards && Contains(cards, slot.code))) continue;
    out[i] = slot.code;
    ++left;
  }
  return left;
}

int CCardBoardModel::HandAfterPlay(int seat, int* out, const int* played) const {
  if (!IsFaceUp(seat)) return MakeBacks(seat, out, played);
  const int kept = GetHandWithout(seat, out, played);
  const int playedCount = played ? CountValid(played, kHandSlots) : 0;
  // Played cards that matched no visible code must have come from hidden places. With 10 cards
  // held, 7 kept and a play of 5, 10 - 7 = 3 were matched and 5 - 3 = 2 hidden places are emptied
  // below, from the last slot back, leaving 5.
  int unseen = playedCount - (CountCardsInHand(seat) - kept);
  int left = kept;
  for (int i = kHandSlots - 1; i >= 0 && unseen > 0; --i) {
    if (out[i] != kHiddenCard) continue;
    out[i] = kNoCard;
    --unseen;
    --left;
  }
  return left;
}

int CCardBoardModel::CountCardsInHand(int seat) const {
  if (!IsSeat(seat)) return 0;
  int n = 0;
  for (const CardSlot& slot : m_hands[seat]) n += slot.present ? 1 : 0;
  return n;
}

int CCardBoardModel::GetHandCards(int seat, int* out) const {
  // Codes come out in slot order. The sort methods depend on this, because WriteBackPresent
  // refills the present slots in the same order.
  FillNone(out);
  if (!IsSeat(seat)) return 0;
  int n = 0;
  for (const CardSlot& slot : m_hands[seat]) {
    if (slot.present) out[n++] = slot.code;
  }
  return n;
}

int CCardBoardModel::FirstCardIndex(int seat) const {
  if (!IsSeat(seat)) return -1;
  for (int i = 0; i < kHandSlots; ++i) {
    if (m_hands[seat][i].present) return i;
  }
  return -1;
}

int CCardBoardModel::LastCardIndex(int seat) const {
  if (!IsSeat(seat)) return -1;
  for (int i = kHandSlots - 1; i >= 0; --i) {
    if (m_hands[seat][i].present) return i;
  }
  return -1;
}

// Compares the code as it stands and not its normalised form, so another pack's copy with a
// different code is not a match.
int CCardBoardModel::FindCard(int seat, int code) const {
  if (!IsSeat(seat)) return -1;
  for (int i = 0; i < kHandSlots; ++i) {
    if (m_hands[seat][i].present && m_hands[seat][i].code == code) return i;
  }
  return -1;
}

void CCardBoardModel::SetFaceDown(int seat, BOOL hide) {
  if (!IsSeat(seat)) return;
  // All slots are turned, present or not. PlaceHand reads slot 0 and IsFaceUp reads the first
  // present slot, and they agree only while a whole seat faces one way.
  for (CardSlot& slot : m_hands[seat]) slot.faceUp = hide ? 0 : 1;
}

// An empty hand answers FALSE whatever its flags say, so HandAfterPlay takes the route for backs
// then.
BOOL CCardBoardModel::IsFaceUp(int seat) const {
  const int first = FirstCardIndex(seat);
  return first >= 0 && m_hands[seat][first].faceUp ? TRUE : FALSE;
}

void CCardBoardModel::SetAllPresent(int seat, BOOL value) {
  if (!IsSeat(seat)) return;
  // Empty slots are marked too, so after TRUE the seat counts kHandSlots cards.
  for (CardSlot& slot : m_hands[seat]) slot.present = value ? 1 : 0;
}

int CCardBoardModel::GetSlotCode(int seat, int slot) const {
  // The kNoCard answer for a bad seat or slot also protects SelectIdentical and SelectSameFace,
  // which index the hand only after IsDealtCardCode has accepted this result. A slot's code is
  // returned even if the slot is not present.
  if (!IsSeat(seat) || slot < 0 || slot >= kHandSlots) return kNoCard;
  return m_hands[seat][slot].code;
}

int CCardBoardModel::HitTest(int x, int y, int seat) const {
  if (!IsSeat(seat)) return -1;
  auto hits = [&](const CardSlot& s, int top) {
    // Cards overlap, so several slots can contain one point and the search order must follow the
    // drawing order. With own cards 15 px apart, x = 20 lies on slot 0 (0 to 70) and slot 1 (15 to
    // 85); searching from the end finds slot 1, which lies on top. Right and bottom edges are
    // outside the card.
    return s.present && s.clickable && x >= s.x && x < s.x + kLargeWidth && y >= top && y < top + kLargeHeight;
  };
  if (seat == kOppositeSeat) {
    // A large opposite hand lies 14 px lower and is drawn from its last slot back, so the
    // first slot lies on top.
    for (int i = 0; i < kHandSlots; ++i) {
      if (hits(m_hands[seat][i], m_hands[seat][i].y + kOppositeDrop)) return i;
    }
    return -1;
  }
  for (int i = kHandSlots - 1; i >= 0; --i) {
    if (hits(m_hands[seat][i], m_hands[seat][i].y)) return i;
  }
  return -1;
}

// --- selection ------------------------------------------------------------------------------

void CCardBoardModel::SetSelected(int seat, int slot, BOOL on) {
  if (!IsSeat(seat) || slot < 0 || slot >= kHandSlots) return;
  CardSlot& s = m_hands[seat][slot];
  // The flag and the vertical position change together. An own card rises to 0 from kSelectedRise,
  // an opposite one to -kSelectedRise from 0, and the side seats have the flag alone. Empty slots
  // are accepted as well, which lets SelectAll reset a whole seat.
  s.selected = on ? 1 : 0;
  if (seat == kOwnSeat) s.y = on ? 0 : kSelectedRise;
  if (seat == kOppositeSeat) s.y = on ? -kSelectedRise : 0;
}

void CCardBoardModel::SelectAll(int seat, BOOL on) {
  for (int i = 0; i < kHandSlots; ++i) SetSelected(seat, i, on);
}

void CCardBoardModel::SelectCards(int seat, const int* cards) {
  // With a null array this just clears the selection, since AddSelectedCards then returns at once.
  SelectAll(seat, FALSE);
  AddSelectedCards(seat, cards);
}

void CCardBoardModel::AddSelectedCards(int seat, const int* cards) {
  if (!IsSeat(seat) || !cards) return;
  for (int i = 0; i < kHandSlots; ++i) {
    const CardSlot& s = m_hands[seat][i];
    if (s.present && s.code != kNoCard && Contains(cards, s.code)) SetSelected(seat, i, TRUE);
  }
}

int CCardBoardModel::GetSelectedCards(int seat, int* out) const {
  FillNone(out);
  if (!IsSeat(seat)) return 0;
  int n = 0;
  for (const CardSlot& s : m_hands[seat]) {
    // An empty slot may still carry the selected flag, for instance after SelectAll with TRUE, so
    // present is tested as well.
    if (s.present && s.selected) out[n++] = s.code;
  }
  return n;
}

int CCardBoardModel::GetUnselectedCards(int seat, int* out) const {
  FillNone(out);
  if (!IsSeat(seat)) return 0;
  int n = 0;
  for (const CardSlot& s : m_hands[seat]) {
    if (s.present && !s.selected) out[n++] = s.code;
  }
  return n;
}

int CCardBoardModel::CountSelected(int seat) const {
  if (!IsSeat(seat)) return 0;
  int n = 0;
  for (const CardSlot& s : m_hands[seat]) n += s.present && s.selected ? 1 : 0;
  return n;
}

// The result counts every matching card, including those selected before the call; SelectSameFace
// counts newly selected ones.
int CCardBoardModel::SelectIdentical(int seat, int slot) {
  const int code = GetSlotCode(seat, slot);
  if (!IsDealtCardCode(code)) return 0;
  int n = 0;
  for (int i = 0; i < kHandSlots; ++i) {
    if (m_hands[seat][i].present && SameCard(m_hands[seat][i].code, code)) {
      SetSelected(seat, i, TRUE);
      ++n;
    }
  }
  return n;
}

int CCardBoardModel::SelectSameFace(int seat, int slot) {
  const int code = GetSlotCode(seat, slot);
  if (!IsDealtCardCode(code)) return 0;
  // Jokers are picked by identity, so the two kinds are not mixed and the suit count below never
  // sees them.
  if (IsJoker(code)) return SelectIdentical(seat, slot);
  const int face = FaceOf(code);
  int perSuit[4] = {};
  int selected = 0;
  for (int i = 0; i < kHandSlots; ++i) {
    const CardSlot& s = m_hands[seat][i];
    if (!s.present || s.selected || !IsDealtCardCode(s.code) || IsJoker(s.code) || FaceOf(s.code) != face) continue;
    SetSelected(seat, i, TRUE);
    // Counts newly selected cards only. Three packs hold three copies of a card, so a count of 3
    // means none of that suit was selected before, and the step below undoes nothing but this
    // call's own work.
    ++perSuit[SuitOf(s.code)];
    ++selected;
  }
  // Three identical cards are a play of their own: they are selected by themselves.
  for (int suit = 0; suit < 4; ++suit) {
    // With three cards of suit 0 and one each of suits 1 and 2, five are selected, the three are
    // released again and the result is 2. A face held only as three identical cards gives 0.
    if (perSuit[suit] != 3) continue;
    for (int i = 0; i < kHandSlots; ++i) {
      const CardSlot& s = m_hands[seat][i];
      if (s.present && IsDealtCardCode(s.code) && !IsJoker(s.code) && FaceOf(s.code) == face && SuitOf(s.code) == suit) {
        SetSelected(seat, i, FALSE);
      }
    }
    selected -= 3;
  }
  return selected;
}

int CCardBoardModel::SelectByGroupSize(int seat, int n) {
  if (!IsSeat(seat)) return 0;
  int selected = 0;
  for (int i = 0; i < kHandSlots; ++i) {
    const CardSlot& s = m_hands[seat][i];
    // The group is counted over the whole hand, selected or not, so marking cards during the loop
    // does not change later counts. Earlier selections remain.
    if (s.present && IsDealtCardCode(s.code) && CountSameRank(seat, s.code) == n) {
      SetSelected(seat, i, TRUE);
      ++selected;
    }
  }
  return selected;
}

void CCardBoardModel::SelectBombs(int seat) {
  if (!IsSeat(seat)) return;
  for (int i = 0; i < kHandSlots; ++i) {
    const CardSlot& s = m_hands[seat][i];
    if (!s.present || !IsDealtCardCode(s.code)) continue;
    const int count = CountSameRank(seat, s.code);
    // Jokers form a bomb from three of one rank value, other cards from four.
    if (count >= 4 || (IsJoker(s.code) && count >= 3)) SetSelected(seat, i, TRUE);
  }
}

void CCardBoardModel::SelectIdenticalTriples(int seat) {
  if (!IsSeat(seat)) return;
  for (int i = 0; i < kHandSlots; ++i) {
    const CardSlot& s = m_hands[seat][i];
    if (s.present && IsDealtCardCode(s.code) && CountIdentical(seat, s.code) == 3) SetSelected(seat, i, TRUE);
  }
}

void CCardBoardModel::SelectLastCard(int seat) {
  SelectAll(seat, FALSE);
  // For an empty hand LastCardIndex gives -1, which SetSelected ignores.
  SetSelected(seat, LastCardIndex(seat), TRUE);
}

int CCardBoardModel::CanPlaySelection(int seat, int mode, const PlayToBeat& toBeat) const {
  // The result depends on the mode: with 0 it is the rules' comparison against the last play, with
  // any other mode the number of plays the selection can form, where 0 means none.
  if (seat != kOwnSeat || CountSelected(seat) == 0) return 0;
  int selection[kHandSlots];
  GetSelectedCards(seat, selection);
  if (mode == 0) {
    return m_rule.ComparePlaysAs(m_lastPlay, kHandSlots, selection, kHandSlots, toBeat.announcedType,
                                 toBeat.announcerChair, toBeat.lastPlayChair);
  }
  PlayRecordList plays;
  m_rule.EnumPlays(kHandSlots, selection, plays);
  return static_cast<int>(plays.size());
}

int CCardBoardModel::CountSameRank(int seat, int code) const { return CountRankInHand(seat, RankValue(code)); }

int CCardBoardModel::CountIdentical(int seat, int code) const {
  if (!IsSeat(seat) || !IsDealtCardCode(code)) return 0;
  int n = 0;
  for (const CardSlot& s : m_hands[seat]) n += s.present && SameCard(s.code, code) ? 1 : 0;
  return n;
}

int CCardBoardModel::CountRankInHand(int seat, int rankValue) const {
  // A negative value means no rank, as in GroupedOrder; counting it would lump together all slots
  // whose code has none.
  if (!IsSeat(seat) || rankValue < 0) return 0;
  int n = 0;
  for (const CardSlot& s : m_hands[seat]) n += s.present && RankValue(s.code) == rankValue ? 1 : 0;
  return n;
}

// --- layout ---------------------------------------------------------------------------------

void CCardBoardModel::ResetHandLayout() {
  for (int seat = 0; seat < kTableChairs; ++seat) {
    for (int i = 0; i < kHandSlots; ++i) {
      CardSlot& s = m_hands[seat][i];
      // Everything in the slot is reset, including presence and selection, so hands must be placed
      // or dealt after this call and not before.
      s = CardSlot{};
      // DealNextCard shows a slot when its code is not kNoCard, so the 0 here is what makes the
      // other seats' backs appear during a deal.
      s.code = seat == kOwnSeat ? kNoCard : 0;  // the other seats hold backs
      if (seat == kOwnSeat) {
        s.x = (IsSmallScreen() ? kNormalStepSmall : kNormalStep) * i;
        s.y = kSelectedRise;
        // A watcher's own-seat hand is face down, which sends PlaceHand down its branch for backs.
        s.faceUp = m_watching ? 0 : 1;
        s.clickable = 1;
      }
      if (seat == kOppositeSeat) s.clickable = 1;
    }
    if (seat != kOwnSeat) SetSeatSpread(seat, TRUE, kHandSlots);
  }
}

void CCardBoardModel::SetSeatSpread(int seat, BOOL compact, int n) {
  // The own seat is left out because its slots take their fixed step in ResetHandLayout.
  if (!IsSeat(seat) || seat == kOwnSeat) return;
  m_compact[seat] = compact ? TRUE : FALSE;
  m_step[seat] = compact ? kCompactStep : (IsSmallScreen() ? kSpreadStepSmall : kSpreadStep);
  LayoutSeatSlots(seat, n);
}

void CCardBoardModel::LayoutSeatSlots(int seat, int n) {
  n = std::clamp(n, 0, kHandSlots);
  // The opposite seat and seat 2 run backwards: with n of 5 and a step of 10, slot 0 lies at 40,
  // slot 4 at 0 and slot 5 at -10. So n must cover the slots in use. The opposite seat's y repeats
  // the rule in SetSelected, so a new layout keeps selected cards raised.
  const int step = m_step[seat];
  for (int k = 0; k < kHandSlots; ++k) {
    CardSlot& s = m_hands[seat][k];
    switch (seat) {
      case 0:
        s.x = 0;
        s.y = step * k;
        break;
      case kOppositeSeat:
        s.x = step * (n - 1 - k);
        s.y = s.selected ? -kSelectedRise : 0;
        break;
      case 2:
        s.x = 0;
        s.y = step * (n - 1 - k);
        break;
    }
  }
}

void CCardBoardModel::LayoutThrownSlots(int seat2Cards) {
  const int n = std::clamp(seat2Cards, 0, kHandSlots);
  for (int seat = 0; seat < kTableChairs; ++seat) {
    for (int i = 0; i < kHandSlots; ++i) {
      CardSlot& s = m_thrown[seat][i];
      // This also removes the thrown cards, so it has to run before SetThrownCards, which writes
      // codes and presence but no positions.
      s = CardSlot{};
      s.code = kNoCard;
      // Seat 2 is mirrored: with 5 cards slot 0 lies at 14 * 4 = 56 and slot 4 at 0.
      s.x = kThrownStep * (seat == 2 ? n - 1 - i : i);
      s.faceUp = 1;
    }
  }
}

void CCardBoardModel::LayoutPile() {
  // Two stacks side by side, the cards alternating between them, each rising 2 px every three
  // cards.
  for (int i = 0; i < kPileSlots; ++i) {
    // Slot 7 is the fourth card of the second stack: inStack is 3, x is 58 and y is 14 + 2 = 16.
    const int inStack = i / 2;
    m_pile[i].x = (i % 2) * kPileStackX;
    m_pile[i].y = kPileBaseY + 2 * (inStack / 3);
  }
}

void CCardBoardModel::FillPile() {
  for (PileSlot& s : m_pile) s.present = 1;
}

void CCardBoardModel::ClearPile() {
  for (PileSlot& s : m_pile) s.present = 0;
}

// --- thrown cards and the last play ---------------------------------------------------------

void CCardBoardModel::SetThrownCards(int seat, int n, const int* cards) {
  if (!IsSeat(seat) || !cards) return;
  LogDropped("thrown cards", seat, CountBadCodes(cards));
  ClearThrown(seat);
  // The side seats fill from slot 0, the others are centred by n: 5 cards of 41 slots start at 18.
  // The array must hold kHandSlots codes, since n does not limit how many are read.
  int slot = seat == 0 || seat == 2 ? 0 : (kHandSlots - std::clamp(n, 0, kHandSlots)) / 2;
  for (int i = 0; i < kHandSlots && slot < kHandSlots; ++i) {
    if (!IsDealtCardCode(cards[i])) continue;
    m_thrown[seat][slot].code = cards[i];
    m_thrown[seat][slot].present = 1;
    ++slot;
  }
}

void CCardBoardModel::SetThrownCardsN(int seat, const int* cards, int count) {
  if (!cards) return;
  // Callers may pass an array shorter than kHandSlots; the padded copy makes it long enough for
  // SetThrownCards. Passing the number of valid cards instead of count keeps bad codes from
  // shifting the centre.
  int first[kHandSlots];
  FillNone(first);
  const int n = std::clamp(count, 0, kHandSlots);
  std::copy(cards, cards + n, first);
  SetThrownCards(seat, CountValid(first, kHandSlots), first);
}

void CCardBoardModel::ClearThrown(int seat) {
  if (!IsSeat(seat)) return;
  // Position and facing survive, so new cards can be thrown without another layout.
  for (CardSlot& s : m_thrown[seat]) {
    s.code = kNoCard;
    s.present = 0;
  }
}

BOOL CCardBoardModel::HasThrownCards(int seat) const { return CountThrownCards(seat) > 0 ? TRUE : FALSE; }

int CCardBoardModel::CountThrownCards(int seat) const {
  if (!IsSeat(seat)) return 0;
  int n = 0;
  for (const CardSlot& s : m_thrown[seat]) n += s.present ? 1 : 0;
  return n;
}

void CCardBoardModel::SetLastPlay(const int* cards, int type) {
  LogDropped("the last play", -1, CountBadCodes(cards));
  // The play is packed without gaps. A null array leaves no cards, yet the type is still stored.
  FillNone(m_lastPlay);
  int n = 0;
  for (int i = 0; cards && i < kHandSlots; ++i) {
    if (IsDealtCardCode(cards[i])) m_lastPlay[n++] = cards[i];
  }
  m_lastPlayType = type;
}

// --- sorting --------------------------------------------------------------------------------

void CCardBoardModel::SortRangeBySuit(int* codes, int count) const {
  // Codes that are no card (a watcher's backs) stay behind the cards.
  int cards[kHandSlots];
  int others[kHandSlots];
  int nCards = 0, nOthers = 0;
  for (int i = 0; i < count; ++i) {
    if (IsDealtCardCode(codes[i])) {
      cards[nCards++] = codes[i];
    } else {
      others[nOthers++] = codes[i];
    }
  }
  m_rule.SortHand(cards, nCards, kSortByWeight, kSortBySuit);
  std::copy(cards, cards + nCards, codes);
  std::copy(others, others + nOthers, codes + nCards);
}

// Returns its verdict through sorted. If a rank occurs more often than kMaxGroup, codes is left
// untouched and the verdict is false.
void CCardBoardModel::GroupedOrder(int* codes, int count, bool* sorted) const {
  // Group size of each card within the set: larger groups first, each group size by suit.
  int groups[kHandSlots];
  for (int i = 0; i < count; ++i) {
    const int rank = RankValue(codes[i]);
    groups[i] = 0;
    for (int j = 0; rank >= 0 && j < count; ++j) groups[i] += RankValue(codes[j]) == rank ? 1 : 0;
    if (groups[i] > kMaxGroup) {
      *sorted = false;
      return;
    }
  }
  int out[kHandSlots];
  int n = 0;
  // Ranks held 3, 2 and 1 times come out in that order, and each group size is sorted as one run.
  // Codes without a rank have group 0, so they end up last in their original order. Every group
  // lies between 0 and kMaxGroup, so n ends equal to count.
  for (int g = kMaxGroup; g >= 0; --g) {
    const int runStart = n;
    for (int i = 0; i < count; ++i) {
      if (groups[i] == g) out[n++] = codes[i];
    }
    if (g > 0) SortRangeBySuit(out + runStart, n - runStart);
  }
  std::copy(out, out + n, codes);
  *sorted = true;
}

// Moves codes only; positions, facing and selection stay with the slots. That is why the sorts
// save the selected codes first and restore them afterwards.
void CCardBoardModel::WriteBackPresent(int seat, const int* codes, int count) {
  int k = 0;
  for (int i = 0; i < kHandSlots && k < count; ++i) {
    if (m_hands[seat][i].present) m_hands[seat][i].code = codes[k++];
  }
}

void CCardBoardModel::RestoreSelection(int seat, const int* selected, int selectedCount) {
  // Each saved code is used once. If two present cards share a code and one was selected, only the
  // first of them is selected again.
  bool taken[kHandSlots] = {};
  for (int i = 0; i < kHandSlots; ++i) {
    const CardSlot& s = m_hands[seat][i];
    bool on = false;
    for (int k = 0; s.present && k < selectedCount; ++k) {
      if (!taken[k] && selected[k] == s.code) {
        taken[k] = true;
        on = true;
        break;
      }
    }
    SetSelected(seat, i, on ? TRUE : FALSE);
  }
}

void CCardBoardModel::SortNormal(int seat) {
  if (!IsSeat(seat)) return;
  int selected[kHandSlots];
  const int selectedCount = GetSelectedCards(seat, selected);
  int codes[kHandSlots];
  const int count = GetHandCards(seat, codes);
  SortRangeBySuit(codes, count);
  WriteBackPresent(seat, codes, count);
  RestoreSelection(seat, selected, selectedCount);
}

void CCardBoardModel::SortReverse(int seat) {
  if (!IsSeat(seat)) return;
  int selected[kHandSlots];
  const int selectedCount = GetSelectedCards(seat, selected);
  int codes[kHandSlots];
  const int count = GetHandCards(seat, codes);
  SortRangeBySuit(codes, count);
  // Codes that are no card, which SortRangeBySuit puts last, come first after this.
  std::reverse(codes, codes + count);
  WriteBackPresent(seat, codes, count);
  RestoreSelection(seat, selected, selectedCount);
}

void CCardBoardModel::SortByGroups(int seat) {
  if (!IsSeat(seat)) return;
  int selected[kHandSlots];
  const int selectedCount = GetSelectedCards(seat, selected);
  int codes[kHandSlots];
  const int count = GetHandCards(seat, codes);
  bool sorted = false;
  GroupedOrder(codes, count, &sorted);
  // A refused grouping leaves both the hand and its selection as they were.
  if (!sorted) return;
  WriteBackPresent(seat, codes, count);
  RestoreSelection(seat, selected, selectedCount);
}

void CCardBoardModel::SortShownRange(int seat) {
  if (!IsSeat(seat)) return;
  int codes[kHandSlots];
  const int count = GetHandCards(seat, codes);
  SortRangeBySuit(codes, count);
  WriteBackPresent(seat, codes, count);  // the selected flags stay where they are
}

void CCardBoardModel::SortCardArray(int* cards) const {
  if (!cards) return;
  int codes[kHandSlots];
  int count = 0;
  for (int i = 0; i < kHandSlots; ++i) {
    // Gaps are dropped here, so the array comes back packed even when GroupedOrder refuses and the
    // order stays the same.
    if (cards[i] != kNoCard) codes[count++] = cards[i];
  }
  bool sorted = false;
  GroupedOrder(codes, count, &sorted);
  FillNone(cards);
  std::copy(codes, codes + count, cards);
}

// --- dealing --------------------------------------------------------------------------------

void CCardBoardModel::BeginDeal(const int* ownHand, int startSeat) {
  LogDropped("the dealt hand", kOwnSeat, CountBadCodes(ownHand));
  if (!IsSeat(startSeat)) LogPrintf("card board: the deal starts at no seat (%d); seat 3 is dealt first", startSeat);
  for (int i = 0; i < kHandSlots; ++i) {
    CardSlot& s = m_hands[kOwnSeat][i];
    // Each code keeps its index, because slot i is uncovered in round i of the deal. A null hand
    // gives empty slots. The other seats are not touched and need their backs from ResetHandLayout
    // beforehand.
    s.code = ownHand && IsDealtCardCode(ownHand[i]) ? ownHand[i] : kNoCard;
    s.present = 0;
  }
  LayoutPile();
  FillPile();
  m_dealing = FALSE;
  m_pileDealt = 0;
  m_dealingRound = 0;
  m_dealStartSeat = IsSeat(startSeat) ? startSeat : kOwnSeat;
  m_dealingSeat = m_dealStartSeat;
}

DealStep CCardBoardModel::DealNextCard() {
  DealStep step;
  // Once the pile is used up the default step is returned and nothing changes, so extra calls do
  // no harm.
  if (m_pileDealt >= kPileSlots) return step;
  m_dealing = TRUE;
  // The top of the pile goes first.
  step.pileSlot = kPileSlots - 1 - m_pileDealt;
  m_pile[step.pileSlot].present = 0;
  ++m_pileDealt;
  step.seat = m_dealingSeat;
  step.slot = m_dealingRound;
  if (step.slot < kHandSlots) {
    CardSlot& s = m_hands[step.seat][step.slot];
    // The pile loses a card even if this slot has none to show. A watcher's slots are shown
    // without a known code.
    if (s.code != kNoCard || m_watching) {
      s.present = 1;
      step.shown = true;
    }
  }
  // With four chairs, adding 3 moves one seat down: 3, 2, 1, 0 and back to 3. The round advances
  // when the starting seat comes up again, so all seats fill the same slot index in one round.
  m_dealingSeat = (m_dealingSeat + 3) % kTableChairs;
  if (m_dealingSeat == m_dealStartSeat) ++m_dealingRound;
  step.last = m_pileDealt == kPileSlots;
  return step;
}

void CCardBoardModel::EndDeal() {
  // Cards not yet dealt stay hidden in their slots, so stopping a deal early requires placing the
  // hands afterwards.
  m_dealing = FALSE;
  ClearPile();
}

// --- the rules' answers ---------------------------------------------------------------------

bool CCardBoardModel::OwnHandCannotBeat() const {
  int hand[kHandSlots];
  // An empty hand answers false, so false alone does not mean that the hand can beat the play.
  if (GetHandCards(kOwnSeat, hand) == 0) return false;
  const CGameRules rules{TableEngineArgs()};
  return rules.CannotBeatPlay(hand, kHandSlots, m_lastPlay) < 0;
}

CardType CCardBoardModel::PlayTypeOf(const int* cards) const {
  PlayRecordList plays;
  // One set of cards may be read as several plays, so all are listed and the strongest decides.
  // The array must hold kHandSlots codes.
  m_rule.EnumPlays(kHandSlots, cards, plays);
  return CCardRule::GetStrongestType(plays);
}

BOOL CCardBoardModel::IsJokerTripleCards(const int* cards) const {
  return m_rule.IsJokerTriple(cards, kHandSlots) ? TRUE : FALSE;
}

UINT CCardBoardModel::SoundForCardsType(CardType type) {
  if (type == kTypeSameSuitTriple || type == kTypeJokerBomb) return 2032;
  if (type == 7) return 2033;
  // Ids count up with the type, so the one after kTypeBomb4 gives 2019, while the types from 17 to
  // kTypeBomb12 share 2021.
  if (type >= kTypeBomb4 && type <= 16) return 2018 + (type - kTypeBomb4);
  if (type >= 17 && type <= kTypeBomb12) return 2021;
  return 2001;
}

UINT CCardBoardModel::SoundForAnnouncedType(CardType type) {
  if (type >= kTypeLinkedBomb && type <= 39) return 2034;
  // An announced joker bomb has no sound of its own: it sounds like three identical cards.
  if (type == kTypeJokerBomb) return 2032;
  return SoundForCardsType(type);
}

// --- geometry -------------------------------------------------------------------------------

namespace board_geometry {

namespace {
constexpr int kSideWidth = 68;
constexpr int kSideHeight = 50;
constexpr int kOppositeHeight = 110;
constexpr int kTopMargin = 10;
constexpr int kPlateThickness = 24;
}  // namespace

BoardRect HandArea(int seat, const BoardRect& cell, int n, int step, int rise) {
  if (seat == 0 || seat == 2) {
    // Every card but the last shows one step, the last its full 50 px. For 27 cards at a step of
    // 12 that is 312 + 50 = 362; in a cell 500 high starting at 0, with a rise of 20, the top is
    // 69 - 20 = 49.
    const int height = step * (n - 1) + kSideHeight;
    const int top = cell.top + (cell.Height() - height) / 2 - rise;
    // Each side strip starts at its cell's edge by the plate: the cell is narrower than the
    // cards, and the right seat's would reach over its plate from the cell's left edge.
    const int left = seat == 0 ? cell.left : cell.right - kSideWidth;
    return BoardRect{left, top, left + kSideWidth, top + height};
  }
  if (seat == kOppositeSeat) {
    const int width = step * (n - 1) + kLargeWidth;
    // A hand wider than its cell makes the offset negative and sticks out evenly on both sides.
    const int left = cell.left + (cell.Width() - width) / 2;
    return BoardRect{left, cell.top, left + width, cell.top + kOppositeHeight};
  }
  // The own cards stand a raise below the area's top; a cell too short for that and a card
  // grows upwards, so that the cards end where the plate's row with the icon buttons begins.
  const int ownHeight = kSelectedRise + kLargeHeight;
  if (seat == kOwnSeat && cell.Height() < ownHeight) return BoardRect{cell.left, cell.bottom - ownHeight, cell.right, cell.bottom};
  return cell;
}

BoardRect ThrownArea(int seat, const BoardRect& cell, int viewWidth, int rise) {
  if (seat == 0 || seat == 2) return BoardRect{cell.left, cell.top - rise, cell.right, cell.bottom - rise};
  if (seat == kOppositeSeat) {
    // The strip starts below the margin, plate and opposite hand: 10 + 24 + 110 = 144. Its width
    // of 315 + 316 = 631 fits 41 slots, 40 * 14 + 71, and must change along with kThrownStep.
    const int top = kTopMargin + kPlateThickness + kOppositeHeight;
    return BoardRect{viewWidth / 2 - 315, top, viewWidth / 2 + 316, top + kLargeHeight};
  }
  return cell;
}

BoardRect PileArea(int viewWidth, int viewHeight, int rise) {
  // In an 800 by 600 view with a rise of 20 the middle is 280, and the area runs from 346 to 454
  // across and from 206 to 354 down.
  const int middle = viewHeight / 2 - rise;
  return BoardRect{viewWidth / 2 - 54, middle - 74, viewWidth / 2 + 54, middle + 74};
}

BoardSize HandStrip(int seat, int n, bool smallScreen) {
  // The widths are steps plus one full card of 71. The own hand has 40 * 15 + 71 = 671, or 40 * 13
  // + 71 = 591 on a small screen; the others' 12 * n + 59 equals 12 * (n - 1) + 71. A changed step
  // or card width has to be carried over here by hand.
  if (seat == kOwnSeat) return BoardSize{smallScreen ? 591 : 671, kLargeHeight};
  return BoardSize{smallScreen ? 10 * n + 61 : 12 * n + 59, kLargeHeight};
}

BoardSize ThrownStrip(int seat, int n) {
  if (seat == kOwnSeat) return BoardSize{631, kLargeHeight};
  // The same sum with the thrown step: 14 * n + 57 equals 14 * (n - 1) + 71, so 5 cards need 127
  // px.
  return BoardSize{kThrownStep * n + 57, kLargeHeight};
}

}  // namespace board_geometry
