// Random hands and plays for the property tests, from a fixed-seed generator of our own so that
// every platform draws the same cards.
#pragma once

#include <cstdint>
#include <vector>

#include "rules/card_codes.h"

namespace test_cards {

// xorshift64*: small, fully specified, the same everywhere.
class CardRandom {
 public:
  explicit CardRandom(std::uint64_t seed) : m_state(seed ? seed : 1) {}
  std::uint32_t Next() {
    m_state ^= m_state >> 12;
    m_state ^= m_state << 25;
    m_state ^= m_state >> 27;
    return static_cast<std::uint32_t>((m_state * 0x2545F4914F6CDD1DULL) >> 32);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }

 private:
  std::uint64_t m_state;
};

// n different cards of the 162.
inline std::vector<int> RandomHand(CardRandom& random, int n) {
  std::vector<int> deck;
  for (int i = 0; i < kDeckSize; ++i) deck.push_back(CardCode(i));
  for (int i = 0; i < n; ++i) std::swap(deck[i], deck[i + random.Below(kDeckSize - i)]);
  deck.resize(n);
  return deck;
}

// A code of the given rank (face 1..13, or 14 / 15 for the lower / higher joker); copy picks
// among the 12 (jokers 3) cards of that rank.
inline int CodeOfRank(int face, int copy) {
  if (face >= 14) return (copy % 3) * 100 + (face == 14 ? kLowJoker : kHighJoker);
  copy %= 12;
  return (copy / 4) * 100 + (copy % 4) * 13 + face - 1;
}

// A set of cards shaped like a play of this game more often than not: singles, pairs, triples,
// runs, triples with pairs, butterflies, bombs, and now and then cards drawn at random.
inline std::vector<int> RandomPlay(CardRandom& random) {
  std::vector<int> cards;
  auto add = [&](int face, int count) {
    const int first = random.Below(12);
    for (int i = 0; i < count; ++i) cards.push_back(CodeOfRank(face, first + i));
  };
  const int shape = random.Below(10);
  const int face = 1 + random.Below(15);
  switch (shape) {
    case 0: add(face, 1); break;
    case 1: add(face, 2); break;
    case 2:
      if (random.Below(2)) {
        add(face, 3);
      } else {  // three identical cards
        const int code = CodeOfRank(face, random.Below(12));
        for (int deck = 0; deck < 3; ++deck) cards.push_back(NormalizeCard(code) + deck * 100);
      }
      break;
    case 3: add(1 + random.Below(13), 4 + random.Below(9)); break;  // bombs of 4 to 12
    case 4: {  // pair or triple run
      const int size = random.Below(2) ? 2 : 3;
      const int length = (size == 2 ? 3 : 2) + random.Below(3);
      const int low = 1 + random.Below(13 - length);
      for (int f = low; f < low + length; ++f) add(f, size);
      break;
    }
    case 5:  // triple with a pair
      add(1 + random.Below(13), 3);
      add(1 + random.Below(15), 2);
      break;
    case 6: {  // butterfly
      const int k = 2 + random.Below(2);
      const int low = 1 + random.Below(12 - 2 * k);
      for (int f = low; f < low + k; ++f) add(f, 3);
      for (int f = low + k; f < low + 2 * k; ++f) add(f, 2);
      break;
    }
    default:
      cards = RandomHand(random, 1 + random.Below(6));
      break;
  }
  // Drop repeated codes (a joker bomb of four, say, wraps round the three packs).
  std::vector<int> unique;
  for (int code : cards) {
    bool seen = false;
    for (int u : unique) seen = seen || u == code;
    if (!seen) unique.push_back(code);
  }
  // Shuffle so that nothing relies on the order a play is given in.
  for (std::size_t i = unique.size(); i > 1; --i) std::swap(unique[i - 1], unique[random.Below(static_cast<int>(i))]);
  return unique;
}

}  // namespace test_cards
