// The play classifier: per-card tables, classification of a set of cards into a play type,
// comparison of plays and sorting of card arrays.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "rules/card_codes.h"
#include "rules/card_types.h"

// One card of the standard, current and suit-weighted tables.
struct CardEntry {
  std::int32_t code;
  std::int32_t rankValue;      // equal for cards of one rank; 2 for the 2, 15 / 16 for the jokers
  std::int32_t weight;         // power as a single card: 10 for a 3 ... 80 for the higher joker
  std::int32_t reserved;       // -1
  std::int32_t straightValue;  // order inside runs; -99 for cards that never stand in one
};
static_assert(sizeof(CardEntry) == 20);
static_assert(offsetof(CardEntry, code) == 0 && offsetof(CardEntry, rankValue) == 4 &&
              offsetof(CardEntry, weight) == 8 && offsetof(CardEntry, reserved) == 12 &&
              offsetof(CardEntry, straightValue) == 16);

// One card of the base table.
struct BaseCardEntry {
  std::int32_t code;
  std::int32_t weight;
  std::uint8_t suit;  // 0..4, the rest of the 32-bit slot zero
  std::uint8_t suitPadding[3];
  std::int32_t face;
  std::int32_t rankValue;
};
static_assert(sizeof(BaseCardEntry) == 20);
static_assert(offsetof(BaseCardEntry, code) == 0 && offsetof(BaseCardEntry, weight) == 4 &&
              offsetof(BaseCardEntry, suit) == 8 && offsetof(BaseCardEntry, face) == 12 &&
              offsetof(BaseCardEntry, rankValue) == 16);

inline constexpr int kNotInRun = -99;    // straight value of the 2 and the jokers

using CardTable = std::array<CardEntry, kDeckSize>;
using BaseCardTable = std::array<BaseCardEntry, kDeckSize>;

// The entry of a card in a table, or nullptr when code is no card of the deal (empty slots,
// codes of no pack, and codes such as 512 that CardIndex folds onto another card).
inline const CardEntry* LookupCardEntry(const CardTable& table, int code) {
  const int index = CardIndex(code);
  if (code == kNoCard || index < 0 || index >= kDeckSize) return nullptr;
  const CardEntry& entry = table[index];
  return entry.code == code ? &entry : nullptr;
}

// Sort modes of CCardRule::SortCards; the greater card comes first in each.
enum : int {
  kSortByGroupSize = 0,           // more cards of the same rank first
  kSortByWeight = 1,              // higher weight first
  kSortByGroupThenWeight = 2,     // group size, then weight
  kSortByStraightThenWeight = 3,  // straight value, then weight
};

class CCardRule {
 public:
  CCardRule() = default;
  virtual ~CCardRule() = default;

  // Card tables. The owner calls InitCardTables before first use; they never change after.
  void InitCardTables();
  bool CardTablesReady() const { return m_tablesReady; }
  const BaseCardTable& BaseTable() const { return m_base; }
  const CardTable& StandardTable() const { return m_standard; }
  const CardTable& CurrentTable() const { return m_current; }
  const CardTable& SuitWeightedTable() const { return m_suitWeighted; }

  int LookupSuit(int code) const;
  static int GetRankValue(const CardTable& table, int code) {
    const CardEntry* entry = LookupCardEntry(table, code);
    return entry ? entry->rankValue : -1;
  }
  static int FindCodeByRankValue(const CardTable& table, int rankValue);
  static int CountRank(const int* cards, int n, const CardTable& table, int rankValue);
  void PromoteLowJokers(int* cards, int n) const;

  // Classifies the cards of the first n slots (-1 slots skipped). On success out gets the type
  // and card string (its flag is left alone); on 0 out is untouched. out may be nullptr.
  CardType ClassifyPlay(int n, const int* cards, const CardTable& table, PlayRecord* out) const;

  // Appends the interpretation of the first n slots (current table) when it is a play.
  void EnumPlays(int n, const int* cards, PlayRecordList& list) const;
  static void DropDuplicatePlays(std::span<PlayRecord> list);
  static CardType GetStrongestType(std::span<const PlayRecord> list);
  // 1 when b beats a, 0 when equal, -1 when b is lower, -2 when they cannot be compared.
  static int CompareRecords(const PlayRecord& b, const PlayRecord& a);
  // 1 when a flagged record of listB beats a flagged record of listA.
  static int CompareRecordLists(std::span<const PlayRecord> listA, std::span<const PlayRecord> listB);
  // Argument order: the play on the table first, the answer second. 1 when cardsB beats cardsA.
  int ComparePlays(const int* cardsA, int nA, const int* cardsB, int nB) const;
  // The same, restricted to the announced type when the last play (declB) is the one that
  // announced it (declA). 1 when cardsB beats cardsA.
  int ComparePlaysAs(const int* cardsA, int nA, const int* cardsB, int nB, CardType type,
                     int declA, int declB) const;
  // The same two comparisons on plays classified already (ClassifyPlay with a record over the
  // same slots); nullptr for cards that form no play. A caller that asks many questions about
  // one play classifies it once.
  static int ComparePlayRecords(const PlayRecord* a, const PlayRecord* b);
  static int ComparePlayRecordsAs(const PlayRecord* a, const PlayRecord* b, CardType type, int declA, int declB);

  int IsThrowHand(const int* cards, int n) const;
  int IsJokerTriple(const int* cards, int n) const;

  // Packs the codes of the first n slots at the front in mode order, the rest -1.
  static void SortCards(int* cards, int n, const CardTable& table, int mode);
  void SortHand(int* cards, int n, int mode, int bySuit) const;

 private:
  // Classifies the first n slots into rec (zero-filled first); true when it is a play.
  bool ClassifyInto(int n, const int* cards, PlayRecord& rec) const;

  BaseCardTable m_base{};
  CardTable m_standard{};
  CardTable m_current{};
  CardTable m_suitWeighted{};
  bool m_tablesReady = false;
};
