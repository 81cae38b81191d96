// The player's own game settings: one block of seven ints kept in section GAMESET of the
// game's ini file, read at start and written at exit, and the sound gate through which every
// sound of the table plays.
#pragma once

#include <windows.h>

#include <cstddef>

struct GameSettings {
  int Silence;          // non-zero: no sound of the table
  int SilenceForPass;   // non-zero: no pass knock (sound 2012)
  int BankerColor;      // a COLORREF the settings dialog edits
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

// The block as the application holds it: zeroed until read.
class CGameSettingsStore {
 public:
  GameSettings& Settings() { return m_settings; }
  const GameSettings& Settings() const { return m_settings; }

  // Section GAMESET of the ini file; a missing file or key gives the key's default.
  void ReadGameSettings(const char* iniPath);
  // Every field as decimal text, all seven keys.
  void WriteGameSettings(const char* iniPath) const;

  // Whether the settings let the table play that sound.
  bool IsSoundAllowed(UINT id) const;
  // The sound gate: the program's WAV resource of that id with the sndPlaySound flags (1 and 5
  // play asynchronously, 4 waits for the end of the sound), unless the settings silence it.
  void PlayGameSound(UINT id, UINT flags) const;

 private:
  GameSettings m_settings{};
};
static_assert(sizeof(CGameSettingsStore) == sizeof(GameSettings));
