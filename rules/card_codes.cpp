/*
 * Turns deck indices into card codes and reads suit and face from a code reduced to its pack
 * number, so copies from different packs answer alike.
 */
#include "rules/card_codes.h"

// Index 60 gives 60 % 54 + 1 * 100 = 106.
int CardCode(int index) { return index % kCardsPerPack + index / kCardsPerPack * 100; }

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
