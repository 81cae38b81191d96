// The player's own game settings: one block of seven ints kept in section GAMESET of the
// game's ini file, read at start and written at exit, and the sound gate through which every
// sound of the table plays.
#pragma once

#include "game/panes/game_settings_block.h"

#include <windows.h>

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
