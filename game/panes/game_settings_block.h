// The player's game settings as one block of seven ints, as section GAMESET of the game's ini
// file keeps them. Portable: the settings dialog's copy is edited without a window.
#pragma once

#include "platform/compat/wintypes.h"

#include <cstddef>

struct GameSettings {
  int Silence;          // non-zero: no sound of the table
  int SilenceForPass;   // non-zero: no pass knock (sound 2012)
  int BankerColor;      // a COLORREF kept in the file; the settings dialog passes it through
  int RejectKanPaiAsk;  // non-zero: watchers' requests to see the cards are ignored
  int SortFlag;         // sort order of the own hand: 0, 1 or 2
  int SortFlag1;        // the same for the partner's hand
  int SelectSame;       // non-zero: a click selects the cards of the same face too
};
static_assert(sizeof(GameSettings) == 28);
static_assert(offsetof(GameSettings, Silence) == 0);
static_assert(offsetof(GameSettings, SilenceForPass) == 4);
static_assert(offsetof(GameSettings, BankerColor) == 8);
static_assert(offsetof(GameSettings, RejectKanPaiAsk) == 12);
static_assert(offsetof(GameSettings, SortFlag) == 16);
static_assert(offsetof(GameSettings, SortFlag1) == 20);
static_assert(offsetof(GameSettings, SelectSame) == 24);

// The pass knock, which SilenceForPass keeps quiet.
constexpr UINT kPassSound = 2012;
constexpr int kDefaultBankerColor = 16512;  // red 0x80, green 0x40
