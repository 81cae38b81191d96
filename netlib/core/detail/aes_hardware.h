// The processor's AES instructions for whole blocks, when an x86 processor has them. The key
// schedules are CAesCipher's (the bytes in FIPS-197 order, the decryption schedule that of the
// equivalent inverse cipher), which is exactly what the instructions take.
#pragma once

#include "platform/compat/wintypes.h"

#include <cstddef>

bool AesHardwareAvailable();
void AesHardwareEncryptBlocks(const DWORD* roundKeys, int rounds, const BYTE* in, BYTE* out, size_t blocks);
void AesHardwareDecryptBlocks(const DWORD* roundKeys, int rounds, const BYTE* in, BYTE* out, size_t blocks);
