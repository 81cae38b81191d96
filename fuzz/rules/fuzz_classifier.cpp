// Arbitrary code arrays through the classifier, the comparison, the automatic-pass check and the
// sort. Arrays are exactly as long as the count passed, so a read past them is caught by the
// sanitizer; results that break the classifier's promises abort.
//
// Input: byte 0 = slots of play A (0..64), byte 1 = slots of play B, byte 2 = announced type
// and chairs for the restricted comparison, then two bytes per code: an even first byte takes
// card index (second byte mod 162), an odd one the two bytes as a raw signed 16-bit code.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "rules/card_rule.h"
#include "rules/game_rules_entry.h"
#include "rules/table_sizes.h"
#include "tests/rules/test_cards.h"

namespace {

const CCardRule& Rule() { return test_cards::ReadyCardRule(); }

void Require(bool condition) {
  if (!condition) std::abort();
}

bool IsAssignedType(CardType type) {
  switch (type) {
    case 0: case 1: case 2: case 4: case 5: case 6: case 8: case 9: case 11:
      return true;
    default:
      return type >= 14 && type <= 22;
  }
}

std::vector<int> ReadCodes(const std::uint8_t*& data, std::size_t& size, int count) {
  std::vector<int> codes(count);
  for (int& code : codes) {
    if (size < 2) {
      code = kNoCard;
      continue;
    }
    code = (data[0] & 1) ? static_cast<std::int16_t>(data[0] | data[1] << 8) : CardCode(data[1] % kDeckSize);
    data += 2;
    size -= 2;
  }
  return codes;
}

// Classifies and checks what the record promises.
CardType CheckedClassify(const std::vector<int>& cards) {
  PlayRecord out;
  std::memset(&out, 0x7f, sizeof out);
  const CardType type = Rule().ClassifyPlay(static_cast<int>(cards.size()), cards.data(), Rule().CurrentTable(), &out);
  Require(IsAssignedType(type));
  if (type == kTypeInvalid) {
    Require(static_cast<unsigned char>(out.cards[0]) == 0x7f);  // left untouched
    return type;
  }
  Require(out.type == type && out.flag == 0x7f);
  const void* end = std::memchr(out.cards, '\0', sizeof out.cards);
  Require(end != nullptr);
  const std::size_t length = static_cast<const char*>(end) - out.cards;
  Require(length % 4 == 0 && length > 0);
  if (type != kTypeButterfly) Require(length / 4 == static_cast<std::size_t>(CountValid(cards.data(), static_cast<int>(cards.size()))));
  Require(type == GameRulesClassifyCards(Rule(), static_cast<int>(cards.size()), cards.data(), nullptr, 0) ||
          cards.size() > static_cast<std::size_t>(kHandSlots));
  return type;
}

std::vector<int> Slots41(const std::vector<int>& cards) {
  std::vector<int> slots(kHandSlots, kNoCard);
  for (std::size_t i = 0; i < cards.size() && i < slots.size(); ++i) slots[i] = cards[i];
  return slots;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int nA = data[0] % 65, nB = data[1] % 65, selector = data[2];
  data += 3;
  size -= 3;
  const std::vector<int> a = ReadCodes(data, size, nA);
  const std::vector<int> b = ReadCodes(data, size, nB);
  const CCardRule& rule = Rule();

  CheckedClassify(a);
  CheckedClassify(b);

  // ComparePlays(on the table, answer): never both ways, never against itself.
  const int ab = rule.ComparePlays(a.data(), nA, b.data(), nB);
  const int ba = rule.ComparePlays(b.data(), nB, a.data(), nA);
  Require((ab == 0 || ab == 1) && (ba == 0 || ba == 1) && !(ab && ba));
  Require(rule.ComparePlays(a.data(), nA, a.data(), nA) == 0);
  const int restricted = rule.ComparePlaysAs(a.data(), nA, b.data(), nB, selector % 46 - 1, selector / 46 % 3 - 1,
                                             selector / 138 % 2 - 1);
  Require(restricted == 0 || restricted == 1);

  const std::vector<int> hand = Slots41(a), play = Slots41(b);
  const int cannot = GameRulesCannotBeatPlay(rule, hand.data(), nB, play.data());
  Require(cannot >= -3 && cannot <= 0);
  rule.IsThrowHand(a.data(), nA);
  rule.IsJokerTriple(a.data(), nA);

  // Sorting keeps the same cards, packed at the front.
  std::vector<int> sorted = a;
  rule.SortHand(sorted.data(), nA, selector % 5, selector & 1);
  const int valid = CountValid(a.data(), nA);
  Require(CountValid(sorted.data(), nA) == valid);
  for (int i = valid; i < nA; ++i) Require(sorted[i] == kNoCard);
  for (int i = 0; i < valid; ++i) {
    int inA = 0, inSorted = 0;
    for (int j = 0; j < nA; ++j) {
      inA += a[j] == sorted[i];
      inSorted += sorted[j] == sorted[i];
    }
    Require(inA == inSorted);
  }

  char text[64];
  GetTypeName(text, sizeof text, selector % 50);
  return 0;
}
