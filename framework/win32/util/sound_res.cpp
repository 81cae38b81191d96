/*
 * Finds a WAV resource in the running program and hands its memory to the system's player or to
 * the one a test installed. Each lookup step that fails ends the call with FALSE before a player
 * is reached.
 */
#include "framework/win32/util/sound_res.h"

#include <mmsystem.h>

#include "framework/win32/test_seams.h"

namespace {
SoundPlayer g_player = nullptr;
}  // namespace

void SetSoundPlayerForTesting(SoundPlayer player) { g_player = player; }

BOOL PlaySoundResEx(UINT id, UINT flags) {
  HMODULE module = ::GetModuleHandleA(nullptr);
  HRSRC resource = ::FindResourceA(module, MAKEINTRESOURCEA(id), "SOUND");
  if (!resource) return FALSE;
  HGLOBAL loaded = ::LoadResource(module, resource);
  if (!loaded) return FALSE;
  // Resource memory stays put while the program runs, so an asynchronous sound may keep it.
  const void* wave = ::LockResource(loaded);
  if (!wave) return FALSE;
  const SoundPlayer player = g_player ? g_player : ::sndPlaySoundA;
  // SND_MEMORY makes the player read the pointer as a WAV image, not as a sound name.
  return player(static_cast<LPCSTR>(wave), flags | SND_NODEFAULT | SND_MEMORY);
}

BOOL PlaySoundRes(UINT id) { return PlaySoundResEx(id, SND_ASYNC | SND_NOSTOP); }
