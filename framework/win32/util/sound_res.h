// Sounds played from the program's own WAV resources of type "SOUND".
#pragma once

#include <windows.h>

// Each returns what the system said of the sound (FALSE when the program has no such resource);
// callers may ignore it, a sound that does not play is no error.
// Asynchronously, without the default sound, and not at all while another sound still plays.
BOOL PlaySoundRes(UINT id);
// With the caller's sndPlaySound flags, to which the memory and no-default flags are added.
BOOL PlaySoundResEx(UINT id, UINT flags);
