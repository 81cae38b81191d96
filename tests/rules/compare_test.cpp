// Whether one play beats another, the interpretation lists, and sorting.
//
// CCardRule::ComparePlays(cardsA, nA, cardsB, nB) answers whether B BEATS A: the play on the
// table comes first, the answer second. The tests say so at every call through Beats().
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "rules/card_rule.h"
#include "rules/play_compare.h"
#include "tests/rules/random_plays.h"
#include "tests/rules/test_cards.h"

using test_cards::Cards;
using test_cards::Slots;

namespace {

// Most tests state hands as card names and go through Beats. Record gives the classified form for
// the tests that work on records and lists directly.
class RulesCompare : public ::testing::Test {
 protected:
  void SetUp() override { rule.InitCardTables(); }

  // True when `answer` beats `onTable`.
  bool Beats(const std::vector<int>& answer, const std::vector<int>& onTable) const {
    // ComparePlays is told to read kHandSlots slots on both sides, so short hands have to be
    // padded by Slots first. Note the swap: this helper takes the answer first, ComparePlays the
    // play on the table.
    const std::vector<int> table = Slots(onTable), played = Slots(answer);
    return rule.ComparePlays(/*on the table*/ table.data(), kHandSlots, /*answer*/ played.data(), kHandSlots) == 1;
  }

  PlayRecord Record(const std::vector<int>& cards) const {
    // Starts zeroed because the classifier writes nothing for a set that is no play. Such a set
    // then comes back with type 0, and a valid one with flag 0, since the classifier does not
    // touch the flag.
    PlayRecord record{};
    const std::vector<int> slots = Slots(cards);
    rule.ClassifyPlay(kHandSlots, slots.data(), rule.CurrentTable(), &record);
    return record;
  }

