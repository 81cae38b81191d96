#include "netlib/core/detail/aes_hardware.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>

namespace {
bool DetectAesInstructions() {
  unsigned a, b, c, d;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  return (c & bit_AES) && (c & bit_SSE2 || d & bit_SSE2);
}

// 32-bit Windows code may be entered with a 4-byte aligned stack: realign for the vector spills.
#if defined(__i386__)
#define TRUD_AES_TARGET __attribute__((target("aes,sse2"), force_align_arg_pointer))
#else
#define TRUD_AES_TARGET __attribute__((target("aes,sse2")))
#endif

#define AES_ROUND(s, key) (kEncrypt ? _mm_aesenc_si128(s, key) : _mm_aesdec_si128(s, key))
#define AES_LAST(s, key) (kEncrypt ? _mm_aesenclast_si128(s, key) : _mm_aesdeclast_si128(s, key))

// With sixteen vector registers eight blocks in flight keep the AES unit busy; with eight, four
// hide the instructions' latency.
#if defined(__x86_64__)
constexpr size_t kInFlight = 8;
#else
constexpr size_t kInFlight = 4;
#endif

template <bool kEncrypt>
TRUD_AES_TARGET inline void Group(const __m128i* k, int rounds, const __m128i* src, __m128i* dst) {
  __m128i s[kInFlight];
#pragma GCC unroll 8
  for (size_t b = 0; b < kInFlight; ++b) s[b] = _mm_xor_si128(_mm_loadu_si128(src + b), k[0]);
  for (int r = 1; r < rounds; ++r) {
    const __m128i key = k[r];
#pragma GCC unroll 8
    for (size_t b = 0; b < kInFlight; ++b) s[b] = AES_ROUND(s[b], key);
  }
  const __m128i last = k[rounds];
#pragma GCC unroll 8
  for (size_t b = 0; b < kInFlight; ++b) _mm_storeu_si128(dst + b, AES_LAST(s[b], last));
}

template <bool kEncrypt>
TRUD_AES_TARGET void Blocks(const DWORD* roundKeys, int rounds, const BYTE* in, BYTE* out, size_t blocks) {
  __m128i k[15];
  for (int r = 0; r <= rounds; ++r) k[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(roundKeys + 4 * r));
  auto* src = reinterpret_cast<const __m128i*>(in);
  auto* dst = reinterpret_cast<__m128i*>(out);
  size_t i = 0;
  for (; i + kInFlight <= blocks; i += kInFlight) Group<kEncrypt>(k, rounds, src + i, dst + i);
  // The last few blocks as one more group, in a buffer: the missing blocks cost next to
  // nothing in parallel, where one block after another waits out each instruction's latency.
  if (i < blocks) {
    __m128i tail[kInFlight] = {};
    const size_t left = blocks - i;
    for (size_t b = 0; b < left; ++b) tail[b] = _mm_loadu_si128(src + i + b);
    Group<kEncrypt>(k, rounds, tail, tail);
    for (size_t b = 0; b < left; ++b) _mm_storeu_si128(dst + i + b, tail[b]);
  }
}
#undef AES_ROUND
#undef AES_LAST
}  // namespace

bool AesHardwareAvailable() {
  static const bool available = DetectAesInstructions();
  return available;
}
void AesHardwareEncryptBlocks(const DWORD* roundKeys, int rounds, const BYTE* in, BYTE* out, size_t blocks) {
  Blocks<true>(roundKeys, rounds, in, out, blocks);
}
void AesHardwareDecryptBlocks(const DWORD* roundKeys, int rounds, const BYTE* in, BYTE* out, size_t blocks) {
  Blocks<false>(roundKeys, rounds, in, out, blocks);
}
#else
bool AesHardwareAvailable() { return false; }
void AesHardwareEncryptBlocks(const DWORD*, int, const BYTE*, BYTE*, size_t) {}
void AesHardwareDecryptBlocks(const DWORD*, int, const BYTE*, BYTE*, size_t) {}
#endif
