// The play classifier: which type a set of cards forms and its card string.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "rules/card_rule.h"
#include "rules/game_rules_entry.h"
#include "rules/table_sizes.h"
#include "tests/rules/test_cards.h"

using test_cards::Cards;
using test_cards::Slots;

namespace {

// A field is the four characters of one card, so Repeat("0040", 4) is the whole 16-character
// string of four 9s.
std::string Repeat(const std::string& field, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += field;
  return s;
}

// Every rank from 3 to A three times, the A first: the longest play there is.
std::string TripleRun3ToA() {
  // Builds one space-separated list of 36 names, "3 3 3 4 4 4 ... A A A ", for a single Cards
  // call. The tests take it to give different cards for a repeated name, which a triple needs.
  std::string names;
  for (const char* face : {"3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"}) {
    names += std::string(face) + " " + face + " " + face + " ";
  }
  return names;
}

// In runs a card is written as its straight value times 100, not as its weight: 9 becomes "0900"
// and the A, value 14, "1400". The leading zero keeps each card at four characters, and counting
// down matches the classifier, which puts the highest rank first.
std::string TripleRun3ToAString() {
  std::string s;
  for (int value = 14; value >= 3; --value) s += Repeat((value < 10 ? "0" : "") + std::to_string(value) + "00", 3);
  return s;
}

struct ClassifyCase {
  const char* name;
  std::vector<int> slots;  // as passed: n is the number of slots
  CardType type;
  std::string cardString;  // empty for type 0
};

std::vector<ClassifyCase> Cases() {
  // A full hand with two 9s far apart. The second comes from a call that names two 9s, because
  // naming one 9 again would repeat the first card, and one card twice is no pair.
  std::vector<int> gapped(kHandSlots, kNoCard);
  gapped[3] = Cards("9")[0];
  gapped[40] = Cards("9 9")[1];
  // Slot 40 is the last of the 41, so a scan that stops one slot early would find no card here.
  std::vector<int> lastSlot(kHandSlots, kNoCard);
  lastSlot[40] = 53;

  // Outside runs a rank adds 5 to the weight, from "0010" for a 3 to "0080" for the higher joker.
  // Groups come before weight: 7-7-7-8-8 gives three times "0030", then "0035" twice, although the
  // 8 is heavier. The plain numbers 15 and 18 are the bombs of five and eight cards, the size plus
  // 10.
  return {
      // One rank.
      {"single higher joker", Cards("HJ"), kTypeSingle, "0080"},
      {"single lower joker", Cards("LJ"), kTypeSingle, "0075"},
      {"single 2", Cards("2"), kTypeSingle, "0070"},
      {"single A", Cards("A"), kTypeSingle, "0065"},
      {"single 3", Cards("3"), kTypeSingle, "0010"},
      {"pair of 5s", Cards("5 5"), kTypePair, "00200020"},
      {"pair of higher jokers", Cards("HJ HJ"), kTypePair, "00800080"},
      {"lower and higher joker are two ranks", Cards("LJ HJ"), kTypeInvalid, ""},
      {"three 5s of different suits", Cards("5 5 5"), kTypeTriple, "002000200020"},
      {"the same 5 from each pack", {2, 102, 202}, kTypeSameSuitTriple, "002000200020"},
      {"three higher jokers", {53, 153, 253}, kTypeSameSuitTriple, "008000800080"},
      {"three lower jokers", {52, 152, 252}, kTypeSameSuitTriple, "007500750075"},
      {"two identical 5s and another suit", {2, 102, 15}, kTypeTriple, "002000200020"},
      {"four 9s", Cards("9 9 9 9"), kTypeBomb4, Repeat("0040", 4)},
      {"five 9s", Cards("9 9 9 9 9"), 15, Repeat("0040", 5)},
      {"eight 2s", Cards("2 2 2 2 2 2 2 2"), 18, Repeat("0070", 8)},
      {"twelve 9s", Cards("9 9 9 9 9 9 9 9 9 9 9 9"), kTypeBomb12, Repeat("0040", 12)},

      // Pair runs.
      {"3-3-4-4-5-5", Cards("3 3 4 4 5 5"), kTypePairRun, "050005000400040003000300"},
      {"unsorted pair run", Cards("4 5 3 5 3 4"), kTypePairRun, "050005000400040003000300"},
      {"Q-Q-K-K-A-A", Cards("Q Q K K A A"), kTypePairRun, "140014001300130012001200"},
      {"K-K-A-A-2-2: no 2 in a run", Cards("K K A A 2 2"), kTypeInvalid, ""},
      {"A-A-2-2-3-3: runs never wrap", Cards("A A 2 2 3 3"), kTypeInvalid, ""},
      {"two pairs are no run", Cards("3 3 4 4"), kTypeInvalid, ""},
      {"3-3-5-5-6-6: gap", Cards("3 3 5 5 6 6"), kTypeInvalid, ""},
      {"jokers never stand in a run", Cards("LJ LJ HJ HJ A A"), kTypeInvalid, ""},

      // Triples with pairs, butterflies, triple runs.
      {"7-7-7-8-8", Cards("7 7 7 8 8"), kTypeTripleWithPair, "00300030003000350035"},
      {"8-8-7-7-7 in any order", Cards("8 7 8 7 7"), kTypeTripleWithPair, "00300030003000350035"},
      {"triple with a joker pair", Cards("7 7 7 HJ HJ"), kTypeTripleWithPair, "00300030003000800080"},
      {"triple with a single", Cards("7 7 7 8"), kTypeInvalid, ""},
      {"7-7-7-8-8-8-9-9-10-10", Cards("7 7 7 8 8 8 9 9 10 10"), kTypeButterfly,
       "0035003500350030003000300045004500400040"},
      {"butterfly pairs below the triples", Cards("7 7 7 8 8 8 3 3 4 4"), kTypeButterfly,
       "0035003500350030003000300015001500100010"},
      {"7-7-7-8-8-8-9-9-J-J: pairs apart", Cards("7 7 7 8 8 8 9 9 J J"), kTypeInvalid, ""},
      {"7-7-7-9-9-9-J-J-Q-Q: triples apart", Cards("7 7 7 9 9 9 J J Q Q"), kTypeInvalid, ""},
      {"butterfly with A-2 pairs", Cards("7 7 7 8 8 8 A A 2 2"), kTypeInvalid, ""},
      {"two triples and one pair", Cards("7 7 7 8 8 8 9 9"), kTypeInvalid, ""},
      {"7-7-7-8-8-8", Cards("7 7 7 8 8 8"), kTypeTripleRun, "080008000800070007000700"},
      {"K-K-K-A-A-A", Cards("K K K A A A"), kTypeTripleRun, "140014001400130013001300"},
      {"A-A-A-2-2-2: no 2 in a run", Cards("A A A 2 2 2"), kTypeInvalid, ""},
      {"triple run 3 to A, the longest play", Cards(TripleRun3ToA()), kTypeTripleRun, TripleRun3ToAString()},

      // Big groups go out only as bombs.
      {"twelve 9s with 7-7-7-8-8", Cards("9 9 9 9 9 9 9 9 9 9 9 9 7 7 7 8 8"), kTypeInvalid, ""},
      {"four 9s with 7-7-7-8-8", Cards("9 9 9 9 7 7 7 8 8"), kTypeInvalid, ""},
      {"four 9s with a triple", Cards("9 9 9 9 8 8 8"), kTypeInvalid, ""},
      {"four 9s with pairs", Cards("9 9 9 9 10 10 J J"), kTypeInvalid, ""},
      {"two bombs", Cards("9 9 9 9 10 10 10 10"), kTypeInvalid, ""},

      // Empty slots.
      {"pair across -1 gaps with n 41", gapped, kTypePair, "00400040"},
      {"card in the last of 41 slots", lastSlot, kTypeSingle, "0080"},
      {"no slots", {}, kTypeInvalid, ""},
      {"only -1 slots", std::vector<int>(kHandSlots, kNoCard), kTypeInvalid, ""},
      {"two different ranks", Cards("3 4"), kTypeInvalid, ""},

      // Codes that are no card.
      {"code 60", {60}, kTypeInvalid, ""},
      {"code 154", {154}, kTypeInvalid, ""},
      {"code 512", {512}, kTypeInvalid, ""},
      {"code -5", {-5}, kTypeInvalid, ""},
      {"an A with 512 that CardIndex folds onto an A", {11, 512}, kTypeInvalid, ""},
      {"a pair with a no-card", {7, 107, 60}, kTypeInvalid, ""},
      {"one card twice is no pair", {7, 7}, kTypeInvalid, ""},
      {"one card thirteen times is no bomb", std::vector<int>(13, 7), kTypeInvalid, ""},
  };
}

// GoogleTest creates a new fixture object for each test, so a test gets its own rule object with
// freshly initialised tables.
class RulesClassifier : public ::testing::Test {
 protected:
  void SetUp() override { rule.InitCardTables(); }
  CCardRule rule;
};

TEST_F(RulesClassifier, TypeAndCardStringOfEachSet) {
  for (const ClassifyCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    PlayRecord out;
    std::memset(&out, 0x5a, sizeof out);  // sentinel: must stay when the result is 0
    // Set after the fill, and to the same value in the untouched record below. On success it shows
    // that the classifier kept the flag, and on type 0 it belongs to the bytes that must not
    // change.
    out.flag = 7;
    const int n = static_cast<int>(c.slots.size());
    // n counts slots, not cards: the gapped row passes 41 for two cards. For the row without slots
    // n is 0 and data() may be null, so no slot may be read before n is checked.
    const CardType type = rule.ClassifyPlay(n, c.slots.data(), rule.CurrentTable(), &out);
    EXPECT_EQ(type, c.type);
    if (c.type == kTypeInvalid) {
      PlayRecord untouched;
      // The same fill as for out gives equal padding bytes too, so memcmp over the whole record
      // reports only real writes.
      std::memset(&untouched, 0x5a, sizeof untouched);
      untouched.flag = 7;
      EXPECT_EQ(std::memcmp(&out, &untouched, sizeof out), 0) << "out was written";
    } else {
      EXPECT_EQ(out.type, c.type);
      // The fill holds no zero byte, so this also needs the classifier to write the terminator
      // itself.
      EXPECT_EQ(std::string(out.cards), c.cardString);
      EXPECT_EQ(out.flag, 7) << "the classifier must leave the flag alone";
    }
    // What the client sends: the same type through the game-rules entry point.
    if (n <= kHandSlots) {
      // Runs the row again without a record and expects the same type, so the two ways into the
      // classifier cannot drift apart.
      EXPECT_EQ(GameRulesClassifyCards(rule, n, c.slots.data(), nullptr, 0), c.type);
    }
  }
}

TEST_F(RulesClassifier, CardStringFollowsTheWeightsOfTheTableGiven) {
  // In the suit-weighted table the cards of one rank differ by suit: the heavier comes first.
  const std::vector<int> pair = Slots(Cards("7 7"));  // suits 0 and 1
  // A 7 weighs 30. The suit-weighted table adds the suit, giving 30 and 31, and the suit 1 card
  // moves to the front although it was passed second. The second call reuses the record, so its
  // string must fully replace the first.
  PlayRecord out{};
  ASSERT_EQ(rule.ClassifyPlay(kHandSlots, pair.data(), rule.SuitWeightedTable(), &out), kTypePair);
  EXPECT_STREQ(out.cards, "00310030");
  ASSERT_EQ(rule.ClassifyPlay(kHandSlots, pair.data(), rule.CurrentTable(), &out), kTypePair);
  EXPECT_STREQ(out.cards, "00300030");
}

TEST_F(RulesClassifier, LongestPlayFitsItsField) {
  const std::vector<int> slots = Slots(Cards(TripleRun3ToA()));
  PlayRecord out{};
  ASSERT_EQ(rule.ClassifyPlay(kHandSlots, slots.data(), rule.CurrentTable(), &out), kTypeTripleRun);
  // 12 ranks with three cards of four characters make 144, and the field needs one more byte for
  // the terminator. A shorter length here would mean a cut string.
  EXPECT_EQ(std::strlen(out.cards), 36u * 4);
}

TEST_F(RulesClassifier, ClassifyCardsLooksAtTheFirst41Of64Slots) {
  std::vector<int> slots(64, kNoCard);
  // The only card lies beyond the 41 slots that count, so the hand is taken as empty.
  slots[50] = 53;
  EXPECT_EQ(GameRulesClassifyCards(rule, 64, slots.data(), nullptr, 0), kTypeInvalid);
  // If slot 50 were read as well, it would join this card from another pack and make a pair of
  // higher jokers instead of a single.
  slots[2] = 153;
  EXPECT_EQ(GameRulesClassifyCards(rule, 64, slots.data(), nullptr, 0), kTypeSingle);
  // More than 64 slots are never copied.
  std::vector<int> many(100, 53);
  EXPECT_EQ(GameRulesClassifyCards(rule, 100, many.data(), nullptr, 0), kTypeInvalid);
  EXPECT_EQ(GameRulesClassifyCards(rule, -3, many.data(), nullptr, 0), kTypeInvalid);
}

TEST(RulesTypeNames, TextsAreGbkAndLookUpBothWays) {
  char text[64];
  GetTypeName(text, sizeof text, kTypeBomb4);
  // The closing 0 is part of the array, so the comparison covers the terminator as well as the
  // four text bytes.
  const unsigned char bomb[] = {0xd5, 0xa8, 0xb5, 0xaf, 0};  // "炸弹" in GBK
  EXPECT_EQ(std::memcmp(text, bomb, sizeof bomb), 0);

  EXPECT_EQ(GetTypeByName("三带二"), 9);
  EXPECT_EQ(GetTypeByName("炸弹"), 14);
  EXPECT_EQ(GetTypeByName("连炸"), 31);
  EXPECT_EQ(GetTypeByName("天王炸"), 44);
  EXPECT_EQ(GetTypeByName("蝴蝶"), 11);
  EXPECT_EQ(GetTypeByName("无效"), 0);
  // The first character of a known name must not match: the lookup compares whole texts. Unknown,
  // empty and null names give 0, the same answer as the name of the invalid type.
  EXPECT_EQ(GetTypeByName("炸"), 0);
  EXPECT_EQ(GetTypeByName(""), 0);
  EXPECT_EQ(GetTypeByName(nullptr), 0);

  for (CardType type = 0; type <= 109; ++type) {
    // Refilled for each type, since a type without text writes nothing and would otherwise show
    // the text of the type before it. The return value is 0 in both cases, so the first byte is
    // the only sign.
    std::memset(text, 0x5a, sizeof text);
    EXPECT_EQ(GetTypeName(text, sizeof text, type), 0);
    if (static_cast<unsigned char>(text[0]) == 0x5a) continue;  // no text for this type
    const CardType back = GetTypeByName(text);
    EXPECT_EQ(back, type == 10 ? 9 : type) << type;  // 9 and 10 share "三带二"
  }
}

TEST(RulesTypeNames, TypesWithoutTextWriteNothing) {
  for (CardType type : {15, 22, 30, 32, 43, 45, -1, 1000}) {
    char text[64];
    std::memset(text, 0x5a, sizeof text);
    GetTypeName(text, sizeof text, type);
    EXPECT_EQ(static_cast<unsigned char>(text[0]), 0x5a) << type;
  }
  char text[64];
  GetTypeName(text, sizeof text, 10);
  EXPECT_STREQ(text, "三带二");
  // The text of type 14 needs four bytes and a terminator. With three bytes the last must still be
  // the terminator, which leaves room for two bytes of text.
  char small[3];
  GetTypeName(small, sizeof small, 14);  // a short buffer is never overrun
  EXPECT_EQ(small[2], '\0');
}

}  // namespace
