// Small free functions shared by the layers of the table engine: random choices, dice,
// permutations, elapsed time, levels and stakes, flag-word tests, titles and card arrays.
#pragma once

#include "rules/table_types.h"
#include "platform/compat/wintypes.h"

#include <vector>

// Randomness (rules_clock.h): each call reseeds, so two calls within the same second with the
// same salt give the same values.
int RandomIndex(int n);                    // 0 .. n-1 (0 for n <= 0)
int RollDice(int& a, int& b, int salt);    // two values 1..6; returns 1
// Appends (inserting at position k for the k-th draw) each of 0..count-1 exactly once.
int RandomPermutation(std::vector<int>& list, int count, int seed);

// 0 (outputs 0) when start is 0; else whole seconds since the tick count start (0 above max).
int ElapsedSeconds(DWORD start, int& seconds, int& minutes, int max);

// Levels and stakes.
constexpr int kLevelCount = 20;
extern const int kLevelThresholds[kLevelCount];
extern const int kStakeByLevel[kLevelCount];
int LevelOf(int value, int unit);
int LevelValueOfMin(const int* values, int x, int n, int unit);
int StakeFromMinDeposit(const int* values, int r, int n);

// Flag words.
BOOL AllHaveBits(const DWORD* values, int n, DWORD bits);
BOOL AnyHasBits(const DWORD* values, int n, DWORD bits);
BOOL AllHaveFlag2(const DWORD* values, int n);
BOOL AllHaveFlag4(const DWORD* values, int n);
BOOL AllHaveFlag4000(const DWORD* values, int n);

// Titles (out holds at least 32 bytes).
char* LookupTitle(const TitleMap& map, int key, char* out);
BOOL FindTitle(const TitleMap& map, int key, char* out);

// Card arrays.
int FillMinusOne(int* array, int n);
int CountNonNegative(const int* codes, int n);
int FirstValidCode(const int* codes, int n);
int SumInts(const int* values, int n);
BOOL AllDistinct(const int* codes, int n);
int CopyCardRecords(CardRecordArray& to, const CardRecordArray& from);
