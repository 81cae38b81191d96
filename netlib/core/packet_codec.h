// The codec pipeline: a zlib layer inside an AES layer, each behind a LayerHeader, and the
// cutting of a body into length-prefixed pieces and their joining.
#pragma once

#include "netlib/core/aes_cipher.h"
#include "netlib/core/byte_buffer.h"
#include "netlib/core/codec_flags.h"
#include "netlib/core/wire_format.h"
#include "platform/compat/wintypes.h"
#include "netlib/core/zlib_codec.h"

class CPacketCodec {
 public:
  // The key is not owned; the modes are 0 or the layer's bit (CODEC_AES, CODEC_ZLIB).
  CPacketCodec(const BYTE* key, int keyBits, int encryptionMode, int compressionMode);
  virtual ~CPacketCodec() = default;

  // In place. CODEC_ENCODE: zlib layer, then AES layer; CODEC_DECODE: AES layer, then zlib
  // layer. Decoding follows what each LayerHeader says, never this codec's modes.
  virtual BOOL Transform(CByteBuffer& buffer, int direction);
  virtual BOOL SetParams(const BYTE* key, int keyBits, int encryptionMode, int compressionMode);
  virtual BOOL ZlibLayer(CByteBuffer& buffer, int flags);
  virtual BOOL AesLayer(CByteBuffer& buffer, int flags);
  // The largest inner length a received zlib layer may announce; above it the layer fails
  // before anything is inflated.
  void SetInflateLimit(DWORD bytes) { m_inflateLimit = bytes; }

 private:
  const BYTE* m_key;
  int m_keyBits;
  int m_encryptionMode;
  int m_compressionMode;
  CZlibCodec m_zlib;
  CAesCodec m_aes;
  DWORD m_inflateLimit = kDefaultMessageLimit;
};

// Moves the input into [u32 n][n bytes] pieces of at most `limit` bytes (at most 4,000); the
// input is left empty. The number of pieces.
int SplitPieces(CByteBuffer& input, CByteBuffer& output, int limit);
// Joins [u32 n][n bytes] pieces into output. 0 (and a log line) for a length above the limit,
// a negative one or one that runs past the input; else the number of pieces. Up to 4 trailing
// bytes that cannot hold a length are ignored.
int JoinPieces(const BYTE* input, DWORD size, CByteBuffer& output, int limit);
