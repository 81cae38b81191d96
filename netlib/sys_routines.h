// Small free routines of the network library shared by the whole client.
#pragma once

#include "wintypes.h"

// floor(log2 n); 0 for n <= 1.
int HighBitIndex(int n);
// 2 to the power n; 1 for n <= 0.
int PowerOfTwo(int n);

// Fills the buffer with random bytes from the system. 0 when the system could not give them.
BOOL FillRandomBytes(void* buffer, int count);

// Tests replace the system's source of random bytes; nullptr restores it.
using RandomBytesSource = BOOL (*)(void* buffer, int count);
void SetRandomBytesSource(RandomBytesSource source);

// When the buffer (at least 31 bytes) holds the empty text, writes 30 random lower-case hex
// digits and a NUL into it and returns 1; otherwise leaves it alone and returns 0.
BOOL MakeUniqueIdIfEmpty(char* buffer);
