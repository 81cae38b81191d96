/*
 * Integer helpers for powers of two, and random bytes from a replaceable source or else the
 * platform's, which also feed the hex id.
 */
#include "sys_routines.h"

#include <atomic>
#include <random>

BOOL SystemRandomBytes(void* buffer, int count);  // per platform

namespace {
std::atomic<RandomBytesSource> g_randomSource{nullptr};
}

int HighBitIndex(int n) {
  // For 10 the halvings go 5, 2, 1: three steps, so 3.
  int bits = 0;
  while (n > 1) {
    n /= 2;
    ++bits;
  }
  return bits;
}

int PowerOfTwo(int n) {
  // With a 32-bit int, n may be at most 30.
  int value = 1;
  for (int i = 0; i < n; ++i) value *= 2;
  return value;
}

void SetRandomBytesSource(RandomBytesSource source) { g_randomSource.store(source); }

BOOL FillRandomBytes(void* buffer, int count) {
  if (!buffer || count < 0) return FALSE;
  // Loaded once, so a source swapped by another thread cannot become null between the test and the
  // call.
  RandomBytesSource source = g_randomSource.load();
  return source ? source(buffer, count) : SystemRandomBytes(buffer, count);
}

BOOL MakeUniqueIdIfEmpty(char* buffer) {
  if (!buffer || buffer[0] != '\0') return FALSE;
  unsigned char bytes[32];
  if (!FillRandomBytes(bytes, sizeof bytes)) {
    // Never build the id from unfilled bytes: fall back to the C++ library's device.
    std::random_device device;
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(device());
  }
  static const char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 15; ++i) {  // 30 of the 64 digits
    // High half first: 0x3f becomes "3f".
    buffer[2 * i] = kHex[bytes[i] >> 4];
    buffer[2 * i + 1] = kHex[bytes[i] & 15];
  }
  buffer[30] = '\0';
  return TRUE;
}
