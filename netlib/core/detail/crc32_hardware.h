// CRC-32 by carry-less multiplication (folding 64 bytes a step), when an x86 processor has the
// instruction. Takes and returns the register as CCrc32::Update does.
#pragma once

#include "platform/compat/wintypes.h"

#include <cstddef>

bool Crc32HardwareAvailable();
// length: a multiple of 16, at least 64.
DWORD Crc32HardwareUpdate(DWORD crc, const BYTE* data, size_t length);
