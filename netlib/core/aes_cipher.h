// The AES block cipher (AES-128/192/256) and the system's ECB entry point with zero padding.
#pragma once

#include "platform/compat/wintypes.h"

#include <cstddef>

class CAesCipher {
 public:
  static constexpr int kBlockSize = 16;

  // Nk = (bits + 31) / 32: 97..128 bits take 16 key bytes, 161..192 take 24, 225..256 take 32.
  // Other lengths are not supported: they fall back to AES-128 over the first 16 bytes.
  virtual void SetKey(const BYTE* key, int bits);
  virtual void EncryptBlock(const BYTE in[16], BYTE out[16]) const;
  virtual void DecryptBlock(const BYTE in[16], BYTE out[16]) const;
  virtual ~CAesCipher() = default;

  // Output length of both: length - length % 16 + 16, stored first; a null output only asks.
  // The output may be the input itself (each block is read before it is written).
  // EncryptEcb enciphers the whole blocks and then the rest padded with zero bytes (a whole
  // number of blocks still gains one block of zeros).
  void EncryptEcb(const BYTE* in, size_t length, BYTE* out, size_t& outLength) const;
  // Deciphers the whole blocks of the input; a partial tail is ignored (never read past it).
  void DecryptEcb(const BYTE* in, size_t length, BYTE* out, size_t& outLength) const;

  int Rounds() const { return m_rounds; }

  // Whether the processor has AES instructions, which the cipher then uses (tests and benchmarks
  // compare them with the table code: UseAesHardware in netlib/core/test_seams.h).
  static bool HardwareAvailable();

 private:
  int m_nk = 4;
  int m_rounds = 10;
  // Round keys as little-endian column words: the bytes lie in memory in FIPS-197 order. The
  // decryption schedule is that of the equivalent inverse cipher.
  alignas(16) DWORD m_encKeys[60] = {};
  alignas(16) DWORD m_decKeys[60] = {};
};

class CAesCodec {
 public:
  virtual ~CAesCodec() = default;
  // 0 unless flags has CODEC_AES; then CODEC_ENCODE enciphers, CODEC_DECODE deciphers (ECB over
  // the whole string), else 0. The output length is stored even for a size query (null out);
  // anything else with a null key gives 0.
  virtual BOOL Transform(const BYTE* key, int bits, const BYTE* in, size_t length, BYTE* out,
                         size_t& outLength, int flags);
};