  CCardRule rule;
};

// Read a row as "answer on onTable", the order of Beats and of the trace text.
struct BeatCase {
  const char* answer;
  const char* onTable;
  bool beats;
};

// Ordinary plays need the same type and the same length, and then a higher string. Plays made of
// two kinds of groups must be higher in both: 8-8-8-9-9 on 7-7-7-10-10 wins the triple, 0035
// against 0030, but loses the pair, 0040 against 0045, so it does not beat it.
TEST_F(RulesCompare, EdgeCasesOfTheGame) {
  const BeatCase cases[] = {
      {"2", "A", true},                 // the 2 outweighs the A
      {"A", "2", false},
      {"A", "A", false},                // equal strings
      {"HJ", "LJ", true},
      {"5 5", "5", false},              // a pair never answers a single
      {"5", "4 4", false},
      {"6 6", "5 5", true},
      {"6 6 6", "5 5", false},
      {"3 3 3 3", "HJ HJ", true},       // any bomb beats every ordinary play
      {"3 3 3 3 3", "A A A A", true},   // the bigger bomb wins whatever its rank
      {"A A A A", "K K K K", true},
      {"K K K K", "A A A A", false},
      {"A A A A", "3 3 3 3 3", false},
      {"8 8 8 9 9", "7 7 7 10 10", false},   // the pair is lower
      {"8 8 8 J J", "7 7 7 10 10", true},
      {"8 8 8 10 10", "7 7 7 10 10", false}, // pairs equal
      {"6 6 6 J J", "7 7 7 10 10", false},   // the triple is lower
      {"Q Q K K A A", "10 10 J J Q Q", true},
      {"3 3 4 4 5 5 6 6", "10 10 J J Q Q", false},  // lengths differ
      {"J J Q Q K K", "10 10 J J Q Q", true},
      {"8 8 8 9 9 9", "7 7 7 8 8 8", true},
      {"8 8 8 9 9 9 10 10 10", "7 7 7 8 8 8", false},
      {"8 8 8 9 9 9 J J Q Q", "7 7 7 8 8 8 9 9 10 10", true},   // both ends higher
      {"8 8 8 9 9 9 3 3 4 4", "7 7 7 8 8 8 9 9 10 10", false},  // its lowest pair is lower
      {"8 8 8 9 9 9 J J Q Q", "7 7 7 8 8 8 J J Q Q", false},    // lowest pairs equal
      {"7 7 7 8 8 8", "5 5 5 6 6", false},   // triple run against triple with a pair
      {"5 5 5", "4 4 4", true},
      {"3 3 3", "4 4 4", false},
  };
  for (const BeatCase& c : cases) {
    SCOPED_TRACE(std::string(c.answer) + " on " + c.onTable);
    EXPECT_EQ(Beats(Cards(c.answer), Cards(c.onTable)), c.beats);
  }
}

TEST_F(RulesCompare, TripleOfIdenticalCards) {
  // Codes 100 apart are the same card from different packs, so each of these sets is one card
  // three times over.
  const std::vector<int> identical3s = {0, 100, 200}, identical4s = {1, 101, 201};
  const std::vector<int> highJokers = {53, 153, 253};
  // This type stands above even the bomb of twelve cards. Among themselves such triples go by
  // rank: 4s beat 3s, and higher jokers beat 4s. An equal one does not beat, as with other plays.
  EXPECT_TRUE(Beats(identical3s, Cards("A A A A A A A A A A A A")));
  EXPECT_FALSE(Beats(Cards("A A A A A A A A A A A A"), identical3s));
  EXPECT_TRUE(Beats(identical3s, Cards("A A A")));
  EXPECT_TRUE(Beats(identical4s, identical3s));
  EXPECT_TRUE(Beats(highJokers, identical4s));
  EXPECT_FALSE(Beats(highJokers, highJokers));
}

TEST_F(RulesCompare, BombMatrix) {
  // Strong examples of the ordinary types, so that a bomb of the lowest rank has to win by its
  // type and not by its rank.
  const char* ordinary[] = {"HJ", "HJ HJ", "A A A", "A A A K K", "Q Q K K A A", "K K K A A A",
                            "10 10 10 J J J Q Q K K"};
  // Repeats one face size times. Twelve is the upper limit, as three packs hold four suits of each
  // rank.
  auto bomb = [](const char* face, int size) {
    std::string names;
    for (int i = 0; i < size; ++i) names += std::string(face) + " ";
    return Cards(names);
  };
  for (int a = 4; a <= 12; ++a) {
    for (int b = 4; b <= 12; ++b) {
      SCOPED_TRACE(std::to_string(b) + " 3s on " + std::to_string(a) + " As");
      // A bomb of 3s has the lowest rank, so it wins only with more cards than the As. Turned
      // round, the As also win at equal size. With a = b = 5 the first check expects false and the
      // second true.
      EXPECT_EQ(Beats(bomb("3", b), bomb("A", a)), b > a);
      // The earlier trace is still in scope, so a failure in the second check prints both lines.
      // This one describes it.
      SCOPED_TRACE(std::to_string(b) + " As on " + std::to_string(a) + " 3s");
      EXPECT_EQ(Beats(bomb("A", b), bomb("3", a)), b >= a);
    }
    for (const char* play : ordinary) {
      SCOPED_TRACE(std::to_string(a) + "-card bomb and " + play);
      EXPECT_TRUE(Beats(bomb("3", a), Cards(play)));
      EXPECT_FALSE(Beats(Cards(play), bomb("3", a)));
    }
    // Checked against a bomb of each size, since the triple of identical cards outranks them
    // whatever their number.
    EXPECT_FALSE(Beats(bomb("2", a), std::vector<int>{0, 100, 200}));
  }
}

TEST_F(RulesCompare, InvalidSidesNeverBeatOrAreBeaten) {
  // Covers an empty hand, two ranks, two different jokers, codes that are no card, and a bomb with
  // other cards added. An invalid play on the table cannot be beaten either, not even by the three
  // higher jokers, so callers must not take a 0 as proof that the answer was weak.
  const std::vector<int> invalid[] = {{}, Cards("3 4"), Cards("LJ HJ"), {60}, {512}, Cards("9 9 9 9 7 7 7 8 8")};
  for (const std::vector<int>& bad : invalid) {
    EXPECT_FALSE(Beats(bad, Cards("3")));
    EXPECT_FALSE(Beats(Cards("3 3 3 3"), bad));
    EXPECT_FALSE(Beats(std::vector<int>{53, 153, 253}, bad));
  }
}

TEST_F(RulesCompare, NoPlayBeatsItselfAndBeatingIsOneWay) {
  // The seed is a constant, so the hands do not depend on the time of the run.
  test_cards::CardRandom random(20240611);
  std::vector<std::vector<int>> plays;
  for (int i = 0; i < 400; ++i) plays.push_back(test_cards::RandomPlay(random));
  int valid = 0, beaten = 0;
  for (const auto& a : plays) {
    valid += Record(a).type != kTypeInvalid;
    EXPECT_FALSE(Beats(a, a)) << ::testing::PrintToString(a);
    // Goes through all 160000 ordered pairs of the 400 plays, a play with itself included. Both
    // directions may be false, as for two different types, but they may not both be true.
    for (const auto& b : plays) {
      const bool ab = Beats(a, b), ba = Beats(b, a);
      beaten += ab;
      EXPECT_FALSE(ab && ba) << ::testing::PrintToString(a) << " and " << ::testing::PrintToString(b);
    }
  }
  // The generator must give the properties something to bite on.
  EXPECT_GT(valid, 250);
  // Without these lower bounds the checks above would also pass if the generator made nothing but
  // invalid sets. 10000 is one in sixteen of the ordered pairs.
  EXPECT_GT(beaten, 10000);
}

TEST_F(RulesCompare, RestrictedToTheAnnouncedType) {
  const std::vector<int> last = Slots(Cards("7 7 7 8 8"));
  const std::vector<int> answer = Slots(Cards("8 8 8 J J"));
  const std::vector<int> bomb = Slots(Cards("3 3 3 3"));
  const std::vector<int> pair = Slots(Cards("A A"));
  // (on the table, answer, announced type, chair that announced it, chair of the last play)
  EXPECT_EQ(rule.ComparePlaysAs(last.data(), kHandSlots, answer.data(), kHandSlots, kTypeTripleWithPair, 2, 2), 1);
  // The restriction sets a lower bound on strength and does not demand the announced type itself,
  // so a bomb still answers.
  EXPECT_EQ(rule.ComparePlaysAs(last.data(), kHandSlots, bomb.data(), kHandSlots, kTypeTripleWithPair, 2, 2), 1);
  EXPECT_EQ(rule.ComparePlaysAs(last.data(), kHandSlots, pair.data(), kHandSlots, kTypeTripleWithPair, 2, 2), 0);
  // The last play is not of the announced type: nothing answers it.
  EXPECT_EQ(rule.ComparePlaysAs(last.data(), kHandSlots, answer.data(), kHandSlots, kTypePairRun, 2, 2), 0);
  // Even a bomb fails here, because the restriction leaves no play on the table to compare with.
  EXPECT_EQ(rule.ComparePlaysAs(last.data(), kHandSlots, bomb.data(), kHandSlots, kTypePairRun, 2, 2), 0);
  // Unrestricted unless the last play is the one that announced the type.
  EXPECT_EQ(rule.ComparePlaysAs(last.data(), kHandSlots, answer.data(), kHandSlots, kTypePairRun, 2, 3), 1);
  // Equal chair numbers are not enough: with -1 for both, no chair announced anything and the
  // plain comparison applies.
  EXPECT_EQ(rule.ComparePlaysAs(last.data(), kHandSlots, answer.data(), kHandSlots, kTypePairRun, -1, -1), 1);
  // Type -1 stands for no announcement. The usual rules still hold, as the pair on the next line
  // shows.
  EXPECT_EQ(rule.ComparePlaysAs(last.data(), kHandSlots, answer.data(), kHandSlots, -1, 2, 2), 1);
  EXPECT_EQ(rule.ComparePlaysAs(last.data(), kHandSlots, pair.data(), kHandSlots, -1, 2, 2), 0);
}

TEST_F(RulesCompare, EnumerationAndRecordLists) {
  PlayRecordList list;
  EXPECT_EQ(CCardRule::GetStrongestType(list), kTypeInvalid);
  // An empty list gives -1, which keeps it apart from the strength of a real record.
  EXPECT_EQ(TopStrength(list), -1);
  rule.EnumPlays(kHandSlots, Slots(Cards("3 4")).data(), list);
  EXPECT_TRUE(list.empty()) << "no record for a set that is no play";
  rule.EnumPlays(kHandSlots, Slots(Cards("7 7 7 8 8")).data(), list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].flag, 0);
  EXPECT_EQ(CCardRule::GetStrongestType(list), kTypeTripleWithPair);
  // EnumPlays appends and does not clear, so the list now holds the triple with a pair and both
  // bombs.
  rule.EnumPlays(kHandSlots, Slots(Cards("5 5 5 5")).data(), list);
  rule.EnumPlays(kHandSlots, Slots(Cards("6 6 6 6")).data(), list);
  EXPECT_EQ(CCardRule::GetStrongestType(list), kTypeBomb4);
  EXPECT_EQ(TopStrength(list), 2);

