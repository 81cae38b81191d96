/*
 * Moves the settings block between memory and an ini section, and lets a sound through only after
 * asking that block. The callers give the ini path, and the sound gate reads the current values at
 * each call, so a changed setting counts from the next sound on.
 */
#include "game/win32/app/game_settings.h"

#include <cstdio>

#include "framework/win32/util/sound_res.h"

namespace {

constexpr char kSection[] = "GAMESET";

// The API returns an unsigned value; the cast brings a negative setting back as it was written.
int ReadInt(const char* key, int fallback, const char* iniPath) {
  return static_cast<int>(::GetPrivateProfileIntA(kSection, key, fallback, iniPath));
}

void WriteInt(const char* key, int value, const char* iniPath) {
  // The longest int, -2147483648, takes 12 bytes with its terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  ::WritePrivateProfileStringA(kSection, key, text, iniPath);
}

}  // namespace

void CGameSettingsStore::ReadGameSettings(const char* iniPath) {
  m_settings.BankerColor = ReadInt("BankerColor", kDefaultBankerColor, iniPath);
  m_settings.Silence = ReadInt("Silence", 0, iniPath);
  m_settings.SilenceForPass = ReadInt("SilenceForPass", 0, iniPath);
  m_settings.RejectKanPaiAsk = ReadInt("RejectKanPaiAsk", 0, iniPath);
  m_settings.SortFlag = ReadInt("SortFlag", 0, iniPath);
  m_settings.SortFlag1 = ReadInt("SortFlag1", 0, iniPath);
  m_settings.SelectSame = ReadInt("SelectSame", 0, iniPath);
}

void CGameSettingsStore::WriteGameSettings(const char* iniPath) const {
  WriteInt("BankerColor", m_settings.BankerColor, iniPath);
  WriteInt("Silence", m_settings.Silence, iniPath);
  WriteInt("SelectSame", m_settings.SelectSame, iniPath);
  WriteInt("RejectKanPaiAsk", m_settings.RejectKanPaiAsk, iniPath);
  WriteInt("SilenceForPass", m_settings.SilenceForPass, iniPath);
  WriteInt("SortFlag", m_settings.SortFlag, iniPath);
  WriteInt("SortFlag1", m_settings.SortFlag1, iniPath);
}

bool CGameSettingsStore::IsSoundAllowed(UINT id) const {
  if (m_settings.Silence != 0) return false;
  // Silence has already been ruled out, so only the pass sound can still be refused.
  return !(id == kPassSound && m_settings.SilenceForPass != 0);
}

void CGameSettingsStore::PlayGameSound(UINT id, UINT flags) const {
  if (IsSoundAllowed(id)) PlaySoundResEx(id, flags);
}
