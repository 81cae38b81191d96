// The card board's cards without a window: the four hands, the four thrown areas and the deal
// pile as slots, their offsets, selection, sorting, dealing and the last play. The card board
// (card_board.h) adds the pictures, the areas on the table and the drawing on top of this.
// Seats are screen seats: 3 the own chair at the bottom, 0 the next chair (left), 1 the
// opposite chair (top), 2 the previous chair (right).
#pragma once

#include "game/model/draw_object_base.h"
#include "platform/compat/wintypes.h"
#include "rules/card_codes.h"
#include "rules/card_rule.h"
#include "rules/table_sizes.h"

inline constexpr int kPileSlots = 162;
inline constexpr int kOppositeSeat = 1;

// How far a selected card of the own hand stands above the others.
inline constexpr int kSelectedRise = 14;
// Card steps of the side and opposite hands.
inline constexpr int kCompactStep = 2;
inline constexpr int kSpreadStep = 12;
inline constexpr int kSpreadStepSmall = 10;
// A seat with at most this many cards is shown spread.
inline constexpr int kSpreadLimit = 10;
// The automatic-pass timer (id and period) and the wait before acting for the next chair.
inline constexpr UINT kAutoPassTimer = 8;
inline constexpr UINT kAutoPassMillis = 100;
inline constexpr UINT kPlayForNextTimer = 11;

// One card position. code -1: none; a code shown face down shows the back only.
struct CardSlot {
  int code;
  int x;  // offsets inside the seat's area
  int y;
  int present;
  int faceUp;
  int clickable;
  int selected;
};

struct PileSlot {
  int x;  // offsets inside the pile area
  int y;
  int present;
};

// What a selection must beat: the last play's announced type, the chair that announced it and
// the chair of the last play, as the table view keeps them.
struct PlayToBeat {
  int announcedType = -1;
  int announcerChair = -1;
  int lastPlayChair = -1;
};

// One step of the deal: which pile slot went and which hand slot it filled.
struct DealStep {
  int pileSlot = -1;
  int seat = -1;
  int slot = -1;
  bool shown = false;  // the hand slot became present
  bool last = false;   // the 162nd card
};

// A rectangle in the table view's client coordinates.
struct BoardRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const BoardRect&) const = default;
};

struct BoardSize {
  int cx = 0;
  int cy = 0;
  bool operator==(const BoardSize&) const = default;
};

// Where the hands, the thrown cards and the pile lie, from the layout cells and the view's size.
namespace board_geometry {
// Seat 3: the cell. Seats 0 and 2: 68 wide, step x (n - 1) + 50 high, centred vertically on the
// cell and raised by rise. Seat 1: step x (n - 1) + 71 wide, 110 high, centred horizontally.
BoardRect HandArea(int seat, const BoardRect& cell, int n, int step, int rise);
// Seats 0 and 2 their cells raised by rise, seat 1 a fixed band under the top plate, seat 3 (and
// the extra areas 4-6) their cells unchanged.
BoardRect ThrownArea(int seat, const BoardRect& cell, int viewWidth, int rise);
BoardRect PileArea(int viewWidth, int viewHeight, int rise);
// The strips the table view sizes its cells by, for a seat holding n cards.
BoardSize HandStrip(int seat, int n, bool smallScreen);
BoardSize ThrownStrip(int seat, int n);
}  // namespace board_geometry

// A card of the three packs (code 0, the 3 of the first pack, is one): anything else that comes
// from the server or the table record is dropped before it reaches a slot.
bool IsDealtCardCode(int code);

class CCardBoardModel : public CDrawObjectBase {
 public:
  CCardBoardModel();

  // Whether the user watches (his seat then shows backs); the small screen comes from the
  // drawing context.
  void SetWatching(BOOL watching) { m_watching = watching ? TRUE : FALSE; }
  BOOL IsWatching() const { return m_watching; }
  static bool IsSmallScreen() { return Context() && Context()->IsSmallScreen(); }

  // --- hands ------------------------------------------------------------------------------
  // cards: 41 codes; -1 and codes that are no card are skipped. PlaceHand and PlaceShownCards
  // also place a hidden card (kHiddenCard, drawn as a back) and make the given cards the whole
  // hand: the slots outside them are emptied. A face-down seat gets exactly n cards from
  // PlaceHand: the first n given, then backs. ReplaceHandCards takes cards only.
  void PlaceHand(int seat, int n, const int* cards);
  void PlaceShownCards(int start, int seat, const int* cards);
  void ReplaceHandCards(int seat, const int* cards);
  int MakeBacks(int seat, int* out, const int* cards) const;
  int GetHandWithout(int seat, int* out, const int* cards) const;
  // What a seat keeps after playing cards: face up, its cards without the played ones, a hidden
  // slot going for each played card that it did not show; face down, as many backs as it held
  // minus the played count (MakeBacks). The count kept, as those two give it.
  int HandAfterPlay(int seat, int* out, const int* played) const;
  int CountCardsInHand(int seat) const;
  int GetHandCards(int seat, int* out) const;
  int FirstCardIndex(int seat) const;
  int LastCardIndex(int seat) const;
  int FindCard(int seat, int code) const;
  void SetFaceDown(int seat, BOOL hide);
  BOOL IsFaceUp(int seat) const;
  void SetAllPresent(int seat, BOOL value);
  int GetSlotCode(int seat, int slot) const;
  const CardSlot& HandSlot(int seat, int slot) const { return m_hands[seat & 3][slot]; }

