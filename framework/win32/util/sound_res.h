// Sounds played from the program's own WAV resources of type "SOUND".
#pragma once

#include <windows.h>

// Asynchronously, without the default sound, and not at all while another sound still plays.
void PlaySoundRes(UINT id);
// With the caller's sndPlaySound flags, to which the memory and no-default flags are added.
void PlaySoundResEx(UINT id, UINT flags);
