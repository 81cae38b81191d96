/*
 * Draws table-level random values, maps amounts to levels and stakes, and tests flag words and
 * card arrays. The three random functions share one generator and seed it themselves from the
 * clock, so calling one restarts the sequence for whoever draws next. Amounts pass through
 * LevelOf, whose index selects an entry of the stake table. Card arrays mark an empty slot with
 * -1, and the array helpers differ in how they treat other negative values.
 */
#include "rules/game_utils.h"

#include "rules/card_codes.h"
#include "rules/rules_clock.h"
#include "netlib/core/sys_routines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// Must stay ascending and start at 0: LevelOf scans from the top and takes the first threshold
// reached, so a positive value ends at level 0 at the lowest.
const int kLevelThresholds[kLevelCount] = {0,    10,   30,   60,    100,   200,   400,
                                           640,  920,  1240, 2140,  4640,  7390,  10390,
                                           13640, 20640, 35640, 51640, 68640, 86640};
const int kStakeByLevel[kLevelCount] = {1,  2,  3,  4,  5,  10,  12,  14,  16,  18,
                                        50, 55, 60, 65, 70, 150, 160, 170, 180, 190};

int RandomIndex(int n) {
  if (n <= 0) return 0;
  SeedRulesRandom(RulesTimeSeconds());
  return RulesRandomNext() % n;
}

int RollDice(int& a, int& b, int salt) {
  // Each salt step moves the seed by 1000 seconds, so different salts at one moment give different
  // seeds. The unsigned cast lets a negative salt wrap.
  SeedRulesRandom(RulesTimeSeconds() + 1000u * static_cast<DWORD>(salt));
  a = RulesRandomNext() % 6 + 1;
  b = RulesRandomNext() % 6 + 1;
  return 1;
}

// Entries already in the list stay in front and are not checked for duplicates; only the drawn
// flags keep the new values unique.
int RandomPermutation(std::vector<int>& list, int count, int seed) {
  if (count <= 0) return 1;
  SeedRulesRandom(RulesTimeSeconds() + 1000u * static_cast<DWORD>(seed));
  const size_t start = list.size();
  list.reserve(start + count);
  std::vector<char> drawn(count, 0);
  int found = 0;
  // A sound generator needs about count x ln(count) draws; a replaced one that repeats itself
  // must not hang the table, so after a generous bound the missing values follow in order.
  const long long maxDraws = 64LL * count + 1024;
  for (long long d = 0; d < maxDraws && found < count; ++d) {
    int v = RulesRandomNext() % count;
    if (drawn[v]) continue;
    drawn[v] = 1;
    list.push_back(v);  // position start + found is the end
    ++found;
  }
  // Does nothing when the random draws found every value; otherwise the rest is appended in
  // ascending order.
  for (int v = 0; v < count && found < count; ++v) {
    if (drawn[v]) continue;
    drawn[v] = 1;
    list.push_back(v);  // position start + found is the end
    ++found;
  }
  return 1;
}

int ElapsedSeconds(DWORD start, int& seconds, int& minutes, int max) {
  if (start == 0) {
    seconds = minutes = 0;
    return 0;
  }
  // Unsigned subtraction survives a tick counter wrap: start 0xFFFFFF00 and now 0x100 give 512 ms.
  DWORD ms = RulesTickCount() - start;
  seconds = static_cast<int>(ms / 1000);
  // Beyond max the time drops to 0 instead of stopping at max, yet the return stays 1, unlike for
  // an unset start.
  if (seconds > max || seconds < 0) seconds = 0;
  minutes = seconds / 60;
  return 1;
}

int LevelOf(int value, int unit) {
  if (value <= 0) return 0;
  for (int i = kLevelCount - 1; i >= 0; --i) {
    // The product is 64-bit because the top threshold overflows int once unit exceeds 24786. With
    // unit 100, 3500 reaches 3000 but not 6000, so it is level 2.
    if (static_cast<long long>(value) >= static_cast<long long>(unit) * kLevelThresholds[i]) return i;
  }
  return 0;
}

namespace {
// Reads values[0] unconditionally, so callers must ensure n is at least 1.
int SmallestOf(const int* values, int n) {
  int m = values[0];
  for (int i = 1; i < n; ++i) m = std::min(m, values[i]);
  return m;
}
}  // namespace

int LevelValueOfMin(const int* values, int /*x*/, int n, int unit) {
  if (n <= 0) return kStakeByLevel[0];
  return kStakeByLevel[LevelOf(SmallestOf(values, n), unit)];
}

