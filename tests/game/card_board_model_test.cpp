// The card board's cards without a window: where hands and thrown cards start, selection,
// the sort orders, the deal, the hit test, the strips and the automatic-pass check.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "game/board/card_board_model.h"
#include "rules/game_rules.h"

namespace {

// Faces as the card codes count them: 1 is the 3 ... 12 the A, 13 the 2.
enum Face { k3 = 1, k4, k5, k6, k7, k8, k9, k10, kJ, kQ, kK, kA, k2 };
enum Suit { kDiamonds = 0, kClubs, kHearts, kSpades };

int Card(int deck, int suit, int face) { return deck * 100 + suit * 13 + face - 1; }
int LowJoker(int deck) { return deck * 100 + 52; }
int HighJoker(int deck) { return deck * 100 + 53; }

using Cards = std::vector<int>;

std::array<int, kHandSlots> Slots(const Cards& cards) {
  std::array<int, kHandSlots> out;
  out.fill(-1);
  std::copy(cards.begin(), cards.end(), out.begin());
  return out;
}

Cards Packed(const int* slots) {
  Cards out;
  for (int i = 0; i < kHandSlots; ++i) {
    if (slots[i] != -1) out.push_back(slots[i]);
  }
  return out;
}

Cards HandOf(const CCardBoardModel& board, int seat) {
  int out[kHandSlots];
  board.GetHandCards(seat, out);
  return Packed(out);
}

Cards SelectedOf(const CCardBoardModel& board, int seat) {
  int out[kHandSlots];
  board.GetSelectedCards(seat, out);
  return Packed(out);
}

std::vector<int> PresentSlots(const CCardBoardModel& board, int seat) {
  std::vector<int> out;
  for (int i = 0; i < kHandSlots; ++i) {
    if (board.HandSlot(seat, i).present) out.push_back(i);
  }
  return out;
}

std::vector<int> Range(int first, int count) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(first + i);
  return out;
}

// A hand of n different cards, dealt the way the server would.
Cards SomeCards(int n) {
  Cards out;
  for (int i = 0; i < n; ++i) out.push_back(CardCode(i * 3 % kDeckSize));
  return out;
}

// The drawing context of a screen of 768 rows, or a small one of 600, while it lives.
class Screen : public CDrawContext {
 public:
  explicit Screen(bool small) : m_small(small) { CDrawObjectBase::SetContext(this); }
  ~Screen() override { CDrawObjectBase::SetContext(nullptr); }
  int OwnChair() const override { return 0; }
  bool HasTableView() const override { return true; }
  int ClientWidth() const override { return m_small ? 620 : 794; }
  int ClientHeight() const override { return m_small ? 560 : 728; }
  bool IsSmallScreen() const override { return m_small; }

 private:
  bool m_small;
};

// A fresh board with the own hand laid out and the given cards in it.
struct OwnHand {
  explicit OwnHand(const Cards& cards, BOOL smallScreen = FALSE) : screen(smallScreen) {
    board.ResetHandLayout();
    const auto slots = Slots(cards);
    board.PlaceHand(kOwnSeat, static_cast<int>(cards.size()), slots.data());
  }
  int SlotOf(int code) const { return board.FindCard(kOwnSeat, code); }
  Screen screen;
  CCardBoardModel board;
};

// --- where cards start ----------------------------------------------------------------------

TEST(CardBoardHands, AHandStartsSoThatItLiesCentredInTheFortyOneSlots) {
  struct Case {
    int n;
    int start;
  };
  for (const Case& c : {Case{41, 0}, Case{40, 0}, Case{39, 1}, Case{10, 15}, Case{5, 18}, Case{1, 20}}) {
    for (int seat = 0; seat < kTableChairs; ++seat) {
      SCOPED_TRACE(testing::Message() << c.n << " cards, seat " << seat);
      CCardBoardModel board;
      board.ResetHandLayout();
      const auto slots = Slots(SomeCards(c.n));
      board.PlaceHand(seat, c.n, slots.data());
      EXPECT_EQ(PresentSlots(board, seat), Range(c.start, c.n));
      EXPECT_EQ(HandOf(board, seat), SomeCards(c.n));
    }
  }
}

TEST(CardBoardHands, PlacingAgainDropsTheOldCardsAndTheSelection) {
  OwnHand hand(SomeCards(41));
  hand.board.SelectAll(kOwnSeat, TRUE);
  const auto five = Slots(SomeCards(5));
  hand.board.PlaceHand(kOwnSeat, 5, five.data());
  EXPECT_EQ(PresentSlots(hand.board, kOwnSeat), Range(18, 5));
  EXPECT_EQ(hand.board.CountSelected(kOwnSeat), 0);
  EXPECT_EQ(hand.board.HandSlot(kOwnSeat, 18).y, kSelectedRise);
}

TEST(CardBoardHands, CodesThatAreNoCardNeitherTakeASlotNorBreakTheHand) {
  const int good[] = {Card(0, kHearts, k5), Card(1, kSpades, kA), HighJoker(2)};
  // 60 and 154 are no card of any pack, 512 folds onto another card, -3 and 999 come from a
  // damaged record.
  const Cards mixed = {60, good[0], 512, -3, good[1], 999, good[2], 154};
  CCardBoardModel board;
  board.ResetHandLayout();
  const auto slots = Slots(mixed);
  board.PlaceHand(kOwnSeat, 3, slots.data());
  EXPECT_EQ(HandOf(board, kOwnSeat), Cards(std::begin(good), std::end(good)));
  EXPECT_EQ(PresentSlots(board, kOwnSeat), Range(19, 3));

  board.SetThrownCards(kOwnSeat, 3, slots.data());
  EXPECT_EQ(board.CountThrownCards(kOwnSeat), 3);
  board.SetLastPlay(slots.data(), 5);
  EXPECT_EQ(Packed(board.GetLastPlay()), Cards(std::begin(good), std::end(good)));
  board.ReplaceHandCards(kOwnSeat, slots.data());
  EXPECT_EQ(HandOf(board, kOwnSeat), Cards(std::begin(good), std::end(good)));
}

