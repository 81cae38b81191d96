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

template <bool kEncrypt>
TRUD_AES_TARGET void Blocks(const DWORD* roundKeys, int rounds, const BYTE* in, BYTE* out, size_t blocks) {
  __m128i k[15];
  for (int r = 0; r <= rounds; ++r) k[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(roundKeys + 4 * r));
#define AES_ROUND(s, key) (kEncrypt ? _mm_aesenc_si128(s, key) : _mm_aesdec_si128(s, key))
#define AES_LAST(s, key) (kEncrypt ? _mm_aesenclast_si128(s, key) : _mm_aesdeclast_si128(s, key))
  auto* src = reinterpret_cast<const __m128i*>(in);
  auto* dst = reinterpret_cast<__m128i*>(out);
  size_t i = 0;
#if defined(__x86_64__)
  // With sixteen vector registers, eight blocks in flight keep the AES unit busy.
  for (; i + 8 <= blocks; i += 8) {
    __m128i s0 = _mm_xor_si128(_mm_loadu_si128(src + i), k[0]);
    __m128i s1 = _mm_xor_si128(_mm_loadu_si128(src + i + 1), k[0]);
    __m128i s2 = _mm_xor_si128(_mm_loadu_si128(src + i + 2), k[0]);
    __m128i s3 = _mm_xor_si128(_mm_loadu_si128(src + i + 3), k[0]);
    __m128i s4 = _mm_xor_si128(_mm_loadu_si128(src + i + 4), k[0]);
    __m128i s5 = _mm_xor_si128(_mm_loadu_si128(src + i + 5), k[0]);
    __m128i s6 = _mm_xor_si128(_mm_loadu_si128(src + i + 6), k[0]);
    __m128i s7 = _mm_xor_si128(_mm_loadu_si128(src + i + 7), k[0]);
    for (int r = 1; r < rounds; ++r) {
      const __m128i key = k[r];
      s0 = AES_ROUND(s0, key);
      s1 = AES_ROUND(s1, key);
      s2 = AES_ROUND(s2, key);
      s3 = AES_ROUND(s3, key);
      s4 = AES_ROUND(s4, key);
      s5 = AES_ROUND(s5, key);
      s6 = AES_ROUND(s6, key);
      s7 = AES_ROUND(s7, key);
    }
    const __m128i last = k[rounds];
    _mm_storeu_si128(dst + i, AES_LAST(s0, last));
    _mm_storeu_si128(dst + i + 1, AES_LAST(s1, last));
    _mm_storeu_si128(dst + i + 2, AES_LAST(s2, last));
    _mm_storeu_si128(dst + i + 3, AES_LAST(s3, last));
    _mm_storeu_si128(dst + i + 4, AES_LAST(s4, last));
    _mm_storeu_si128(dst + i + 5, AES_LAST(s5, last));
    _mm_storeu_si128(dst + i + 6, AES_LAST(s6, last));
    _mm_storeu_si128(dst + i + 7, AES_LAST(s7, last));
  }
#endif
  for (; i + 4 <= blocks; i += 4) {  // four blocks in flight hide the instructions' latency
    __m128i s0 = _mm_xor_si128(_mm_loadu_si128(src + i), k[0]);
    __m128i s1 = _mm_xor_si128(_mm_loadu_si128(src + i + 1), k[0]);
    __m128i s2 = _mm_xor_si128(_mm_loadu_si128(src + i + 2), k[0]);
    __m128i s3 = _mm_xor_si128(_mm_loadu_si128(src + i + 3), k[0]);
    for (int r = 1; r < rounds; ++r) {
      s0 = AES_ROUND(s0, k[r]);
      s1 = AES_ROUND(s1, k[r]);
      s2 = AES_ROUND(s2, k[r]);
      s3 = AES_ROUND(s3, k[r]);
    }
    _mm_storeu_si128(dst + i, AES_LAST(s0, k[rounds]));
    _mm_storeu_si128(dst + i + 1, AES_LAST(s1, k[rounds]));
    _mm_storeu_si128(dst + i + 2, AES_LAST(s2, k[rounds]));
    _mm_storeu_si128(dst + i + 3, AES_LAST(s3, k[rounds]));
  }
  for (; i < blocks; ++i) {
    __m128i s = _mm_xor_si128(_mm_loadu_si128(src + i), k[0]);
    for (int r = 1; r < rounds; ++r) s = AES_ROUND(s, k[r]);
    _mm_storeu_si128(dst + i, AES_LAST(s, k[rounds]));
  }
#undef AES_ROUND
#undef AES_LAST
}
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