int StakeFromMinDeposit(const int* values, int r, int n) {
  int m = n > 0 ? SmallestOf(values, n) : 100;
  // The floor keeps m / 100 at 1 or more, so HighBitIndex is not given 0.
  if (m < 100) m = 100;
  return PowerOfTwo(HighBitIndex(m / 100)) * (r / 10 + 1);
}

BOOL AllHaveBits(const DWORD* values, int n, DWORD bits) {
  for (int i = 0; i < n; ++i) {
    if ((values[i] & bits) != bits) return FALSE;
  }
  return TRUE;
}

BOOL AnyHasBits(const DWORD* values, int n, DWORD bits) {
  for (int i = 0; i < n; ++i) {
    // One word must hold the whole mask; bits spread over two words do not count.
    if ((values[i] & bits) == bits) return TRUE;
  }
  return FALSE;
}

BOOL AllHaveFlag2(const DWORD* values, int n) { return AllHaveBits(values, n, 2); }
BOOL AllHaveFlag4(const DWORD* values, int n) { return AllHaveBits(values, n, 4); }
BOOL AllHaveFlag4000(const DWORD* values, int n) { return AllHaveBits(values, n, 0x4000); }

BOOL FindTitle(const TitleMap& map, int key, char* out) {
  auto it = map.find(key);
  if (it == map.end()) return FALSE;
  std::memcpy(out, it->second.text, sizeof it->second.text);
  // A title filling the whole field loses its last character to the terminator. On a missing key
  // out is left untouched.
  out[sizeof it->second.text - 1] = '\0';
  return TRUE;
}

char* LookupTitle(const TitleMap& map, int key, char* out) {
  if (!FindTitle(map, key, out)) out[0] = '\0';
  return out;
}

int FillMinusOne(int* array, int n) {
  for (int i = 0; i < n; ++i) array[i] = -1;
  return -1;
}

int CountNonNegative(const int* codes, int n) {
  int count = 0, i = 0;
  // Blocks of eight without a branch, which the compiler counts a vector at a time.
  for (; i + 8 <= n; i += 8) {
    int block = 0;
    for (int k = 0; k < 8; ++k) block += codes[i + k] >= 0;
    count += block;
  }
  // Takes the remainder: 41 slots are five blocks and one slot here.
  for (; i < n; ++i) count += codes[i] >= 0;
  return count;
}

int FirstValidCode(const int* codes, int n) {
  for (int i = 0; i < n; ++i) {
    if (codes[i] != -1) return codes[i];
  }
  return -1;
}

int SumInts(const int* values, int n) {
  int sum = 0;
  for (int i = 0; i < n; ++i) sum += values[i];
  return sum;
}

BOOL AllDistinct(const int* codes, int n) {
  // A play of a few cards: compare them pairwise.
  constexpr int kFew = 16;
  int few[kFew];
  int found = 0;
  if (ForEachFilledSlot(codes, n, [&](int, int code) {
        // A 17th filled slot stops the walk, which sends larger sets to the bitmap below.
        if (found == kFew) return false;
        few[found++] = code;
        return true;
      })) {
    for (int i = 0; i < found; ++i) {
      for (int j = i + 1; j < found; ++j) {
        if (few[i] == few[j]) return FALSE;
      }
    }
    return TRUE;
  }
  // More: every card code is below 1024, and one bit each finds a repeat in a single pass.
  // Other values (never a card) are compared pairwise among themselves.
  constexpr int kCodeBits = 1024;
  std::uint64_t seen[kCodeBits / 64] = {};
  bool others = false;
  const bool distinct = ForEachFilledSlot(codes, n, [&](int, int code) {
    if (code < 0 || code >= kCodeBits) {
      others = true;
      return true;
    }
    // Code 130 is bit 2 of word 2.
    const std::uint64_t bit = std::uint64_t{1} << (code % 64);
    if (seen[code / 64] & bit) return false;
    seen[code / 64] |= bit;
    return true;
  });
  if (!distinct) return FALSE;
  if (!others) return TRUE;
  for (int i = 0; i < n; ++i) {
    if (codes[i] == -1 || (codes[i] >= 0 && codes[i] < kCodeBits)) continue;
    for (int j = i + 1; j < n; ++j) {
      if (codes[j] == codes[i]) return FALSE;
    }
  }
  return TRUE;
}

int CopyCardRecords(CardRecordArray& to, const CardRecordArray& from) {
  to = from;
  return static_cast<int>(to.size());
}