TEST(CardBoardHands, SeatsOutsideTheTableAreRefusedEverywhere) {
  CCardBoardModel board;
  board.ResetHandLayout();
  const auto slots = Slots(SomeCards(5));
  int out[kHandSlots];
  for (int seat : {-1, 4, 7, -100}) {
    SCOPED_TRACE(seat);
    board.PlaceHand(seat, 5, slots.data());
    board.PlaceShownCards(0, seat, slots.data());
    board.SetThrownCards(seat, 5, slots.data());
    board.SelectAll(seat, TRUE);
    board.SetSelected(seat, 3, TRUE);
    board.SortNormal(seat);
    board.SortByGroups(seat);
    board.SetSeatSpread(seat, FALSE, 10);
    EXPECT_EQ(board.CountCardsInHand(seat), 0);
    EXPECT_EQ(board.GetHandCards(seat, out), 0);
    EXPECT_EQ(board.HitTest(10, 10, seat), -1);
    EXPECT_EQ(board.FirstCardIndex(seat), -1);
    EXPECT_EQ(board.GetSlotCode(seat, 0), -1);
    EXPECT_EQ(board.SelectSameFace(seat, 0), 0);
    EXPECT_EQ(board.CountThrownCards(seat), 0);
  }
  EXPECT_EQ(board.GetSlotCode(kOwnSeat, 41), -1);
  EXPECT_EQ(board.GetSlotCode(kOwnSeat, -1), -1);
}

TEST(CardBoardHands, BacksAndTheHandWithoutThePlayedCards) {
  CCardBoardModel board;
  board.ResetHandLayout();
  const Cards hand = SomeCards(8);
  const auto slots = Slots(hand);
  board.PlaceHand(0, 8, slots.data());
  const auto played = Slots({hand[2], hand[5], Card(2, kClubs, kK)});  // the last one not held

  int out[kHandSlots];
  EXPECT_EQ(board.MakeBacks(0, out, played.data()), 5);
  EXPECT_EQ(Packed(out), Cards(5, 0));
  EXPECT_EQ(board.MakeBacks(0, out, Slots(SomeCards(9)).data()), -1);
  EXPECT_EQ(Packed(out), Cards{});

  EXPECT_EQ(board.GetHandWithout(0, out, played.data()), 6);
  EXPECT_EQ(out[16 + 2], -1);  // slot positions are kept, the played codes become -1
  EXPECT_EQ(out[16 + 3], hand[3]);
  EXPECT_EQ(Packed(out), (Cards{hand[0], hand[1], hand[3], hand[4], hand[6], hand[7]}));
}