  PlayRecord lowest;
  // The lowest is found by the card string: the 5s at 0020 come before the 6s.
  LowestRecordOfType(&lowest, kTypeBomb4, list);
  EXPECT_STREQ(lowest.cards, "0020002000200020");
  // The record still holds the bomb of 5s from the call before. With no pair in the list, both
  // type and string have to be cleared, or the caller would read the old play.
  LowestRecordOfType(&lowest, kTypePair, list);
  EXPECT_EQ(lowest.type, kTypeInvalid);
  EXPECT_STREQ(lowest.cards, "");
}

// The record forms of the comparison answer as the interpretation lists do: each play's list
// with its duplicates dropped and the flags set as the plain or the restricted comparison sets
// them, compared by CompareRecordLists.
TEST_F(RulesCompare, RecordFormsAnswerAsTheInterpretationLists) {
  test_cards::CardRandom random(20240611);
  const CardType announced[] = {-1, kTypeSingle, kTypePair, kTypeTriple, kTypePairRun, kTypeTripleWithPair,
                                kTypeButterfly, kTypeBomb4};
  // Rebuilds a play as a list in the order the comparison relies on: enumerate first, then drop
  // duplicates. A set that is no play yields an empty list.
  auto lists = [&](const std::vector<int>& cards) {
    PlayRecordList list;
    rule.EnumPlays(kHandSlots, Slots(cards).data(), list);
    CCardRule::DropDuplicatePlays(list);
    return list;
  };
  int beats = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::vector<int> onTable = test_cards::RandomPlay(random), answer = test_cards::RandomPlay(random);
    const PlayRecordList a = lists(onTable), b = lists(answer);
    // An empty list becomes a null record, so the record forms must take null as an invalid play
    // and answer 0.
    const PlayRecord* recordA = a.empty() ? nullptr : &a[0];
    const PlayRecord* recordB = b.empty() ? nullptr : &b[0];
    // Plain: the strongest of each list.
    PlayRecordList flaggedA = a, flaggedB = b;
    // CompareRecordLists looks only at flagged records, so this choice of the strongest is what
    // makes the comparison the plain one.
    for (PlayRecord& r : flaggedA) r.flag = TypeStrength(r.type) == TopStrength(flaggedA);
    for (PlayRecord& r : flaggedB) r.flag = TypeStrength(r.type) == TopStrength(flaggedB);
    const int plain = a.empty() || b.empty() ? 0 : CCardRule::CompareRecordLists(flaggedA, flaggedB);
    ASSERT_EQ(CCardRule::ComparePlayRecords(recordA, recordB), plain) << i;
    beats += plain;
    for (CardType type : announced) {
      // Restricted: the lowest record of the type on the table, every answer at least as strong.
      flaggedA = a, flaggedB = b;
      PlayRecord lowest;
      LowestRecordOfType(&lowest, type, flaggedA);
      for (PlayRecord& r : flaggedA) {
        // Flags the first record that is the lowest of the announced type and stops there. If the
        // play on the table has another type, nothing is flagged and the result is 0.
        r.flag = r.type == type && std::strcmp(r.cards, lowest.cards) == 0;
        if (r.flag) break;
      }
      // For an announced triple with a pair this keeps bombs in the running and leaves out weaker
      // types.
      for (PlayRecord& r : flaggedB) r.flag = TypeStrength(r.type) >= TypeStrength(type);
      const int restricted = type == -1 ? plain : CCardRule::CompareRecordLists(flaggedA, flaggedB);
      ASSERT_EQ(CCardRule::ComparePlayRecordsAs(recordA, recordB, type, 2, 2), restricted) << i << " type " << type;
      // The form that starts from cards must agree with the one that starts from records. Both
      // chairs are 2, so the restriction is in force unless the type is -1.
      ASSERT_EQ(rule.ComparePlaysAs(Slots(onTable).data(), kHandSlots, Slots(answer).data(), kHandSlots, type, 2, 2),
                restricted)
          << i << " type " << type;
    }
  }
  EXPECT_GT(beats, 100) << "the random plays beat each other often enough to mean something";
}

