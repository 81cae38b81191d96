// CRC-32 of zlib and IEEE 802.3 (reflected polynomial 0x04C11DB7, initial value all ones,
// result complemented): the check value of every piece on the wire.
#pragma once

#include "platform/compat/wintypes.h"

#include <cstddef>

class CCrc32 {
 public:
  CCrc32();

  // The low `bits` bits of value in reverse order; 0 for bits <= 0.
  static DWORD Reflect(DWORD value, int bits);
  // Runs the register over the bytes: crc = (crc >> 8) ^ table[(crc ^ b) & 0xFF] for each byte.
  void Update(const void* data, size_t length, DWORD& crc) const;
  // The CRC-32 of the bytes; 0 for no data.
  DWORD Compute(const void* data, size_t length) const;

  DWORD TableEntry(int index) const { return m_table[index]; }

  // Strings of 64 bytes or more go through the processor's carry-less multiplication where it
  // has one; tests and benchmarks compare it with the tables (UseCrc32Hardware in
  // netlib/core/test_seams.h).
  static bool HardwareAvailable();

 private:
  // The 256-entry table and the further tables that let Update take 16 bytes a step. They are
  // built once per process (thread-safe) and shared by every CCrc32.
  const DWORD (*m_tables)[256];
  const DWORD* m_table;
};
