// Every process-wide behaviour of the network library that a test or a benchmark may replace.
// Each setter changes the whole process at once: install before the code under test runs, and
// restore the default (nullptr, or true for the hardware paths) when done.
#pragma once

#include "netlib/core/text_log.h"
#include "platform/compat/wintypes.h"

#include <cstddef>

// The system's source of random bytes behind FillRandomBytes (sys_routines.cpp).
using RandomBytesSource = BOOL (*)(void* buffer, int count);
void SetRandomBytesSource(RandomBytesSource source);

// The log's clock (text_log.cpp); nullptr: the local time.
void SetLogClock(LogClock clock);

// The processor's AES instructions (aes_cipher.cpp) and carry-less multiplication for CRC-32
// (crc32.cpp) where the machine has them; false runs the table code instead.
void UseAesHardware(bool use);
void UseCrc32Hardware(bool use);

// Byte buffers (byte_buffer.cpp): blocks above this many bytes fail as if memory had run out
// (std::bad_alloc); 0, the default, lifts the limit.
void SetByteBufferAllocationLimit(size_t bytes);

// Replaceable through the library's own interface, not listed again here: where the log's lines
// go, SetLogFileWriter (text_log.h), which the Win32 build points at the program's folder.
