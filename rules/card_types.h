// Play types of the classifier, their texts and strengths, and the classified play record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

using CardType = std::int32_t;

// The types this game assigns; the others (3, 7, 10, 12, 13, 31..44) only keep texts and strengths.
enum : CardType {
  kTypeInvalid = 0,
  kTypeSingle = 1,
  kTypePair = 2,
  kTypePairRun = 4,        // three or more pairs of consecutive ranks
  kTypeTriple = 5,
  kTypeSameSuitTriple = 6, // three identical cards
  kTypeTripleRun = 8,
  kTypeTripleWithPair = 9,
  kTypeButterfly = 11,     // k >= 2 consecutive triples with k consecutive pairs
  kTypeBomb4 = 14,         // a bomb of c cards of one rank is type c + 10
  kTypeBomb12 = 22,
  kTypeLinkedBomb = 31,
  kTypeJokerBomb = 44,
};

inline constexpr int kPlayCardsField = 164;  // four digits per card and the NUL

// One classified play: type, the card string (four decimal digits per card) and the flag that the
// comparison sets on the records taking part in it.
struct PlayRecord {
  CardType type;
  char cards[kPlayCardsField];
  std::uint8_t flag;
};
static_assert(sizeof(PlayRecord) == 172);
static_assert(offsetof(PlayRecord, type) == 0);
static_assert(offsetof(PlayRecord, cards) == 4);
static_assert(offsetof(PlayRecord, flag) == 168);

using PlayRecordList = std::vector<PlayRecord>;

// Strength of a type: 0 beats nothing, a higher strength beats every lower one.
int TypeStrength(CardType type);
// 1 for the types the classifier may assign through its switchable tests.
int IsTypeEnabled(CardType type);
// Copies the type's text (GBK) into out, at most size bytes with the NUL; nothing for a type
// without a text. Returns 0.
int GetTypeName(char* out, std::size_t size, CardType type);
// The lowest type 0..109 whose text equals text byte for byte, else 0.
CardType GetTypeByName(const char* text);
