#include "card_codes.h"

#include <array>
#include <cstdint>

namespace {

constexpr int NormalizedCode(int code) {
  if (code < kCardsPerPack) return code;
  const int deck = code / 100;
  const int n = code % 100;
  if (deck >= 1 && deck <= 5 && n < kCardsPerPack) return n;
  return kNoCard;
}

constexpr int IndexOfCode(int code) {
  if (code < kCardsPerPack) return code;
  const int deck = code / 100;
  const int n = code % 100;
  if (deck >= 1 && deck <= 4 && n < kCardsPerPack) return deck * kCardsPerPack + n;
  return NormalizedCode(code) - 1;
}

// Every code of packs 0 to 5 looked up at once: the rules ask for card indices all the time.
constexpr int kTabledCodes = 600;
constexpr auto kIndexOfCode = [] {
  std::array<std::int16_t, kTabledCodes> table{};
  for (int code = 0; code < kTabledCodes; ++code) table[code] = static_cast<std::int16_t>(IndexOfCode(code));
  return table;
}();

}  // namespace

int NormalizeCard(int code) { return NormalizedCode(code); }

int CardCode(int index) { return index % kCardsPerPack + index / kCardsPerPack * 100; }

int CardIndex(int code) {
  if (code >= 0 && code < kTabledCodes) return kIndexOfCode[code];
  return IndexOfCode(code);
}

int SuitOf(int code) {
  const int n = NormalizeCard(code);
  if (n < 0 || n >= kCardsPerPack) return -1;
  return n / 13;
}

int FaceOf(int code) {
  const int n = NormalizeCard(code);
  if (n >= 0 && n < 52) return n % 13 + 1;
  if (n == kLowJoker) return 1;
  if (n == kHighJoker) return 2;
  return 0;
}

int SuitOfCard(int code, int /*flags*/) { return SuitOf(code); }
int FaceOfCard(int code, int /*flags*/) { return FaceOf(code); }

int CountValid(const int* cards, int n) {
  int count = 0;
  for (int i = 0; i < n; ++i) count += cards[i] != kNoCard;
  return count;
}