TEST(CardBoardHands, AFaceDownSeatHoldsWhatTheServerCounts) {
  // The board counts a face-down seat's backs from the plays it heard of; after a play it
  // missed it holds more than the server says, and the server's count has the last word.
  struct Case {
    const char* name;
    int seat;
    bool watching;
    int held;    // backs the board holds
    int played;  // cards of the play
    int left;    // the server's count after it
    int shown;   // backs that the seat then holds
  };
  const Case cases[] = {
      {"counts that agree", 0, false, 12, 2, 10, 10},
      {"after a missed play of one card", 2, false, 12, 1, 10, 10},
      {"after a missed play, the opposite seat", kOppositeSeat, false, 20, 3, 14, 14},
      {"fewer backs than the server counts", 0, false, 8, 1, 9, 9},
      {"a watcher's own seat", kOwnSeat, true, 12, 1, 10, 10},
      {"a count beyond the slots", 0, false, 12, 1, 99, 41},
      {"a negative count", 2, false, 12, 1, -5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCardBoardModel board;
    board.SetWatching(c.watching ? TRUE : FALSE);
    board.ResetHandLayout();
    board.PlaceHand(c.seat, c.held, Slots(Cards(static_cast<size_t>(c.held), 0)).data());
    ASSERT_FALSE(board.IsFaceUp(c.seat));
    int out[kHandSlots];
    board.HandAfterPlay(c.seat, out, Slots(SomeCards(c.played)).data());
    board.PlaceHand(c.seat, c.left, out);
    EXPECT_EQ(board.CountCardsInHand(c.seat), c.shown);
    EXPECT_EQ(PresentSlots(board, c.seat), Range((kHandSlots - c.shown) / 2, c.shown));
    EXPECT_EQ(HandOf(board, c.seat), Cards(static_cast<size_t>(c.shown), 0));
  }
  // Face up, the cards are the hand and the count only centres them.
  OwnHand own(SomeCards(5));
  const auto three = Slots(SomeCards(3));
  own.board.PlaceHand(kOwnSeat, 5, three.data());
  EXPECT_EQ(HandOf(own.board, kOwnSeat), SomeCards(3));
  EXPECT_EQ(PresentSlots(own.board, kOwnSeat), Range(18, 3));
}

// A shown hand of 41 slots as the server sends it: the visible codes first, then the hidden ones.
std::array<int, kHandSlots> ShownHand(const Cards& visible, int hidden) {
  Cards all = visible;
  all.insert(all.end(), static_cast<size_t>(hidden), kHiddenCard);
  return Slots(all);
}

TEST(CardBoardHands, AShownHandKeepsItsHiddenCardsAndNoOldCode) {
  struct Case {
    const char* name;
    int seat;
    int held;     // cards in the seat before: the own hand's codes, or backs (code 0)
    int visible;  // shown codes, the rest of the 41 hidden
    int hidden;
  };
  const Case cases[] = {
      {"own hand of 41, 8 hidden", kOwnSeat, 41, 33, 8},
      {"seat of 41 backs, 8 hidden", 0, 41, 33, 8},
      {"seat of 40 backs, all shown", 2, 40, 40, 0},
      {"seat of 40 backs, all hidden", kOppositeSeat, 40, 0, 40},
      {"a shown hand shorter than the one held", 0, 41, 20, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCardBoardModel board;
    board.ResetHandLayout();
    const Cards before = c.seat == kOwnSeat ? SomeCards(c.held) : Cards(static_cast<size_t>(c.held), 0);
    board.PlaceHand(c.seat, c.held, Slots(before).data());
    // The shown codes are other cards than the ones held before, so a stale one would show.
    Cards visible;
    for (int i = 0; i < c.visible; ++i) visible.push_back(CardCode((i * 3 + 1) % kDeckSize));
    const int n = c.visible + c.hidden;
    const int start = (kHandSlots - n) / 2;
    board.PlaceShownCards(start, c.seat, ShownHand(visible, c.hidden).data());

    EXPECT_EQ(board.CountCardsInHand(c.seat), n);
    EXPECT_EQ(PresentSlots(board, c.seat), Range(start, n));
    Cards expected = visible;
    expected.insert(expected.end(), static_cast<size_t>(c.hidden), kHiddenCard);
    EXPECT_EQ(HandOf(board, c.seat), expected);
    for (int i = 0; i < kHandSlots; ++i) {
      if (i >= start && i < start + n) continue;
      EXPECT_EQ(board.GetSlotCode(c.seat, i), -1) << "slot " << i;
    }
  }
}

TEST(CardBoardHands, APlayOfHiddenCardsTakesHiddenSlots) {
  // A face-up hand of 3 shown cards and 4 hidden ones plays one shown and two unseen cards: the
  // shown one goes, and two hidden slots for the unseen ones, so 4 cards are left.
  CCardBoardModel board;
  board.ResetHandLayout();
  const Cards visible = {Card(0, kHearts, k5), Card(1, kSpades, kA), Card(2, kClubs, k9)};
  board.PlaceShownCards(17, kOwnSeat, ShownHand(visible, 4).data());
  ASSERT_TRUE(board.IsFaceUp(kOwnSeat));
  const auto played = Slots({visible[1], Card(0, kDiamonds, k3), Card(1, kDiamonds, k3)});
  int out[kHandSlots];
  EXPECT_EQ(board.HandAfterPlay(kOwnSeat, out, played.data()), 4);
  EXPECT_EQ(Packed(out), (Cards{visible[0], visible[2], kHiddenCard, kHiddenCard}));
  board.PlaceHand(kOwnSeat, 4, out);
  EXPECT_EQ(board.CountCardsInHand(kOwnSeat), 4);

  // More unseen cards than hidden slots: every hidden slot goes, the shown cards stay.
  const auto many = Slots({Card(0, kDiamonds, k4), Card(1, kDiamonds, k4), Card(2, kDiamonds, k4)});
  EXPECT_EQ(board.HandAfterPlay(kOwnSeat, out, many.data()), 2);
  EXPECT_EQ(Packed(out), (Cards{visible[0], visible[2]}));

  // Face down, the hand is backs: as many as it held minus the played count.
  board.SetFaceDown(kOwnSeat, TRUE);
  EXPECT_EQ(board.HandAfterPlay(kOwnSeat, out, played.data()), 1);
  EXPECT_EQ(Packed(out), Cards(1, 0));

  // A play's codes that are no card, a hidden code among them, are unseen cards as well: each
  // takes one hidden slot, and none matches every hidden slot.
  board.PlaceShownCards(17, kOwnSeat, ShownHand(visible, 4).data());
  board.SetFaceDown(kOwnSeat, FALSE);
  const auto damaged = Slots({visible[1], 999, kHiddenCard});
  EXPECT_EQ(board.HandAfterPlay(kOwnSeat, out, damaged.data()), 4);
  EXPECT_EQ(Packed(out), (Cards{visible[0], visible[2], kHiddenCard, kHiddenCard}));
  board.SelectCards(kOwnSeat, damaged.data());
  EXPECT_EQ(SelectedOf(board, kOwnSeat), Cards{visible[1]}) << "the play shown before it goes: no hidden place";
}

// --- thrown cards ---------------------------------------------------------------------------

TEST(CardBoardThrown, TopAndBottomStartCentredTheSidesFromSlotZero) {
  struct Case {
    int seat;
    int n;
    int start;
  };
  for (const Case& c : {Case{3, 5, 18}, Case{1, 5, 18}, Case{3, 41, 0}, Case{1, 1, 20}, Case{0, 5, 0}, Case{2, 5, 0}}) {
    SCOPED_TRACE(testing::Message() << "seat " << c.seat << ", " << c.n << " cards");
    CCardBoardModel board;
    board.LayoutThrownSlots(41);
    board.SetThrownCards(c.seat, c.n, Slots(SomeCards(c.n)).data());
    for (int i = 0; i < kHandSlots; ++i) {
      const bool inPlay = i >= c.start && i < c.start + c.n;
      EXPECT_EQ(board.ThrownSlot(c.seat, i).present, inPlay ? 1 : 0) << i;
      EXPECT_EQ(board.ThrownSlot(c.seat, i).faceUp, 1);
    }
  }
}

TEST(CardBoardThrown, SeatTwoLaysItsCardsFromTheRightEndOfItsStrip) {
  for (int dealt : {41, 40}) {
    CCardBoardModel board;
    board.LayoutThrownSlots(dealt);
    const int stripWidth = board_geometry::ThrownStrip(2, dealt).cx;
    EXPECT_EQ(board.ThrownSlot(2, 0).x + 71, stripWidth);  // the first card at the right end
    EXPECT_EQ(board.ThrownSlot(2, 1).x, board.ThrownSlot(2, 0).x - 14);
    for (int seat : {0, 1, 3}) EXPECT_EQ(board.ThrownSlot(seat, 5).x, 14 * 5);
  }
  EXPECT_EQ(board_geometry::ThrownStrip(3, 5).cx, 14 * 40 + 71);  // 41 slots 14 px apart
}

TEST(CardBoardThrown, TheFirstCountEntriesAreThrown) {
  CCardBoardModel board;
  board.LayoutThrownSlots(41);
  const auto cards = Slots({Card(0, kHearts, k9), -1, Card(1, kHearts, k9), Card(2, kHearts, k9), Card(0, kSpades, k4)});
  board.SetThrownCardsN(kOwnSeat, cards.data(), 4);
  // Three cards, so they start at (41 - 3) / 2; the fifth entry is beyond the count.
  EXPECT_EQ(board.CountThrownCards(kOwnSeat), 3);
  EXPECT_EQ(board.ThrownSlot(kOwnSeat, 19).code, Card(0, kHearts, k9));
  EXPECT_EQ(board.ThrownSlot(kOwnSeat, 21).code, Card(2, kHearts, k9));
  board.SetThrownCardsN(kOwnSeat, cards.data(), 99);
  EXPECT_EQ(board.CountThrownCards(kOwnSeat), 4);
  board.ClearThrown(kOwnSeat);
  EXPECT_FALSE(board.HasThrownCards(kOwnSeat));
}

// --- selection ------------------------------------------------------------------------------

TEST(CardBoardSelection, ASelectedCardStandsFourteenPixelsHigher) {
  OwnHand hand(SomeCards(10));
  const int slot = hand.board.FirstCardIndex(kOwnSeat) + 2;
  EXPECT_EQ(hand.board.HandSlot(kOwnSeat, slot).y, 14);
  hand.board.SetSelected(kOwnSeat, slot, TRUE);
  EXPECT_EQ(hand.board.HandSlot(kOwnSeat, slot).y, 0);
  hand.board.SetSelected(kOwnSeat, slot, FALSE);
  EXPECT_EQ(hand.board.HandSlot(kOwnSeat, slot).y, 14);
  hand.board.SetSelected(kOppositeSeat, 20, TRUE);
  EXPECT_EQ(hand.board.HandSlot(kOppositeSeat, 20).y, -14);
}

struct SameFaceCase {
  const char* name;
  Cards hand;
  int clicked;  // index into hand
  Cards selected;
};

TEST(CardBoardSelection, SelectSameFace) {
  const int h7a = Card(0, kHearts, k7), h7b = Card(1, kHearts, k7), h7c = Card(2, kHearts, k7);
  const int s7a = Card(0, kSpades, k7), s7b = Card(1, kSpades, k7), c7 = Card(0, kClubs, k7);
  const int d8 = Card(0, kDiamonds, k8), lowA = LowJoker(0), lowB = LowJoker(2), high = HighJoker(1);
  const SameFaceCase cases[] = {
      {"two, two and one copies in three suits: all five", {h7a, h7b, s7a, s7b, c7, d8}, 4, {h7a, h7b, s7a, s7b, c7}},
      {"a suit with three copies is left out", {h7a, h7b, h7c, s7a, d8}, 3, {s7a}},
      {"three identical only: nothing", {h7a, h7b, h7c, d8}, 0, {}},
      {"a single card alone", {h7a, d8}, 1, {d8}},
      {"a low joker takes the low jokers only", {lowA, lowB, high, d8}, 0, {lowA, lowB}},
      {"a high joker takes the high jokers only", {lowA, high, d8}, 1, {high}},
  };
  for (const SameFaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    OwnHand hand(c.hand);
    const int count = hand.board.SelectSameFace(kOwnSeat, hand.SlotOf(c.hand[c.clicked]));
    Cards got = SelectedOf(hand.board, kOwnSeat), want = c.selected;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    EXPECT_EQ(count, static_cast<int>(c.selected.size()));
  }
}

TEST(CardBoardSelection, ThreeIdenticalCopiesAreSelectedTogether) {
  const int h7a = Card(0, kHearts, k7), h7b = Card(1, kHearts, k7), h7c = Card(2, kHearts, k7);
  OwnHand hand({h7a, Card(0, kSpades, k7), h7b, h7c});
  EXPECT_EQ(hand.board.CountIdentical(kOwnSeat, h7b), 3);
  EXPECT_EQ(hand.board.CountIdentical(kOwnSeat, Card(0, kSpades, k7)), 1);
  EXPECT_EQ(hand.board.SelectIdentical(kOwnSeat, hand.SlotOf(h7b)), 3);
  Cards got = SelectedOf(hand.board, kOwnSeat);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (Cards{h7a, h7b, h7c}));
}

TEST(CardBoardSelection, GroupsBombsAndTriples) {
  const Cards sevens = {Card(0, kHearts, k7), Card(1, kClubs, k7), Card(2, kSpades, k7), Card(0, kDiamonds, k7)};
  const Cards nines = {Card(0, kHearts, k9), Card(1, kHearts, k9), Card(2, kHearts, k9)};
  const Cards lows = {LowJoker(0), LowJoker(1), LowJoker(2)};
  const Cards highs = {HighJoker(0), HighJoker(1)};
  const Cards pair = {Card(0, kSpades, kQ), Card(1, kDiamonds, kQ)};
  const int single = Card(2, kClubs, k3);
  Cards all;
  for (const Cards* part : {&sevens, &nines, &lows, &highs, &pair}) all.insert(all.end(), part->begin(), part->end());
  all.push_back(single);

  auto selection = [&](auto select) {
    OwnHand hand(all);
    select(hand.board);
    Cards got = SelectedOf(hand.board, kOwnSeat);
    std::sort(got.begin(), got.end());
    return got;
  };
  auto sorted = [](Cards c) {
    std::sort(c.begin(), c.end());
    return c;
  };
  auto join = [](std::initializer_list<Cards> parts) {
    Cards out;
    for (const Cards& p : parts) out.insert(out.end(), p.begin(), p.end());
    std::sort(out.begin(), out.end());
    return out;
  };
  // Bombs: ranks held four times or more, jokers of one rank held three times.
  EXPECT_EQ(selection([](CCardBoardModel& b) { b.SelectBombs(kOwnSeat); }), join({sevens, lows}));
  EXPECT_EQ(selection([](CCardBoardModel& b) { b.SelectByGroupSize(kOwnSeat, 1); }), sorted({single}));
  EXPECT_EQ(selection([](CCardBoardModel& b) { b.SelectByGroupSize(kOwnSeat, 2); }), join({highs, pair}));
  EXPECT_EQ(selection([](CCardBoardModel& b) { b.SelectByGroupSize(kOwnSeat, 3); }), join({nines, lows}));
  EXPECT_EQ(selection([](CCardBoardModel& b) { b.SelectIdenticalTriples(kOwnSeat); }), join({nines, lows}));
  EXPECT_EQ(selection([&](CCardBoardModel& b) {
              b.SelectAll(kOwnSeat, TRUE);
              b.SelectLastCard(kOwnSeat);
            }),
            sorted({single}));
}

TEST(CardBoardSelection, CardsBySetAndTheUnselectedRest) {
  const Cards cards = SomeCards(6);
  OwnHand hand(cards);
  hand.board.SelectCards(kOwnSeat, Slots({cards[1], cards[4], 9999}).data());
  EXPECT_EQ(SelectedOf(hand.board, kOwnSeat), (Cards{cards[1], cards[4]}));
  hand.board.AddSelectedCards(kOwnSeat, Slots({cards[0]}).data());
  EXPECT_EQ(hand.board.CountSelected(kOwnSeat), 3);
  int out[kHandSlots];
  EXPECT_EQ(hand.board.GetUnselectedCards(kOwnSeat, out), 3);
  EXPECT_EQ(Packed(out), (Cards{cards[2], cards[3], cards[5]}));
  hand.board.SelectCards(kOwnSeat, Slots({cards[2]}).data());
  EXPECT_EQ(SelectedOf(hand.board, kOwnSeat), Cards{cards[2]});
}

TEST(CardBoardSelection, CanPlaySelectionAsksTheClassifier) {
  const int p8a = Card(0, kHearts, k8), p8b = Card(1, kSpades, k8);
  const int p9a = Card(0, kClubs, k9), p9b = Card(2, kDiamonds, k9), s5 = Card(0, kHearts, k5);
  OwnHand hand({p9a, p9b, s5});
  CCardBoardModel& board = hand.board;
  const PlayToBeat free;
  EXPECT_EQ(board.CanPlaySelection(kOwnSeat, 1, free), 0);  // nothing selected
  board.SelectCards(kOwnSeat, Slots({p9a, p9b}).data());
  EXPECT_EQ(board.CanPlaySelection(kOwnSeat, 1, free), 1);
  EXPECT_EQ(board.CanPlaySelection(0, 1, free), 0);  // only the own hand plays
  board.SetLastPlay(Slots({p8a, p8b}).data(), 2);
  EXPECT_EQ(board.CanPlaySelection(kOwnSeat, 0, free), 1);
  board.SelectCards(kOwnSeat, Slots({p9a, s5}).data());
  EXPECT_EQ(board.CanPlaySelection(kOwnSeat, 1, free), 0);
  EXPECT_EQ(board.CanPlaySelection(kOwnSeat, 0, free), 0);
  board.SelectCards(kOwnSeat, Slots({s5}).data());
  EXPECT_EQ(board.CanPlaySelection(kOwnSeat, 0, free), 0);  // a single never answers a pair
}

// --- hit test -------------------------------------------------------------------------------

TEST(CardBoardHitTest, TheCardOnTopIsFound) {
  OwnHand hand(SomeCards(41));
  CCardBoardModel& board = hand.board;
  // Own cards lie 15 px apart, 71 wide, 14 px down while not selected.
  struct Case {
    int x, y, slot;
  };
  const Case cases[] = {
      {15 * 10 + 3, 20, 10},   // in the strip of 10 that 11 leaves free
      {15 * 10 + 14, 60, 10},
      {15 * 10 + 15, 60, 11},
      {15 * 40 + 70, 109, 40},  // the last card's far corner
      {15 * 40 + 71, 60, -1},
      {5, 13, -1},              // above the unselected cards
      {5, 110, -1},
      {-1, 50, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(board.HitTest(c.x, c.y, kOwnSeat), c.slot) << c.x << "," << c.y;

  // A raised card is hit above the row; a card lower in the row under it is still hit in the
  // strip that the raised card leaves.
  board.SetSelected(kOwnSeat, 10, TRUE);
  EXPECT_EQ(board.HitTest(15 * 10 + 3, 5, kOwnSeat), 10);
  EXPECT_EQ(board.HitTest(15 * 10 + 3, 100, kOwnSeat), 9);
  EXPECT_EQ(board.HitTest(15 * 10 + 3, 95, kOwnSeat), 10);

  // Missing and unclickable cards are not there for the hit test.
  board.SetSelected(kOwnSeat, 10, FALSE);
  board.SetAllPresent(kOwnSeat, FALSE);
  EXPECT_EQ(board.HitTest(15 * 10 + 3, 20, kOwnSeat), -1);
  EXPECT_EQ(board.HitTest(10, 30, 0), -1);  // the side hands are not clickable
}

TEST(CardBoardHitTest, TheLargeOppositeHandIsSearchedFromItsFirstSlot) {
  CCardBoardModel board;
  board.ResetHandLayout();
  const auto slots = Slots(SomeCards(41));
  board.PlaceHand(kOppositeSeat, 41, slots.data());
  // Opposite slots lie in reverse, 2 px apart: slot 0 at x 80, slot 40 at x 0; drawn from the
  // last slot back, so slot 0 is on top; the large cards are drawn 14 px lower.
  EXPECT_EQ(board.HandSlot(kOppositeSeat, 0).x, 80);
  EXPECT_EQ(board.HitTest(80, 50, kOppositeSeat), 0);
  EXPECT_EQ(board.HitTest(79, 50, kOppositeSeat), 1);
  EXPECT_EQ(board.HitTest(0, 50, kOppositeSeat), 40);
  EXPECT_EQ(board.HitTest(40, 13, kOppositeSeat), -1);
  EXPECT_EQ(board.HitTest(40, 14, kOppositeSeat), 20);
  EXPECT_EQ(board.HitTest(40, 110, kOppositeSeat), -1);
}

// --- sorting --------------------------------------------------------------------------------

// The own hand's order by weight (3 < ... < A < 2 < low joker < high joker) with the highest
// suit first within a face, highest card first.
TEST(CardBoardSorting, TheThreeOrders) {
  const int sA = Card(0, kSpades, kA), hA = Card(1, kHearts, kA), d2 = Card(2, kDiamonds, k2);
  const int c3 = Card(0, kClubs, k3), s3 = Card(1, kSpades, k3), h10 = Card(0, kHearts, k10);
  const int s10 = Card(2, kSpades, k10), c10 = Card(1, kClubs, k10), low = LowJoker(0), high = HighJoker(2);
  const Cards dealt = {c3, h10, sA, low, s3, d2, c10, hA, high, s10};
  const Cards normal = {high, low, d2, sA, hA, s10, h10, c10, s3, c3};
  Cards reversed = normal;
  std::reverse(reversed.begin(), reversed.end());
  // By groups: the three tens, then the pairs (the aces before the threes), then the singles.
  const Cards groups = {s10, h10, c10, sA, hA, s3, c3, high, low, d2};

  struct Case {
    const char* name;
    void (CCardBoardModel::*sort)(int);
    Cards order;
  };
  for (const Case& c : {Case{"normal", &CCardBoardModel::SortNormal, normal},
                        Case{"reverse", &CCardBoardModel::SortReverse, reversed},
                        Case{"groups", &CCardBoardModel::SortByGroups, groups}}) {
    SCOPED_TRACE(c.name);
    OwnHand hand(dealt);
    hand.board.SetSelected(kOwnSeat, hand.SlotOf(hA), TRUE);
    hand.board.SetSelected(kOwnSeat, hand.SlotOf(c3), TRUE);
    (hand.board.*c.sort)(kOwnSeat);
    EXPECT_EQ(HandOf(hand.board, kOwnSeat), c.order);
    EXPECT_EQ(PresentSlots(hand.board, kOwnSeat), Range(15, 10));
    // The selected cards stay selected and raised wherever they went.
    Cards selected = SelectedOf(hand.board, kOwnSeat);
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (Cards{c3, hA}));
    for (int slot : PresentSlots(hand.board, kOwnSeat)) {
      const CardSlot& s = hand.board.HandSlot(kOwnSeat, slot);
      EXPECT_EQ(s.y, s.selected ? 0 : 14);
    }
  }
}

TEST(CardBoardSorting, GroupsShowTheBombFirst) {
  // 5 5 5 5, 9 9 9 and a 3: the four fives, the three nines, the three.
  const Cards fives = {Card(0, kHearts, k5), Card(1, kClubs, k5), Card(2, kSpades, k5), Card(0, kDiamonds, k5)};
  const Cards nines = {Card(0, kClubs, k9), Card(1, kHearts, k9), Card(2, kDiamonds, k9)};
  const int three = Card(1, kSpades, k3);
  OwnHand hand({nines[0], three, fives[0], nines[1], fives[1], fives[2], nines[2], fives[3]});
  hand.board.SortByGroups(kOwnSeat);
  const Cards got = HandOf(hand.board, kOwnSeat);
  ASSERT_EQ(got.size(), 8u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(FaceOf(got[i]), k5) << i;
  for (int i = 4; i < 7; ++i) EXPECT_EQ(FaceOf(got[i]), k9) << i;
  EXPECT_EQ(got[7], three);
}

TEST(CardBoardSorting, ShownRangeKeepsTheSelectionWithTheSlots) {
  const Cards cards = {Card(0, kClubs, k3), Card(0, kSpades, kK), Card(1, kHearts, k7)};
  OwnHand hand(cards);
  const int first = hand.board.FirstCardIndex(kOwnSeat);
  hand.board.SetSelected(kOwnSeat, first, TRUE);
  hand.board.SortShownRange(kOwnSeat);
  EXPECT_EQ(HandOf(hand.board, kOwnSeat), (Cards{cards[1], cards[2], cards[0]}));
  EXPECT_TRUE(hand.board.HandSlot(kOwnSeat, first).selected);
  EXPECT_EQ(SelectedOf(hand.board, kOwnSeat), Cards{cards[1]});
}

TEST(CardBoardSorting, AWatchersBacksSurviveTheSort) {
  CCardBoardModel board;
  board.SetWatching(TRUE);
  board.ResetHandLayout();
  board.BeginDeal(Slots({}).data(), kOwnSeat);
  while (!board.DealNextCard().last) {
  }
  board.SortNormal(kOwnSeat);
  board.SortByGroups(kOwnSeat);
  EXPECT_EQ(board.CountCardsInHand(kOwnSeat), 41);
  EXPECT_FALSE(board.IsFaceUp(kOwnSeat));
}

TEST(CardBoardSorting, ThrownCardsInGroupedOrder) {
  const int k1 = Card(0, kSpades, kK), k2 = Card(1, kHearts, kK), k3c = Card(2, kClubs, kK);
  const int q1 = Card(0, kDiamonds, kQ), q2 = Card(0, kClubs, kQ);
  auto cards = Slots({q1, -1, k2, q2, k1, -1, k3c});
  CCardBoardModel board;
  board.SortCardArray(cards.data());
  const Cards got = Packed(cards.data());
  EXPECT_EQ(got.size(), 5u);
  EXPECT_EQ((Cards{got.begin(), got.begin() + 5}), (Cards{k1, k2, k3c, q2, q1}));
  EXPECT_EQ(cards[5], -1);  // packed from the start
}

// --- dealing --------------------------------------------------------------------------------

TEST(CardBoardDealing, EveryStartSeatDealsFortyOneFortyOneFortyForty) {
  for (int start = 0; start < kTableChairs; ++start) {
    SCOPED_TRACE(testing::Message() << "start seat " << start);
    CCardBoardModel board;
    board.ResetHandLayout();
    board.BeginDeal(Slots(SomeCards(41)).data(), start);
    std::vector<int> order;
    std::map<int, int> dealt;
    int steps = 0;
    DealStep step;
    do {
      step = board.DealNextCard();
      ++steps;
      EXPECT_TRUE(board.IsDealing());
      EXPECT_EQ(step.pileSlot, kPileSlots - steps);
      EXPECT_FALSE(board.GetPileSlot(step.pileSlot).present);
      EXPECT_EQ(step.slot, dealt[step.seat]);  // each seat's slots fill from slot 0
      ++dealt[step.seat];
      if (order.size() < 8) order.push_back(step.seat);
    } while (!step.last);
    EXPECT_EQ(steps, 162);
    EXPECT_EQ(board.PileCardsDealt(), 162);
    // Dealt against the seat order: start, start - 1, ...; the start seat and the next one get 41.
    const int second = (start + 3) % kTableChairs, third = (start + 2) % kTableChairs, fourth = (start + 1) % kTableChairs;
    EXPECT_EQ(order, (std::vector<int>{start, second, third, fourth, start, second, third, fourth}));
    EXPECT_EQ(dealt[start], 41);
    EXPECT_EQ(dealt[second], 41);
    EXPECT_EQ(dealt[third], 40);
    EXPECT_EQ(dealt[fourth], 40);
    for (int seat = 0; seat < 3; ++seat) EXPECT_EQ(board.CountCardsInHand(seat), dealt[seat]);
    board.EndDeal();
    EXPECT_FALSE(board.IsDealing());
    for (int i = 0; i < kPileSlots; ++i) EXPECT_FALSE(board.GetPileSlot(i).present);
  }
}

TEST(CardBoardDealing, AFortyCardOwnHandShowsForty) {
  // The own chair starts the deal: seats 3 and 2 get 41, seats 1 and 0 40.
  for (int start : {0, 1, 2, 3}) {
    SCOPED_TRACE(start);
    const int own = start == 3 || start == 0 ? 41 : 40;
    CCardBoardModel board;
    board.ResetHandLayout();
    board.BeginDeal(Slots(SomeCards(own)).data(), start);
    while (!board.DealNextCard().last) {
    }
    EXPECT_EQ(board.CountCardsInHand(kOwnSeat), own);
    EXPECT_EQ(PresentSlots(board, kOwnSeat), Range(0, own));
  }
}

TEST(CardBoardDealing, AWatcherSeesBacksAtTheOwnSeat) {
  CCardBoardModel board;
  board.SetWatching(TRUE);
  board.ResetHandLayout();
  board.BeginDeal(Slots({}).data(), 1);
  const DealStep first = board.DealNextCard();
  EXPECT_EQ(first.seat, 1);
  EXPECT_EQ(board.DealNextCard().seat, 0);
  const DealStep own = board.DealNextCard();
  EXPECT_EQ(own.seat, kOwnSeat);
  EXPECT_TRUE(own.shown);
  EXPECT_EQ(board.HandSlot(kOwnSeat, 0).code, -1);
  EXPECT_FALSE(board.HandSlot(kOwnSeat, 0).faceUp);
}

TEST(CardBoardDealing, AnUnknownStartSeatDealsFromTheOwnSeat) {
  CCardBoardModel board;
  board.ResetHandLayout();
  board.BeginDeal(Slots(SomeCards(41)).data(), -1);
  EXPECT_EQ(board.DealNextCard().seat, kOwnSeat);
}

// --- layout ---------------------------------------------------------------------------------

TEST(CardBoardLayout, SideAndOppositeSlotsFollowTheStep) {
  for (BOOL small : {FALSE, TRUE}) {
    Screen screen(small);
    CCardBoardModel board;
    board.ResetHandLayout();
    for (int seat = 0; seat < 3; ++seat) {
      EXPECT_TRUE(board.IsSeatCompact(seat));
      EXPECT_EQ(board.GetSeatStep(seat), 2);
    }
    const int spread = small ? 10 : 12;
    board.SetSeatSpread(0, FALSE, 40);
    board.SetSeatSpread(kOppositeSeat, FALSE, 40);
    board.SetSeatSpread(2, FALSE, 40);
    EXPECT_EQ(board.GetSeatStep(0), spread);
    for (int k : {0, 1, 17, 39}) {
      EXPECT_EQ(board.HandSlot(0, k).y, spread * k);
      EXPECT_EQ(board.HandSlot(2, k).y, spread * (39 - k));
      EXPECT_EQ(board.HandSlot(kOppositeSeat, k).x, spread * (39 - k));
    }
    // A hand of n placed centred lies inside its area: between slot (41 - n) / 2 and the area's
    // n - 1 steps.
    board.SetSeatSpread(kOwnSeat, FALSE, 40);  // nothing for the own seat
    EXPECT_EQ(board.HandSlot(kOwnSeat, 3).x, (small ? 13 : 15) * 3);
  }
}

TEST(CardBoardLayout, PileOfTwoStacks) {
  CCardBoardModel board;
  board.LayoutPile();
  std::map<int, std::vector<int>> stacks;
  for (int i = 0; i < kPileSlots; ++i) stacks[board.GetPileSlot(i).x].push_back(board.GetPileSlot(i).y);
  ASSERT_EQ(stacks.size(), 2u);
  EXPECT_EQ(stacks.begin()->first, 0);
  EXPECT_EQ(stacks.rbegin()->first, 58);
  for (auto& [x, ys] : stacks) {
    ASSERT_EQ(ys.size(), 81u);
    for (int i = 0; i < 81; ++i) EXPECT_EQ(ys[i], 14 + 2 * (i / 3)) << x << " " << i;
  }
}

TEST(CardBoardLayout, StripsAndTheSmallScreen) {
  using board_geometry::HandStrip;
  EXPECT_EQ(HandStrip(3, 41, false), (BoardSize{671, 96}));
  EXPECT_EQ(HandStrip(3, 41, true), (BoardSize{591, 96}));
  EXPECT_EQ(HandStrip(3, 5, true), (BoardSize{591, 96}));
  for (int n : {0, 1, 10, 40, 41}) {
    for (int seat : {0, 1, 2}) {
      EXPECT_EQ(HandStrip(seat, n, false), (BoardSize{12 * n + 59, 96}));
      EXPECT_EQ(HandStrip(seat, n, true), (BoardSize{10 * n + 61, 96}));
      EXPECT_EQ(board_geometry::ThrownStrip(seat, n), (BoardSize{14 * n + 57, 96}));
    }
  }
  EXPECT_EQ(board_geometry::ThrownStrip(3, 20), (BoardSize{631, 96}));
  // The own hand of 41 cards fills its strip exactly on both screens.
  for (BOOL small : {FALSE, TRUE}) {
    OwnHand hand(SomeCards(41), small);
    EXPECT_EQ(hand.board.HandSlot(kOwnSeat, 40).x + 71, HandStrip(3, 41, small).cx);
  }
}

TEST(CardBoardLayout, AreasFromTheirCells) {
  using board_geometry::HandArea;
  const BoardRect cell{20, 200, 72, 300};  // 52 x 100
  // Side seats: 68 wide from the cell's edge by the plate (the left seat's left edge, the right
  // seat's right edge), step x (n - 1) + 50 high, centred on the cell, raised by the rise.
  EXPECT_EQ(HandArea(0, cell, 41, 2, 20), (BoardRect{20, 200 + (100 - 130) / 2 - 20, 88, 200 + (100 - 130) / 2 - 20 + 130}));
  EXPECT_EQ(HandArea(2, cell, 10, 12, -10), (BoardRect{72 - 68, 200 + (100 - 158) / 2 + 10, 72, 200 + (100 - 158) / 2 + 10 + 158}));
  // Opposite: step x (n - 1) + 71 wide, 110 high, centred horizontally.
  const BoardRect top{300, 20, 400, 80};
  EXPECT_EQ(HandArea(1, top, 41, 2, 20), (BoardRect{300 + (100 - 151) / 2, 20, 300 + (100 - 151) / 2 + 151, 130}));
  EXPECT_EQ(HandArea(3, top, 41, 2, 20), (BoardRect{300, 80 - 110, 400, 80})) << "grown to a raise and a card";
  const BoardRect tall{300, 500, 400, 620};
  EXPECT_EQ(HandArea(3, tall, 41, 2, 20), tall);
  EXPECT_EQ(board_geometry::ThrownArea(1, top, 1000, 20), (BoardRect{500 - 315, 144, 500 + 316, 240}));
  EXPECT_EQ(board_geometry::ThrownArea(0, cell, 1000, 20), (BoardRect{20, 180, 72, 280}));
  EXPECT_EQ(board_geometry::ThrownArea(2, cell, 1000, -10), (BoardRect{20, 210, 72, 310}));
  EXPECT_EQ(board_geometry::PileArea(1000, 700, 20), (BoardRect{446, 256, 554, 404}));
}

// --- the rules' answers ---------------------------------------------------------------------

TEST(CardBoardRules, TheAutomaticPassFollowsTheRulesEngine) {
  struct Case {
    const char* name;
    Cards hand;
    Cards lastPlay;
  };
  const Case cases[] = {
      {"two cards against three", {Card(0, kClubs, kA), Card(1, kClubs, kA)}, {Card(0, kHearts, k4), Card(1, kHearts, k4), Card(2, kHearts, k4)}},
      {"two cards against a high joker", {Card(0, kClubs, kA), Card(1, kClubs, kA)}, {HighJoker(0)}},
      {"ten cards against three high jokers", SomeCards(10), {HighJoker(0), HighJoker(1), HighJoker(2)}},
      {"one card against a single three", {Card(0, kClubs, k4)}, {Card(1, kHearts, k3)}},
      {"a full hand against a pair", SomeCards(41), {Card(0, kHearts, k4), Card(1, kHearts, k4)}},
      {"no cards", {}, {Card(1, kHearts, k3)}},
  };
  const CGameRules rules{TableEngineArgs()};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnHand hand(c.hand);
    const auto last = Slots(c.lastPlay);
    hand.board.SetLastPlay(last.data(), -1);
    const auto held = Slots(c.hand);
    const bool engine = !c.hand.empty() && rules.CannotBeatPlay(held.data(), kHandSlots, last.data()) < 0;
    EXPECT_EQ(hand.board.OwnHandCannotBeat(), engine);
  }
  OwnHand two({Card(0, kClubs, kA), Card(1, kClubs, kA)});
  two.board.SetLastPlay(Slots({HighJoker(0)}).data(), -1);
  EXPECT_TRUE(two.board.OwnHandCannotBeat());
  OwnHand none({});
  none.board.SetLastPlay(Slots({HighJoker(0)}).data(), -1);
  EXPECT_FALSE(none.board.OwnHandCannotBeat());
}

TEST(CardBoardRules, SoundsOfAPlay) {
  struct Case {
    CardType type;
    UINT byCards;
    UINT byType;
  };
  const Case cases[] = {{6, 2032, 2032},  {7, 2033, 2033},  {14, 2018, 2018}, {15, 2019, 2019}, {16, 2020, 2020},
                        {17, 2021, 2021}, {22, 2021, 2021}, {31, 2001, 2034}, {39, 2001, 2034}, {44, 2032, 2032},
                        {1, 2001, 2001},  {9, 2001, 2001},  {0, 2001, 2001},  {40, 2001, 2001}, {-1, 2001, 2001}};
  for (const Case& c : cases) {
    EXPECT_EQ(CCardBoardModel::SoundForCardsType(c.type), c.byCards) << c.type;
    EXPECT_EQ(CCardBoardModel::SoundForAnnouncedType(c.type), c.byType) << c.type;
  }
  CCardBoardModel board;
  const auto jokers = Slots({HighJoker(0), HighJoker(1), HighJoker(2)});
  EXPECT_EQ(board.PlayTypeOf(jokers.data()), kTypeSameSuitTriple);
  EXPECT_TRUE(board.IsJokerTripleCards(jokers.data()));
  const auto bomb = Slots({Card(0, kClubs, k5), Card(1, kClubs, k5), Card(0, kHearts, k5), Card(2, kSpades, k5), Card(1, kDiamonds, k5)});
  EXPECT_EQ(board.PlayTypeOf(bomb.data()), 15);
  EXPECT_FALSE(board.IsJokerTripleCards(bomb.data()));
}

}  // namespace
