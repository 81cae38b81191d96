/*
 * Maps play types to display texts, texts back to types, and types to a number that orders them by
 * strength. Both text functions read the same private table, while strengths come from a separate
 * switch, so a new type has to be entered in each place. Nothing here keeps state.
 */
#include "rules/card_types.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr CardType kLastTypeByName = 109;

// Display texts; types without one are nullptr.
const char* TypeText(CardType type) {
  switch (type) {
    case 0: return "无效";
    case 1: return "单张";
    case 2: return "对子";
    case 3: return "二带一";
    case 4: return "连对";
    case 5: return "同三张";
    case 6: return "同三同花";
    case 7: return "连同三同花";
    case 8: return "连三";
    case 9: return "三带二";
    case 10: return "三带二";
    case 11: return "蝴蝶";
    case 12: return "连三带一";
    case 13: return "顺子";
    case 14: return "炸弹";
    case 31: return "连炸";
    case 44: return "天王炸";
    default: return nullptr;
  }
}

}  // namespace

// Strengths interleave the bombs with other types: types 14 to 17 give 2 to 5, type 31 slots in at
// 6, types 18 and 19 follow with 7 and 8.
int TypeStrength(CardType type) {
  switch (type) {
    case 1: case 2: case 4: case 5: case 8: case 9: case 10: case 11: case 13:
      return 1;
    case 14: case 15: case 16: case 17:   // bombs of 4 to 7 cards
      return type - 12;
    case 31:
      return 6;
    case 18: case 19:                     // bombs of 8 and 9 cards
      return type - 11;
    case 32:
      return 9;
    case 20: case 21: case 22:            // bombs of 10 to 12 cards
      return type - 10;
    case 6:
      return 20;
    case 7:
      return 21;
    default:
      if (type >= 33 && type <= 39) return type - 20;
      return 0;
  }
}

int IsTypeEnabled(CardType type) {
  switch (type) {
    case 1: case 2: case 4: case 5: case 6: case 8: case 9: case 11: case 14:
      return 1;
    default:
      return 0;
  }
}

int GetTypeName(char* out, std::size_t size, CardType type) {
  const char* text = TypeText(type);
  if (text == nullptr || out == nullptr || size == 0) return 0;
  // One byte is kept for the NUL, so a size of 5 copies at most 4 bytes.
  const std::size_t length = std::min(std::strlen(text), size - 1);
  std::memcpy(out, text, length);
  out[length] = '\0';
  return 0;
}

CardType GetTypeByName(const char* text) {
  if (text == nullptr) return 0;
  // Types 9 and 10 share a text, so looking that text up gives 9.
  for (CardType type = 0; type <= kLastTypeByName; ++type) {
    const char* candidate = TypeText(type);
    if (candidate != nullptr && std::strcmp(candidate, text) == 0) return type;
  }
  return 0;
}
