#include "netlib/core/aes_cipher.h"

#include "base/little_endian.h"
#include "netlib/core/detail/aes_hardware.h"
#include "netlib/core/codec_flags.h"
#include "netlib/core/test_seams.h"

#include <atomic>
#include <cstring>

namespace {
// S-boxes, round constants and the four rotated forward and inverse T-tables, computed once per
// process. A function-local static makes the first use safe from any thread.
struct AesTables {
  BYTE sbox[256], invSbox[256];
  DWORD rcon[10];
  DWORD te[4][256], td[4][256];

  static BYTE Mul(BYTE a, BYTE b) {
    BYTE r = 0;
    while (b) {
      if (b & 1) r ^= a;
      a = static_cast<BYTE>((a << 1) ^ ((a & 0x80) ? 0x1B : 0));
      b >>= 1;
    }
    return r;
  }
  static DWORD Rotl(DWORD x, int n) { return (x << n) | (x >> (32 - n)); }

  AesTables() {
    // The S-box from the multiplicative inverse in GF(2^8) and the affine map of FIPS-197.
    for (int x = 0; x < 256; ++x) {
      BYTE inv = 0;
      if (x)
        for (int y = 1; y < 256; ++y)
          if (Mul(static_cast<BYTE>(x), static_cast<BYTE>(y)) == 1) { inv = static_cast<BYTE>(y); break; }
      BYTE s = inv;
      for (int i = 1; i < 5; ++i) s ^= static_cast<BYTE>((inv << i) | (inv >> (8 - i)));
      s ^= 0x63;
      sbox[x] = s;
      invSbox[s] = static_cast<BYTE>(x);
    }
    BYTE r = 1;
    for (DWORD& c : rcon) {
      c = r;
      r = Mul(r, 2);
    }
    for (int x = 0; x < 256; ++x) {
      BYTE s = sbox[x], i = invSbox[x];
      // A column as a little-endian word: byte k is row k.
      DWORD e = DWORD(Mul(s, 2)) | DWORD(s) << 8 | DWORD(s) << 16 | DWORD(Mul(s, 3)) << 24;
      DWORD d = DWORD(Mul(i, 14)) | DWORD(Mul(i, 9)) << 8 | DWORD(Mul(i, 13)) << 16 | DWORD(Mul(i, 11)) << 24;
      for (int k = 0; k < 4; ++k) {
        te[k][x] = k ? Rotl(e, 8 * k) : e;
        td[k][x] = k ? Rotl(d, 8 * k) : d;
      }
    }
  }
};

const AesTables& Tables() {
  static const AesTables tables;
  return tables;
}

std::atomic<bool> g_useHardware{true};

// The expanded key of the last key a thread used.
struct KeyCache {
  BYTE key[32];
  int bits = -1;
  CAesCipher cipher;
};
#if defined(_WIN32)
// A fiber-local slot whose callback frees the cache when the thread ends: MinGW's thread_local
// goes through the pthreads library, whose clean-up at the end of a thread it did not start can
// deadlock against another thread that ends at the same time.
void WINAPI FreeKeyCache(void* cache) { delete static_cast<KeyCache*>(cache); }
KeyCache& ThreadKeyCache() {
  static const DWORD slot = FlsAlloc(&FreeKeyCache);
  auto* cache = static_cast<KeyCache*>(FlsGetValue(slot));
  if (!cache) {
    cache = new KeyCache;
    FlsSetValue(slot, cache);
  }
  return *cache;
}
#else
KeyCache& ThreadKeyCache() {
  thread_local KeyCache cache;
  return cache;
}
#endif
bool UseHardwarePath() { return g_useHardware.load(std::memory_order_relaxed) && AesHardwareAvailable(); }
}  // namespace

bool CAesCipher::HardwareAvailable() { return AesHardwareAvailable(); }
void UseAesHardware(bool use) { g_useHardware.store(use); }