TEST_F(RulesCompare, DuplicatesKeepTheGreaterString) {
  PlayRecordList list = {Record(Cards("3")), Record(Cards("8")), Record(Cards("5")), Record(Cards("8")),
                         Record(Cards("4 4"))};
  // Dropped records stay in the list with type 0, so it keeps its five entries and the positions
  // below remain valid.
  CCardRule::DropDuplicatePlays(list);
  // Singles: only the first 8 stays (on equal strings the later record goes); the pair stays.
  const CardType expected[] = {kTypeInvalid, kTypeSingle, kTypeInvalid, kTypeInvalid, kTypePair};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list[i].type, expected[i]) << i;
}

TEST_F(RulesCompare, RecordsAndFlags) {
  const PlayRecord single = Record(Cards("9")), pair = Record(Cards("9 9"));
  const PlayRecord run6 = Record(Cards("3 3 4 4 5 5")), run8 = Record(Cards("3 3 4 4 5 5 6 6"));
  // The answer is about the first argument: 1 higher, 0 equal, -1 lower or of another length, and
  // -2 of another type. The run of eight cards gets -1 against the run of six although it reaches
  // higher.
  EXPECT_EQ(CCardRule::CompareRecords(pair, single), -2);
  EXPECT_EQ(CCardRule::CompareRecords(run8, run6), -1);
  EXPECT_EQ(CCardRule::CompareRecords(single, single), 0);
  EXPECT_EQ(CCardRule::CompareRecords(Record(Cards("10")), single), 1);
  EXPECT_EQ(CCardRule::CompareRecords(single, Record(Cards("10"))), -1);

  // Only flagged records take part.
  PlayRecord low = single, high = Record(Cards("2"));
  // Both lists hold a valid single, yet the result stays 0 until the records on both sides are
  // flagged. The second list is the answering side, so only the 2 in second place gives 1.
  EXPECT_EQ(CCardRule::CompareRecordLists(std::vector<PlayRecord>{low}, std::vector<PlayRecord>{high}), 0);
  low.flag = 1;
  EXPECT_EQ(CCardRule::CompareRecordLists(std::vector<PlayRecord>{low}, std::vector<PlayRecord>{high}), 0);
  high.flag = 1;
  EXPECT_EQ(CCardRule::CompareRecordLists(std::vector<PlayRecord>{low}, std::vector<PlayRecord>{high}), 1);
  EXPECT_EQ(CCardRule::CompareRecordLists(std::vector<PlayRecord>{high}, std::vector<PlayRecord>{low}), 0);
}

