// Card codes: deck * 100 + n, where n = suit * 13 + face - 1 for the 52 ordinary cards of a pack
// and 52 / 53 are the lower and higher joker. -1 marks an empty slot in every card array.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int kNoCard = -1;
// A shown hand's hidden slot: a card that the chair holds and did not show (drawn as a back).
inline constexpr int kHiddenCard = -2;
inline constexpr int kDeckSize = 162;        // three packs with their jokers
inline constexpr int kCardsPerPack = 54;
inline constexpr int kLowJoker = 52;         // n of the lower joker within its pack
inline constexpr int kHighJoker = 53;        // n of the higher joker within its pack
inline constexpr int kJokerSuit = 4;

// The card's number n within its pack: codes below 54 come back unchanged, d * 100 + n with
// d 1..5 and n 0..53 gives n, anything else -1.
constexpr int NormalizeCard(int code) {
  if (code < kCardsPerPack) return code;
  const int deck = code / 100;
  const int n = code % 100;
  if (deck >= 1 && deck <= 5 && n < kCardsPerPack) return n;
  return kNoCard;
}
// Deck index 0..161 -> code.
int CardCode(int index);

namespace card_codes_detail {
constexpr int IndexOfCode(int code) {
  if (code < kCardsPerPack) return code;
  const int deck = code / 100;
  const int n = code % 100;
  if (deck >= 1 && deck <= 4 && n < kCardsPerPack) return deck * kCardsPerPack + n;
  return NormalizeCard(code) - 1;
}
// Every code of packs 0 to 5 looked up at once: the rules ask for card indices all the time.
inline constexpr int kTabledCodes = 600;
inline constexpr auto kIndexOfCode = [] {
  std::array<std::int16_t, kTabledCodes> table{};
  for (int code = 0; code < kTabledCodes; ++code) table[code] = static_cast<std::int16_t>(IndexOfCode(code));
  return table;
}();
}  // namespace card_codes_detail

// Code -> deck index; negative (or beyond 161) for codes that are no card of the deal.
inline int CardIndex(int code) {
  using namespace card_codes_detail;
  if (code >= 0 && code < kTabledCodes) return kIndexOfCode[code];
  return IndexOfCode(code);
}
// 0..4 (jokers are suit 4), -1 for no card.
int SuitOf(int code);
// 1..13 (3 .. 2), 1 for the lower joker, 2 for the higher joker, 0 for no card.
int FaceOf(int code);
// What the game rules and the card board call; flags is not used.
int SuitOfCard(int code, int flags = 0);
int FaceOfCard(int code, int flags = 0);

// Number of slots among the first n that hold something other than -1.
int CountValid(const int* cards, int n);

// Calls f(slot, code) for each of the first n slots that holds something other than -1, in slot
// order, until f returns false; false then. Card arrays are mostly empty slots, so eight slots at
// a time are first tested for holding nothing at all (their AND is -1 only then).
template <typename F>
inline bool ForEachFilledSlot(const int* cards, int n, F&& f) {
  const int whole = n > 0 ? n - n % 8 : 0;  // slots in whole groups of eight
  for (int i = 0; i < whole; i += 8) {
    int all = kNoCard;
    for (int k = 0; k < 8; ++k) all &= cards[i + k];
    if (all == kNoCard) continue;
    for (int k = i; k < i + 8; ++k) {
      if (cards[k] != kNoCard && !f(k, cards[k])) return false;
    }
  }
  for (int i = whole; i < n; ++i) {
    if (cards[i] != kNoCard && !f(i, cards[i])) return false;
  }
  return true;
}

// Copies the codes of the first n slots that hold something other than -1 to out (room for n),
// in slot order; returns how many.
inline int GatherFilledSlots(const int* cards, int n, int* out) {
  int count = 0;
  ForEachFilledSlot(cards, n, [&](int, int code) {
    out[count++] = code;
    return true;
  });
  return count;
}