void CAesCipher::SetKey(const BYTE* key, int bits) {
  const AesTables& t = Tables();
  int nk = (bits + 31) / 32;
  if (nk != 4 && nk != 6 && nk != 8) nk = 4;
  m_nk = nk;
  m_rounds = nk + 6;
  const int words = 4 * (m_rounds + 1);
  for (int i = 0; i < nk; ++i) m_encKeys[i] = LoadLe32(key + 4 * i);
  // pos is i mod Nk, kept as a counter: a division per word costs more than the rest.
  for (int i = nk, pos = 0, rcon = 0; i < words; ++i) {
    DWORD w = m_encKeys[i - 1];
    if (pos == 0 || (nk > 6 && pos == 4)) {
      if (pos == 0) w = (w >> 8) | (w << 24);  // RotWord on a little-endian column
      w = DWORD(t.sbox[w & 0xFF]) | DWORD(t.sbox[(w >> 8) & 0xFF]) << 8 |
          DWORD(t.sbox[(w >> 16) & 0xFF]) << 16 | DWORD(t.sbox[w >> 24]) << 24;
      if (pos == 0) w ^= t.rcon[rcon++];
    }
    m_encKeys[i] = m_encKeys[i - nk] ^ w;
    if (++pos == nk) pos = 0;
  }
  // Equivalent inverse cipher: the rounds in reverse order, the inner ones through
  // InvMixColumns (the inverse tables undo the S-box, so apply it first).
  for (int r = 0; r <= m_rounds; ++r) {
    for (int c = 0; c < 4; ++c) {
      DWORD w = m_encKeys[4 * (m_rounds - r) + c];
      if (r > 0 && r < m_rounds)
        w = t.td[0][t.sbox[w & 0xFF]] ^ t.td[1][t.sbox[(w >> 8) & 0xFF]] ^
            t.td[2][t.sbox[(w >> 16) & 0xFF]] ^ t.td[3][t.sbox[w >> 24]];
      m_decKeys[4 * r + c] = w;
    }
  }
}

void CAesCipher::EncryptBlock(const BYTE in[16], BYTE out[16]) const {
  const AesTables& t = Tables();
  const DWORD* rk = m_encKeys;
  DWORD s0 = LoadLe32(in) ^ rk[0], s1 = LoadLe32(in + 4) ^ rk[1], s2 = LoadLe32(in + 8) ^ rk[2], s3 = LoadLe32(in + 12) ^ rk[3];
  const DWORD(*te)[256] = t.te;
  for (int r = 1; r < m_rounds; ++r) {
    rk += 4;
    DWORD t0 = te[0][s0 & 0xFF] ^ te[1][(s1 >> 8) & 0xFF] ^ te[2][(s2 >> 16) & 0xFF] ^ te[3][s3 >> 24] ^ rk[0];
    DWORD t1 = te[0][s1 & 0xFF] ^ te[1][(s2 >> 8) & 0xFF] ^ te[2][(s3 >> 16) & 0xFF] ^ te[3][s0 >> 24] ^ rk[1];
    DWORD t2 = te[0][s2 & 0xFF] ^ te[1][(s3 >> 8) & 0xFF] ^ te[2][(s0 >> 16) & 0xFF] ^ te[3][s1 >> 24] ^ rk[2];
    DWORD t3 = te[0][s3 & 0xFF] ^ te[1][(s0 >> 8) & 0xFF] ^ te[2][(s1 >> 16) & 0xFF] ^ te[3][s2 >> 24] ^ rk[3];
    s0 = t0; s1 = t1; s2 = t2; s3 = t3;
  }
  rk += 4;
  const BYTE* sb = t.sbox;
  auto last = [sb](DWORD a, DWORD b, DWORD c, DWORD d) {
    return DWORD(sb[a & 0xFF]) | DWORD(sb[(b >> 8) & 0xFF]) << 8 | DWORD(sb[(c >> 16) & 0xFF]) << 16 | DWORD(sb[d >> 24]) << 24;
  };
  StoreLe32(out, last(s0, s1, s2, s3) ^ rk[0]);
  StoreLe32(out + 4, last(s1, s2, s3, s0) ^ rk[1]);
  StoreLe32(out + 8, last(s2, s3, s0, s1) ^ rk[2]);
  StoreLe32(out + 12, last(s3, s0, s1, s2) ^ rk[3]);
}

