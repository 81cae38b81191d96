// Sorting of card arrays by the sort modes.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "rules/card_rule.h"

namespace {

constexpr int kRankSlots = 17;  // rank values run from 2 to 16

struct SortItem {
  int code;
  int rankValue;
  int weight;
  int sameRank;  // other cards of the array with the same rank value
  int straightValue;
  int position;        // slot in the array: equal cards keep their order, whatever the sort algorithm
  std::int64_t key;    // the mode's keys, the first one in the high half
};

std::int64_t KeyPair(int first, int second) {
  return (static_cast<std::int64_t>(first) << 32) + second;
}

std::int64_t ModeKey(const SortItem& item, int mode) {
  switch (mode) {
    case kSortByGroupSize: return KeyPair(item.sameRank, 0);
    case kSortByWeight: return KeyPair(item.weight, 0);
    case kSortByGroupThenWeight: return KeyPair(item.sameRank, item.weight);
    case kSortByStraightThenWeight: return KeyPair(item.straightValue, item.weight);
    default: return 0;
  }
}

void SortItems(SortItem* items, int count, const CardTable& table, int mode) {
  int rankCounts[kRankSlots] = {};
  for (int i = 0; i < count; ++i) {
    SortItem& item = items[i];
    const CardEntry* entry = LookupCardEntry(table, item.code);
    item.rankValue = entry ? entry->rankValue : -1;
    item.weight = entry ? entry->weight : -1;
    item.straightValue = entry ? entry->straightValue : -1;
    if (item.rankValue >= 0 && item.rankValue < kRankSlots) ++rankCounts[item.rankValue];
  }
  for (int i = 0; i < count; ++i) {
    SortItem& item = items[i];
    item.sameRank = item.rankValue >= 0 && item.rankValue < kRankSlots ? rankCounts[item.rankValue] - 1 : -1;
    item.key = ModeKey(item, mode);
  }
  // The greater key first, then the earlier slot: no two items are equal in this order, so any
  // sort gives the same result. A play's few cards are placed one by one.
  auto before = [](const SortItem& a, const SortItem& b) {
    return a.key != b.key ? a.key > b.key : a.position < b.position;
  };
  constexpr int kFewItems = 16;
  if (count > kFewItems) {
    std::sort(items, items + count, before);
    return;
  }
  for (int i = 1; i < count; ++i) {
    const SortItem item = items[i];
    int j = i;
    for (; j > 0 && before(item, items[j - 1]); --j) items[j] = items[j - 1];
    items[j] = item;
  }
}

}  // namespace

void CCardRule::SortCards(int* cards, int n, const CardTable& table, int mode) {
  if (cards == nullptr || n <= 1) return;  // one slot is in order, packed or empty
  SortItem local[kDeckSize];
  std::vector<SortItem> large;
  SortItem* items = local;
  if (n > kDeckSize) {
    large.resize(n);
    items = large.data();
  }
  int count = 0;
  for (int i = 0; i < n; ++i) {
    if (cards[i] != kNoCard) items[count++] = SortItem{cards[i], -1, -1, -1, -1, i, 0};
  }
  SortItems(items, count, table, mode);
  for (int i = 0; i < n; ++i) cards[i] = i < count ? items[i].code : kNoCard;
}

void CCardRule::SortHand(int* cards, int n, int mode, int bySuit) const {
  SortCards(cards, n, bySuit ? m_suitWeighted : m_current, mode);
}
