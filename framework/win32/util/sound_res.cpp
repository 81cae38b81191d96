#include "framework/win32/util/sound_res.h"

#include <mmsystem.h>

#include "framework/win32/test_seams.h"

namespace {
SoundPlayer g_player = nullptr;
}  // namespace

void SetSoundPlayerForTesting(SoundPlayer player) { g_player = player; }

void PlaySoundResEx(UINT id, UINT flags) {
  HMODULE module = ::GetModuleHandleA(nullptr);
  HRSRC resource = ::FindResourceA(module, MAKEINTRESOURCEA(id), "SOUND");
  if (!resource) return;
  HGLOBAL loaded = ::LoadResource(module, resource);
  if (!loaded) return;
  // Resource memory stays put while the program runs, so an asynchronous sound may keep it.
  const void* wave = ::LockResource(loaded);
  if (!wave) return;
  const SoundPlayer player = g_player ? g_player : ::sndPlaySoundA;
  player(static_cast<LPCSTR>(wave), flags | SND_NODEFAULT | SND_MEMORY);
}

void PlaySoundRes(UINT id) { PlaySoundResEx(id, SND_ASYNC | SND_NOSTOP); }