TEST_F(RulesCompare, ThrowHandsAndJokerTriples) {
  // Eight cards of one rank count and nine do not. For jokers it takes two of each kind: with a
  // third lower joker the hand no longer qualifies.
  EXPECT_EQ(rule.IsThrowHand(Slots(Cards("9 9 9 9 9 9 9 9 3 4")).data(), kHandSlots), 1);
  EXPECT_EQ(rule.IsThrowHand(Slots(Cards("9 9 9 9 9 9 9 9 9 3 4")).data(), kHandSlots), 0);
  EXPECT_EQ(rule.IsThrowHand(Slots(Cards("LJ LJ HJ HJ 5")).data(), kHandSlots), 1);
  EXPECT_EQ(rule.IsThrowHand(Slots(Cards("LJ LJ LJ HJ HJ")).data(), kHandSlots), 0);
  EXPECT_EQ(rule.IsThrowHand(Slots(Cards("LJ LJ")).data(), kHandSlots), 0);
  EXPECT_EQ(rule.IsThrowHand(Slots(Cards("9 9 9 9 9 9 9 9")).data(), 7), 0);  // only n slots count

  EXPECT_EQ(rule.IsJokerTriple(Slots({53, 153, 253}).data(), kHandSlots), 1);
  // The order of the packs does not matter, but the three jokers must be of the same kind.
  EXPECT_EQ(rule.IsJokerTriple(Slots({252, 52, 152}).data(), kHandSlots), 1);
  EXPECT_EQ(rule.IsJokerTriple(Slots({0, 100, 200}).data(), kHandSlots), 0);   // identical, but no jokers
  EXPECT_EQ(rule.IsJokerTriple(Slots({53, 153}).data(), kHandSlots), 0);
  EXPECT_EQ(rule.IsJokerTriple(Slots({-1, 53, 153, 253}).data(), kHandSlots), 0);  // the first slot must hold it
}

