// A 128-bit AES key as the settings hold it (the cipher itself is netlib's CAesCipher).
#pragma once

#include <array>
#include <cstdint>

using AesKey = std::array<std::uint8_t, 16>;
