/*
 * Fills the per-card tables once and answers suit and rank questions from them by deck index.
 */
#include "rules/card_rule.h"

namespace {

struct CardValues {
  int rankValue;
  int weight;
  int straightValue;
};

// Values by card number within the pack; the same for every deck and suit.
CardValues ValuesOf(int n) {
  // A 3 (n = 0, face 1) gets rank 3 and weight 10; an A (n = 11, face 12) gets rank 14 and weight
  // 65, below the 70 of the 2.
  if (n == kLowJoker) return {15, 75, kNotInRun};
  if (n == kHighJoker) return {16, 80, kNotInRun};
  const int face = n % 13 + 1;
  if (face == 13) return {2, 70, kNotInRun};  // the 2: lowest rank, but outweighs the A
  return {face + 2, 5 * (face + 1), face + 2};
}

}  // namespace

void CCardRule::InitCardTables() {
  for (int index = 0; index < kDeckSize; ++index) {
    const int code = CardCode(index);
    const int suit = SuitOf(code);
    const CardValues values = ValuesOf(NormalizeCard(code));

    BaseCardEntry& base = m_base[index];
    base = BaseCardEntry{};
    base.code = code;
    base.weight = values.weight;
    base.suit = static_cast<std::uint8_t>(suit);
    base.face = FaceOf(code);
    base.rankValue = values.rankValue;

    m_standard[index] = {code, values.rankValue, values.weight, -1, values.straightValue};
    // Weights of neighbouring ranks are 5 apart and suits run from 0 to 4, so the suit orders
    // cards of one rank without lifting any past the next rank.
    m_suitWeighted[index] = {code, values.rankValue, values.weight + suit, -1, values.straightValue};
  }
  m_current = m_standard;
  m_tablesReady = true;
}

int CCardRule::LookupSuit(int code) const {
  const CardEntry* entry = LookupCardEntry(m_standard, code);
  if (entry == nullptr) return -1;
  // Both tables are filled by the same index, so the entry's offset in one finds the card in the
  // other.
  return m_base[entry - m_standard.data()].suit;
}

int CCardRule::FindCodeByRankValue(const CardTable& table, int rankValue) {
  if (rankValue == -1) return kNoCard;
  for (const CardEntry& entry : table) {
    if (entry.rankValue == rankValue) return entry.code;
  }
  return kNoCard;
}

int CCardRule::CountRank(const int* cards, int n, const CardTable& table, int rankValue) {
  // GetRankValue gives -1 for empty slots, which would otherwise be counted here.
  if (rankValue == -1) return 0;
  int count = 0;
  for (int i = 0; i < n; ++i) count += GetRankValue(table, cards[i]) == rankValue;
  return count;
}

void CCardRule::PromoteLowJokers(int* cards, int n) const {
  // The first match is pack 0's higher joker, code 53, so lower jokers of any pack all become that
  // one code.
  const int highJoker = FindCodeByRankValue(m_current, 16);
  for (int i = 0; i < n; ++i) {
    if (GetRankValue(m_current, cards[i]) == 15) cards[i] = highJoker;
  }
}
