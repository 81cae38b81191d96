// Classification of a set of cards into a play type and its card string.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "rules/card_rule.h"
#include "rules/table_sizes.h"

namespace {

constexpr int kRankSlots = 17;  // rank values run from 2 to 16
constexpr int kFieldDigits = 4;

// A group of this many or more cards of one rank is a bomb and can go out only as one.
constexpr int kBigGroup = 4;

struct RankHistogram {
  int counts[kRankSlots] = {};
  int straightValues[kRankSlots] = {};  // of the cards of each rank
  int distinct = 0;
  int singles = 0;
  int pairs = 0;
  int triples = 0;
  bool bigGroup = false;
  bool oneWeight = true;  // every card has the first card's weight
  int firstWeight = 0;
};

// "00" to "99", two characters each.
constexpr auto kTwoDigits = [] {
  std::array<char, 200> digits{};
  for (int i = 0; i < 100; ++i) {
    digits[2 * i] = static_cast<char>('0' + i / 10);
    digits[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return digits;
}();

// Writes one four-digit field at dst (room for it and the NUL is the caller's).
void WriteField(char* dst, int value) {
  if (value >= 0 && value <= 9999) {
    std::memcpy(dst, &kTwoDigits[2 * (value / 100)], 2);
    std::memcpy(dst + 2, &kTwoDigits[2 * (value % 100)], 2);
  } else {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", value);
    std::memcpy(dst, text, kFieldDigits);
  }
}

// Card string over the first `slots` slots of the sorted work copy, empty slots skipped.
// Weight form: "%04d" of the weight; straight form: "%02d%02d" of the straight value and 0.
void BuildCardString(const int* work, int slots, const CardTable& table, bool straightForm, char* out) {
  const int maxFields = (kPlayCardsField - 1) / kFieldDigits;
  int fields = 0;
  for (int i = 0; i < slots && fields < maxFields; ++i) {
    const CardEntry* entry = LookupCardEntry(table, work[i]);
    if (entry == nullptr) continue;
    char* dst = out + fields * kFieldDigits;
    if (straightForm && entry->straightValue >= 0 && entry->straightValue <= 99) {
      WriteField(dst, entry->straightValue * 100);  // "%02d%02d" of the value and 0
    } else if (straightForm) {
      char text[16];
      std::snprintf(text, sizeof text, "%02d00", entry->straightValue);
      std::memcpy(dst, text, kFieldDigits);
    } else {
      WriteField(dst, entry->weight);
    }
    ++fields;
  }
  out[fields * kFieldDigits] = '\0';
}

// The ranks held exactly k times form one unbroken run that holds neither a 2 nor a joker.
bool RanksConsecutive(const RankHistogram& histogram, int k) {
  int values[kRankSlots];
  int found = 0;
  for (int rank = 0; rank < kRankSlots; ++rank) {
    if (histogram.counts[rank] != k) continue;
    if (histogram.straightValues[rank] == kNotInRun) return false;
    values[found++] = histogram.straightValues[rank];
  }
  std::sort(values, values + found);
  for (int i = 1; i < found; ++i) {
    if (values[i] != values[i - 1] && values[i] != values[i - 1] + 1) return false;
  }
  return true;
}

}  // namespace

CardType CCardRule::ClassifyPlay(int n, const int* cards, const CardTable& table, PlayRecord* out) const {
  if (cards == nullptr || n <= 0) return kTypeInvalid;

  // Work copy of the cards, packed. A code that is no card of the deal, or one card held twice,
  // makes no play, and no play has more than 41 cards.
  int work[kHandSlots];
  int count = 0;
  RankHistogram histogram;
  std::uint64_t seen[(kDeckSize + 63) / 64] = {};
  int ranks[kRankSlots];  // the ranks present, in the order they first appear
  const bool valid = ForEachFilledSlot(cards, n, [&](int, int code) {
    const CardEntry* entry = LookupCardEntry(table, code);
    if (entry == nullptr || count == kHandSlots) return false;
    const std::size_t index = static_cast<std::size_t>(entry - table.data());
    const std::uint64_t bit = std::uint64_t{1} << (index % 64);
    if (seen[index / 64] & bit) return false;
    seen[index / 64] |= bit;
    if (entry->rankValue < 0 || entry->rankValue >= kRankSlots) return false;
    work[count++] = code;
    if (histogram.counts[entry->rankValue]++ == 0) ranks[histogram.distinct++] = entry->rankValue;
    histogram.straightValues[entry->rankValue] = entry->straightValue;
    if (count == 1) histogram.firstWeight = entry->weight;
    histogram.oneWeight = histogram.oneWeight && entry->weight == histogram.firstWeight;
    return true;
  });
  if (!valid || count == 0) return kTypeInvalid;

  for (int r = 0; r < histogram.distinct; ++r) {
    const int c = histogram.counts[ranks[r]];
    if (c == 1) ++histogram.singles;
    if (c == 2) ++histogram.pairs;
    if (c == 3) ++histogram.triples;
    if (c >= kBigGroup) histogram.bigGroup = true;
  }

  CardType type = kTypeInvalid;
  int stringSlots = count;
  bool straightForm = false;
  if (histogram.distinct == 1) {
    if (count == 1 && IsTypeEnabled(kTypeSingle)) {
      type = kTypeSingle;
    } else if (count == 2 && IsTypeEnabled(kTypePair)) {
      type = kTypePair;
    } else if (count == 3) {
      int low = kJokerSuit + 1, high = -1;
      for (int i = 0; i < count; ++i) {
        const int suit = LookupSuit(work[i]);
        low = std::min(low, suit);
        high = std::max(high, suit);
      }
      if (low == high) {
        type = kTypeSameSuitTriple;
      } else if (IsTypeEnabled(kTypeTriple)) {
        type = kTypeTriple;
      }
    } else if (count >= 4 && count <= 20) {
      type = count + 10;
    }
  } else {
    const RankHistogram& h = histogram;
    if (h.triples == 1 && h.pairs == 1 && h.singles == 0 && !h.bigGroup && IsTypeEnabled(kTypeTripleWithPair)) {
      type = kTypeTripleWithPair;
    } else if (h.pairs >= 3 && h.singles == 0 && h.triples == 0 && !h.bigGroup && IsTypeEnabled(kTypePairRun) &&
               RanksConsecutive(h, 2)) {
      type = kTypePairRun;
      straightForm = true;
    } else if (h.triples >= 2 && h.pairs == h.triples && h.singles == 0 && !h.bigGroup &&
               IsTypeEnabled(kTypeButterfly) && RanksConsecutive(h, 3)) {
      // Consecutive triples with pairs that are not consecutive are no play at all.
      if (!RanksConsecutive(h, 2)) return kTypeInvalid;
      type = kTypeButterfly;
      stringSlots = 5 * h.triples;
    } else if (h.triples >= 2 && h.pairs == 0 && h.singles == 0 && count == 3 * h.triples &&
               IsTypeEnabled(kTypeTripleRun) && RanksConsecutive(h, 3)) {
      type = kTypeTripleRun;
      straightForm = true;
    }
  }
  if (type == kTypeInvalid) return kTypeInvalid;

  if (out != nullptr) {
    // Only the card string depends on the order of the cards. Cards of one rank and one weight
    // have equal keys and keep their order.
    if (histogram.distinct != 1 || !histogram.oneWeight) SortCards(work, count, table, kSortByGroupThenWeight);
    if (straightForm) SortCards(work, count, table, kSortByStraightThenWeight);
    out->type = type;
    BuildCardString(work, stringSlots, table, straightForm, out->cards);
  }
  return type;
}