struct SortCase {
  const char* name;
  std::vector<int> cards;
  int mode;
  bool bySuit;
  // The whole array after sorting, with empty slots at the end.
  std::vector<int> expected;
};

TEST_F(RulesCompare, SortModes) {
  // Codes run through the ranks suit by suit: 0 is a 3, 11 an A, 12 a 2, 13 the 3 of the next
  // suit. In the row sorted by group size only, the two 3s move to the front as a pair, while 11
  // and 25 keep their order although the 2 is heavier than the A.
  const SortCase cases[] = {
      {"the 2 outweighs the 3", {-1, 12, -1, 0}, kSortByWeight, false, {12, 0, -1, -1}},
      {"groups first, then weight", Cards("3 A 3 K K K"), kSortByGroupThenWeight, false,
       {Cards("K K K")[0], Cards("K K K")[1], Cards("K K K")[2], 0, 13, 11}},
      {"group size only keeps the order", {11, 0, 13, 25}, kSortByGroupSize, false, {0, 13, 11, 25}},
      {"runs by straight value: the 2 goes last", {12, 0, 11, 1}, kSortByStraightThenWeight, false, {11, 1, 0, 12}},
      {"suit-weighted: same face by suit, highest suit first", {0, 39, 13, 26, 53}, kSortByWeight, true,
       {53, 39, 26, 13, 0}},
      {"equal cards keep their order", {100, 0, 200}, kSortByWeight, false, {100, 0, 200}},
      {"equal cards keep their order, other way", {200, 0, 100}, kSortByWeight, false, {200, 0, 100}},
      {"no-cards stay, behind the cards", {60, 0, -1, 11}, kSortByWeight, false, {11, 0, 60, -1}},
      {"unknown mode packs in order", {-1, 5, -1, 3}, 9, false, {5, 3, -1, -1}},
  };
  for (const SortCase& c : cases) {
    SCOPED_TRACE(c.name);
    // SortHand works in place, so each row sorts a copy.
    std::vector<int> cards = c.cards;
    rule.SortHand(cards.data(), static_cast<int>(cards.size()), c.mode, c.bySuit);
    EXPECT_EQ(cards, c.expected);
  }
}

}  // namespace
