// Sorting of card arrays by the sort modes.
#include <algorithm>
#include <vector>

#include "card_rule.h"

namespace {

constexpr int kRankSlots = 17;  // rank values run from 2 to 16

struct SortItem {
  int code;
  int rankValue;
  int weight;
  int sameRank;  // other cards of the array with the same rank value
  int straightValue;
  int position;  // slot in the array: equal cards keep their order, whatever the sort algorithm
};

// True when a goes before b: the greater key first, then the earlier slot.
bool Precedes(const SortItem& a, const SortItem& b, int mode) {
  auto byKeys = [&](int ka, int kb) { return ka != kb ? (ka > kb ? 1 : -1) : 0; };
  int order = 0;
  switch (mode) {
    case kSortByGroupSize:
      order = byKeys(a.sameRank, b.sameRank);
      break;
    case kSortByWeight:
      order = byKeys(a.weight, b.weight);
      break;
    case kSortByGroupThenWeight:
      order = byKeys(a.sameRank, b.sameRank);
      if (order == 0) order = byKeys(a.weight, b.weight);
      break;
    case kSortByStraightThenWeight:
      order = byKeys(a.straightValue, b.straightValue);
      if (order == 0) order = byKeys(a.weight, b.weight);
      break;
    default:
      break;
  }
  return order != 0 ? order > 0 : a.position < b.position;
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
  }
  std::sort(items, items + count, [mode](const SortItem& a, const SortItem& b) { return Precedes(a, b, mode); });
}

}  // namespace

void CCardRule::SortCards(int* cards, int n, const CardTable& table, int mode) {
  if (cards == nullptr || n <= 0) return;
  SortItem local[kDeckSize];
  std::vector<SortItem> large;
  SortItem* items = local;
  if (n > kDeckSize) {
    large.resize(n);
    items = large.data();
  }
  int count = 0;
  for (int i = 0; i < n; ++i) {
    if (cards[i] != kNoCard) items[count++] = SortItem{cards[i], -1, -1, -1, -1, i};
  }
  SortItems(items, count, table, mode);
  for (int i = 0; i < n; ++i) cards[i] = i < count ? items[i].code : kNoCard;
}

void CCardRule::SortHand(int* cards, int n, int mode, int bySuit) const {
  SortCards(cards, n, bySuit ? m_suitWeighted : m_current, mode);
}
