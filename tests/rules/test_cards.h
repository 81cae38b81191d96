// Card arrays for the rules tests, written the way players name cards: "7 7 7 8 8", "LJ HJ".
// The k-th card of one rank gets suit k mod 4 of pack k div 4 (jokers: pack k), so repeated
// names are different cards and three of one rank are never of one suit.
#pragma once

#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "rules/card_rule.h"
#include "rules/table_sizes.h"

namespace test_cards {

inline int FaceNumber(const std::string& name) {
  static const char* const kFaces[] = {"3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A", "2"};
  for (int face = 1; face <= 13; ++face) {
    if (name == kFaces[face - 1]) return face;
  }
  throw std::invalid_argument("unknown card name " + name);
}

inline std::vector<int> Cards(const std::string& names) {
  std::vector<int> codes;
  std::map<std::string, int> seen;
  std::istringstream in(names);
  for (std::string name; in >> name;) {
    const int k = seen[name]++;
    if (name == "LJ" || name == "HJ") {
      codes.push_back(k * 100 + (name == "LJ" ? kLowJoker : kHighJoker));
    } else {
      codes.push_back((k / 4) * 100 + (k % 4) * 13 + FaceNumber(name) - 1);
    }
  }
  return codes;
}

// The codes in the first slots of an array of n slots, the rest -1.
inline std::vector<int> Slots(const std::vector<int>& codes, int n = kHandSlots) {
  std::vector<int> slots(n, kNoCard);
  for (std::size_t i = 0; i < codes.size() && i < slots.size(); ++i) slots[i] = codes[i];
  return slots;
}

// One classifier with its tables built, shared by a whole program.
inline const CCardRule& ReadyCardRule() {
  static const CCardRule rule = [] {
    CCardRule r;
    r.InitCardTables();
    return r;
  }();
  return rule;
}

}  // namespace test_cards
