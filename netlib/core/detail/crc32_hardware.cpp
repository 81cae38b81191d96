/*
 * Runs the CRC register over data with carry-less multiplications. Four 16-byte lanes are folded
 * forward together, merged into one, and reduced to 32 bits at the end. Callers must check
 * Crc32HardwareAvailable first, because the update uses the instructions without testing for them.
 */
#include "netlib/core/detail/crc32_hardware.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>

#if defined(__i386__)
#define TRUD_CLMUL_TARGET __attribute__((target("pclmul,sse2"), force_align_arg_pointer))
#else
#define TRUD_CLMUL_TARGET __attribute__((target("pclmul,sse2")))
#endif

bool Crc32HardwareAvailable() {
  static const bool available = [] {
    unsigned a, b, c, d;
    return __get_cpuid(1, &a, &b, &c, &d) && (c & bit_PCLMUL) && (d & bit_SSE2);
  }();
  return available;
}

// Folding constants of the reflected polynomial: x^(k) mod P for the fold distances, then the
// Barrett reduction from 64 to 32 bits.
TRUD_CLMUL_TARGET DWORD Crc32HardwareUpdate(DWORD crc, const BYTE* data, size_t length) {
  const __m128i r2r1 = _mm_set_epi64x(0x1c6e41596LL, 0x154442bd4LL);
  const __m128i r4r3 = _mm_set_epi64x(0x0ccaa009eLL, 0x1751997d0LL);
  const __m128i r5 = _mm_set_epi64x(0, 0x163cd6124LL);
  const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);
  const __m128i poly = _mm_set_epi64x(0x1F7011641LL, 0x1DB710641LL);
#define load(p) _mm_loadu_si128(reinterpret_cast<const __m128i*>(p))
#define CRC_FOLD(x, k, next) \
  _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next)

  // The register is XORed into the first four bytes, as in the table code.
  __m128i x1 = _mm_xor_si128(load(data), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x2 = load(data + 16), x3 = load(data + 32), x4 = load(data + 48);
  data += 64;
  // A length below 64 would wrap here, and the loads above would already have read past the data.
  length -= 64;
  for (; length >= 64; data += 64, length -= 64) {
    // Each lane's low and high halves are multiplied by their own constants, which moves the lane
    // 64 bytes ahead onto the data XORed in.
    x1 = CRC_FOLD(x1, r2r1, load(data));
    x2 = CRC_FOLD(x2, r2r1, load(data + 16));
    x3 = CRC_FOLD(x3, r2r1, load(data + 32));
    x4 = CRC_FOLD(x4, r2r1, load(data + 48));
  }
  // The lanes merge in data order, each fold moving x1 ahead by 16 bytes. For a length of 96 the
  // loop above does not run, and the loop below folds the last 32 bytes in two steps.
  x1 = CRC_FOLD(x1, r4r3, x2);
  x1 = CRC_FOLD(x1, r4r3, x3);
  x1 = CRC_FOLD(x1, r4r3, x4);
  for (; length >= 16; data += 16, length -= 16) x1 = CRC_FOLD(x1, r4r3, load(data));
#undef CRC_FOLD
#undef load
  // 128 to 64 bits (appending 32 zero bits), then 64 to 32 by Barrett reduction.
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(r4r3, x1, 0x01));
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), r5, 0x00);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 4), t);
  // The selector 0x10 pairs the low half of x1 with the high half of poly to get the quotient; the
  // next product uses the low half, and the XOR leaves the remainder in bits 32 to 63.
  t = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask32), poly, 0x10), mask32);
  t = _mm_clmulepi64_si128(t, poly, 0x00);
  x1 = _mm_xor_si128(x1, t);
  return static_cast<DWORD>(_mm_cvtsi128_si32(_mm_srli_si128(x1, 4)));
}
#else
bool Crc32HardwareAvailable() { return false; }
DWORD Crc32HardwareUpdate(DWORD crc, const BYTE*, size_t) { return crc; }
#endif
