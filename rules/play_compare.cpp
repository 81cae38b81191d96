// Interpretations of plays and whether one play beats another.
#include "rules/play_compare.h"

#include <algorithm>
#include <cstring>

#include "rules/card_rule.h"
#include "rules/table_sizes.h"

namespace {

// The interpretations of one play, of which it has at most one, kept on the stack so that a
// question about it allocates nothing.
struct Interpretations {
  PlayRecord records[1];
  std::size_t count = 0;
  std::span<PlayRecord> List() { return {records, count}; }
};

// Compares the first four characters and the last four characters of both strings apart.
int CompareEnds(const char* b, const char* a, std::size_t length) {
  const int head = std::strncmp(b, a, 4);
  const int tail = std::strncmp(b + length - 4, a + length - 4, 4);
  if (head == 0 && tail == 0) return 0;
  return head > 0 && tail > 0 ? 1 : -1;
}

std::size_t CardStringLength(const PlayRecord& record) {
  const void* end = std::memchr(record.cards, '\0', sizeof record.cards);
  return end ? static_cast<std::size_t>(static_cast<const char*>(end) - record.cards) : sizeof record.cards;
}

}  // namespace

int TopStrength(std::span<const PlayRecord> list) {
  int top = -1;
  for (const PlayRecord& record : list) top = std::max(top, TypeStrength(record.type));
  return top;
}

PlayRecord* LowestRecordOfType(PlayRecord* out, CardType type, std::span<const PlayRecord> list) {
  const PlayRecord* lowest = nullptr;
  for (const PlayRecord& record : list) {
    if (record.type == type && (lowest == nullptr || std::strcmp(record.cards, lowest->cards) < 0)) lowest = &record;
  }
  if (lowest != nullptr) {
    *out = *lowest;
  } else {
    *out = PlayRecord{};
  }
  return out;
}

bool CCardRule::ClassifyInto(int n, const int* cards, PlayRecord& rec) const {
  rec = PlayRecord{};
  return ClassifyPlay(n, cards, m_current, &rec) != kTypeInvalid;
}

void CCardRule::EnumPlays(int n, const int* cards, PlayRecordList& list) const {
  PlayRecord record;
  if (ClassifyInto(n, cards, record)) list.push_back(record);
}

void CCardRule::DropDuplicatePlays(std::span<PlayRecord> list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    for (std::size_t j = i + 1; j < list.size() && list[i].type != kTypeInvalid; ++j) {
      if (list[j].type == kTypeInvalid || list[j].type != list[i].type) continue;
      if (std::strcmp(list[i].cards, list[j].cards) < 0) {
        list[i].type = kTypeInvalid;
      } else {
        list[j].type = kTypeInvalid;
      }
    }
  }
}

CardType CCardRule::GetStrongestType(std::span<const PlayRecord> list) {
  const int top = TopStrength(list);
  if (top <= 0) return kTypeInvalid;
  for (const PlayRecord& record : list) {
    if (TypeStrength(record.type) == top) return record.type;
  }
  return kTypeInvalid;
}

int CCardRule::CompareRecords(const PlayRecord& b, const PlayRecord& a) {
  const int strengthB = TypeStrength(b.type);
  const int strengthA = TypeStrength(a.type);
  if (strengthB != strengthA) return strengthB > strengthA ? 1 : -1;
  if (b.type != a.type) return -2;
  const std::size_t length = CardStringLength(b);
  if (length != CardStringLength(a)) return -1;
  if ((b.type == kTypeTripleWithPair || b.type == kTypeButterfly) && length >= 4) {
    return CompareEnds(b.cards, a.cards, length);
  }
  const int order = std::strncmp(b.cards, a.cards, sizeof b.cards);
  return order > 0 ? 1 : (order < 0 ? -1 : 0);
}

int CCardRule::CompareRecordLists(std::span<const PlayRecord> listA, std::span<const PlayRecord> listB) {
  for (const PlayRecord& a : listA) {
    if (!a.flag || a.type < 0) continue;
    for (const PlayRecord& b : listB) {
      if (b.flag && b.type >= 0 && CompareRecords(b, a) > 0) return 1;
    }
  }
  return 0;
}

int CCardRule::ComparePlays(const int* cardsA, int nA, const int* cardsB, int nB) const {
  PlayRecord a, b;
  if (!ClassifyInto(nA, cardsA, a)) return 0;
  if (!ClassifyInto(nB, cardsB, b)) return 0;
  return ComparePlayRecords(&a, &b);
}

// A play has one interpretation at most, so each list of the comparison holds the play's own
// record or nothing. Dropping duplicates leaves a single record alone and flagging the strongest
// flags it, so the lists compare as the two records do.
int CCardRule::ComparePlayRecords(const PlayRecord* playA, const PlayRecord* playB) {
  if (playA == nullptr || playB == nullptr || playA->type < 0 || playB->type < 0) return 0;
  return CompareRecords(*playB, *playA) > 0 ? 1 : 0;
}

int CCardRule::ComparePlaysAs(const int* cardsA, int nA, const int* cardsB, int nB, CardType type, int declA,
                              int declB) const {
  PlayRecord a, b;
  const bool isPlayA = ClassifyInto(nA, cardsA, a);
  const bool isPlayB = ClassifyInto(nB, cardsB, b);
  return ComparePlayRecordsAs(isPlayA ? &a : nullptr, isPlayB ? &b : nullptr, type, declA, declB);
}

int CCardRule::ComparePlayRecordsAs(const PlayRecord* playA, const PlayRecord* playB, CardType type, int declA,
                                    int declB) {
  if (type == -1 || declA == -1 || declA != declB) return ComparePlayRecords(playA, playB);
  // One record a list again: the play on the table takes part when it is of the announced type
  // (it is then the lowest of that type), the answer when it is at least as strong as that type.
  const bool aTakesPart = playA != nullptr && playA->type == type && playA->type >= 0;
  const bool bTakesPart = playB != nullptr && TypeStrength(playB->type) >= TypeStrength(type) && playB->type >= 0;
  return aTakesPart && bTakesPart && CompareRecords(*playB, *playA) > 0 ? 1 : 0;
}

int CCardRule::IsThrowHand(const int* cards, int n) const {
  int rankCounts[17] = {};
  for (int i = 0; i < n; ++i) {
    const int rank = GetRankValue(m_current, cards[i]);
    if (rank >= 0 && rank < 17) ++rankCounts[rank];
  }
  for (int count : rankCounts) {
    if (count == 8) return 1;
  }
  return rankCounts[15] == 2 && rankCounts[16] == 2 ? 1 : 0;
}

int CCardRule::IsJokerTriple(const int* cards, int n) const {
  if (cards == nullptr || n <= 0) return 0;
  Interpretations plays;
  plays.count = ClassifyInto(std::min(n, kHandSlots), cards, plays.records[0]);
  if (GetStrongestType(plays.List()) != kTypeSameSuitTriple) return 0;
  const int first = NormalizeCard(cards[0]);
  return first == kLowJoker || first == kHighJoker ? 1 : 0;
}