void CAesCipher::DecryptBlock(const BYTE in[16], BYTE out[16]) const {
  const AesTables& t = Tables();
  const DWORD* rk = m_decKeys;
  DWORD s0 = LoadLe32(in) ^ rk[0], s1 = LoadLe32(in + 4) ^ rk[1], s2 = LoadLe32(in + 8) ^ rk[2], s3 = LoadLe32(in + 12) ^ rk[3];
  const DWORD(*td)[256] = t.td;
  for (int r = 1; r < m_rounds; ++r) {
    rk += 4;
    DWORD t0 = td[0][s0 & 0xFF] ^ td[1][(s3 >> 8) & 0xFF] ^ td[2][(s2 >> 16) & 0xFF] ^ td[3][s1 >> 24] ^ rk[0];
    DWORD t1 = td[0][s1 & 0xFF] ^ td[1][(s0 >> 8) & 0xFF] ^ td[2][(s3 >> 16) & 0xFF] ^ td[3][s2 >> 24] ^ rk[1];
    DWORD t2 = td[0][s2 & 0xFF] ^ td[1][(s1 >> 8) & 0xFF] ^ td[2][(s0 >> 16) & 0xFF] ^ td[3][s3 >> 24] ^ rk[2];
    DWORD t3 = td[0][s3 & 0xFF] ^ td[1][(s2 >> 8) & 0xFF] ^ td[2][(s1 >> 16) & 0xFF] ^ td[3][s0 >> 24] ^ rk[3];
    s0 = t0; s1 = t1; s2 = t2; s3 = t3;
  }
  rk += 4;
  const BYTE* ib = t.invSbox;
  auto last = [ib](DWORD a, DWORD b, DWORD c, DWORD d) {
    return DWORD(ib[a & 0xFF]) | DWORD(ib[(b >> 8) & 0xFF]) << 8 | DWORD(ib[(c >> 16) & 0xFF]) << 16 | DWORD(ib[d >> 24]) << 24;
  };
  StoreLe32(out, last(s0, s3, s2, s1) ^ rk[0]);
  StoreLe32(out + 4, last(s1, s0, s3, s2) ^ rk[1]);
  StoreLe32(out + 8, last(s2, s1, s0, s3) ^ rk[2]);
  StoreLe32(out + 12, last(s3, s2, s1, s0) ^ rk[3]);
}

void CAesCipher::EncryptEcb(const BYTE* in, size_t length, BYTE* out, size_t& outLength) const {
  outLength = length - length % kBlockSize + kBlockSize;
  if (!out) return;
  size_t whole = length - length % kBlockSize;
  if (UseHardwarePath()) {
    // The whole blocks in groups of eight, then the last few with the padding block in one
    // call, so that the padding block is not enciphered alone.
    constexpr size_t kGroup = 8 * kBlockSize;
    const size_t bulk = whole - whole % kGroup;
    if (bulk) AesHardwareEncryptBlocks(m_encKeys, m_rounds, in, out, bulk / kBlockSize);
    BYTE tail[kGroup] = {};
    const size_t tailLength = length - bulk;  // less than a group of whole blocks and the rest
    std::memcpy(tail, in + bulk, tailLength);
    const size_t tailBlocks = tailLength / kBlockSize + 1;
    AesHardwareEncryptBlocks(m_encKeys, m_rounds, tail, tail, tailBlocks);
    std::memcpy(out + bulk, tail, tailBlocks * kBlockSize);
    return;
  }
  for (size_t i = 0; i < whole; i += kBlockSize) EncryptBlock(in + i, out + i);
  BYTE last[kBlockSize] = {};
  if (length > whole) std::memcpy(last, in + whole, length - whole);
  EncryptBlock(last, out + whole);
}

void CAesCipher::DecryptEcb(const BYTE* in, size_t length, BYTE* out, size_t& outLength) const {
  outLength = length - length % kBlockSize + kBlockSize;
  if (!out) return;
  size_t whole = length - length % kBlockSize;
  if (!whole) return;
  if (UseHardwarePath())
    AesHardwareDecryptBlocks(m_decKeys, m_rounds, in, out, whole / kBlockSize);
  else
    for (size_t i = 0; i < whole; i += kBlockSize) DecryptBlock(in + i, out + i);
}

BOOL CAesCodec::Transform(const BYTE* key, int bits, const BYTE* in, size_t length, BYTE* out,
                          size_t& outLength, int flags) {
  if (!(flags & CODEC_AES)) return FALSE;
  if (!(flags & (CODEC_ENCODE | CODEC_DECODE))) return FALSE;
  if (!out) {  // a size query needs no key
    outLength = length - length % CAesCipher::kBlockSize + CAesCipher::kBlockSize;
    return TRUE;
  }
  if (!key) return FALSE;  // nothing to encipher with
  // Every message uses the connection's key: expanding it once per thread and key saves most
  // of a short message's cost.
  KeyCache& cache = ThreadKeyCache();
  int nk = (bits + 31) / 32;
  const int keyBytes = 4 * (nk == 6 || nk == 8 ? nk : 4);  // the bytes SetKey reads
  if (cache.bits != bits || std::memcmp(cache.key, key, static_cast<size_t>(keyBytes)) != 0) {
    cache.cipher.SetKey(key, bits);
    std::memcpy(cache.key, key, static_cast<size_t>(keyBytes));
    cache.bits = bits;
  }
  const CAesCipher& cipher = cache.cipher;
  if (flags & CODEC_ENCODE)
    cipher.EncryptEcb(in, length, out, outLength);
  else
    cipher.DecryptEcb(in, length, out, outLength);
  return TRUE;
}