  // The slot under a point given relative to the seat's hand area, -1 if none.
  int HitTest(int x, int y, int seat) const;

  // --- selection --------------------------------------------------------------------------
  void SetSelected(int seat, int slot, BOOL on);
  void SelectAll(int seat, BOOL on);
  void SelectCards(int seat, const int* cards);
  void AddSelectedCards(int seat, const int* cards);
  int GetSelectedCards(int seat, int* out) const;
  int GetUnselectedCards(int seat, int* out) const;
  int CountSelected(int seat) const;
  int SelectIdentical(int seat, int slot);
  int SelectSameFace(int seat, int slot);
  int SelectByGroupSize(int seat, int n);
  void SelectBombs(int seat);
  void SelectIdenticalTriples(int seat);
  void SelectLastCard(int seat);
  // mode 0: the selection beats the last play; mode 1: the number of plays it forms.
  int CanPlaySelection(int seat, int mode, const PlayToBeat& toBeat) const;

  int CountSameRank(int seat, int code) const;
  int CountIdentical(int seat, int code) const;
  int CountRankInHand(int seat, int rankValue) const;

  // --- layout -----------------------------------------------------------------------------
  // Clears every hand: seat 3 empty and clickable (face up unless watching), the other seats
  // backs, face down; all seats compact.
  void ResetHandLayout();
  // The card step of a side or opposite seat (compact or spread) and its slots' offsets for a
  // hand of n cards, n being the cards the chair got at the deal. Nothing for seat 3.
  void SetSeatSpread(int seat, BOOL compact, int n);
  BOOL IsSeatCompact(int seat) const { return IsSeat(seat) ? m_compact[seat] : TRUE; }
  int GetSeatStep(int seat) const { return IsSeat(seat) ? m_step[seat] : 0; }
  // seat2Cards: the cards seat 2's chair got at the deal (its strip is laid out from the right).
  void LayoutThrownSlots(int seat2Cards);
  void LayoutPile();
  void FillPile();
  void ClearPile();
  const PileSlot& GetPileSlot(int i) const { return m_pile[i]; }

  // --- thrown cards and the last play -------------------------------------------------------
  void SetThrownCards(int seat, int n, const int* cards);
  void SetThrownCardsN(int seat, const int* cards, int count);
  void ClearThrown(int seat);
  BOOL HasThrownCards(int seat) const;
  int CountThrownCards(int seat) const;
  const CardSlot& ThrownSlot(int seat, int slot) const { return m_thrown[seat & 3][slot]; }
  void SetLastPlay(const int* cards, int type);
  const int* GetLastPlay() const { return m_lastPlay; }
  int GetLastPlayType() const { return m_lastPlayType; }

  // --- sorting ----------------------------------------------------------------------------
  void SortNormal(int seat);
  void SortReverse(int seat);
  void SortByGroups(int seat);
  void SortShownRange(int seat);
  // The grouped order of 41 codes, written back from the start, -1 after the last card.
  void SortCardArray(int* cards) const;

  // --- dealing ----------------------------------------------------------------------------
  // Puts the own hand's 41 codes into the own slots (none present), fills the pile and starts
  // the deal at startSeat (an unknown seat deals from seat 3).
  void BeginDeal(const int* ownHand, int startSeat);
  DealStep DealNextCard();
  void EndDeal();
  BOOL IsDealing() const { return m_dealing; }
  int PileCardsDealt() const { return m_pileDealt; }
  int DealingRound() const { return m_dealingRound; }
  int DealingSeat() const { return m_dealingSeat; }

  // --- the rules' answers -----------------------------------------------------------------
  // The own hand certainly cannot beat the last play (a temporary game-rules object decides).
  bool OwnHandCannotBeat() const;
  // The strongest play type of the cards (41 slots), 0 for none.
  CardType PlayTypeOf(const int* cards) const;
  BOOL IsJokerTripleCards(const int* cards) const;
  // Sound ids of a play by its cards' type and by an announced type.
  static UINT SoundForCardsType(CardType type);
  static UINT SoundForAnnouncedType(CardType type);

  const CCardRule& Rule() const { return m_rule; }

 protected:
  int RankValue(int code) const { return CCardRule::GetRankValue(m_rule.CurrentTable(), code); }
  void LayoutSeatSlots(int seat, int n);
  // Writes codes over the present slots from first to last present one, in order; the slots
  // keep their present and selected flags.
  void WriteBackPresent(int seat, const int* codes, int count);
  void SortRangeBySuit(int* codes, int count) const;
  void GroupedOrder(int* codes, int count, bool* sorted) const;
  void RestoreSelection(int seat, const int* selected, int selectedCount);

  CardSlot m_hands[kTableChairs][kHandSlots];
  CardSlot m_thrown[kTableChairs][kHandSlots];
  PileSlot m_pile[kPileSlots];
  BOOL m_dealing = FALSE;
  int m_pileDealt = 0;
  int m_dealingRound = 0;
  int m_dealingSeat = 0;
  int m_dealStartSeat = kOwnSeat;
  int m_lastPlay[kHandSlots];
  int m_lastPlayType = -1;
  int m_step[kTableChairs];
  BOOL m_compact[kTableChairs];
  BOOL m_watching = FALSE;
  CCardRule m_rule;
};
