/*
 * Wraps a body in two layers and cuts it into pieces, and undoes both. When encoding, each layer
 * changes the buffer in place and puts its own header in front, so the AES header ends up
 * outermost and covers the zlib header too. When decoding, each layer strips its header and obeys
 * the mode found there. SplitPieces and JoinPieces work outside the layers: pieces are cut after
 * encoding and joined before decoding.
 */
#include "netlib/core/packet_codec.h"

#include "netlib/core/text_log.h"
#include "netlib/core/wire_format.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace {
// The header records two sizes: innerLength is the size before the layer did its work,
// payloadLength the number of bytes that follow the header. They are equal for a layer that is
// off. Call it once the payload length is known.
void PrefixHeader(CByteBuffer& buffer, DWORD mode, DWORD innerLength, DWORD payloadLength) {
  BYTE bytes[LayerHeader::kSize];
  LayerHeader header = {mode, innerLength, 0, 0, payloadLength};
  header.Write(bytes);
  buffer.Prepend(bytes, sizeof bytes);
}

// Takes the header off the front; false when the buffer cannot hold one.
bool TakeHeader(CByteBuffer& buffer, LayerHeader& header) {
  if (buffer.GetSize() < static_cast<DWORD>(LayerHeader::kSize)) return false;
  header.Read(buffer.GetPtr());
  buffer.Discard(LayerHeader::kSize);
  return true;
}

// Drops the mode bits that callers mix into the flags. With both direction bits set, or neither,
// the result matches neither direction and the layers return FALSE.
int Direction(int flags) { return flags & (CODEC_ENCODE | CODEC_DECODE); }
}  // namespace

CPacketCodec::CPacketCodec(const BYTE* key, int keyBits, int encryptionMode, int compressionMode) {
  // A virtual call made from a constructor runs this class's own SetParams, even when a derived
  // class overrides it.
  SetParams(key, keyBits, encryptionMode, compressionMode);
}

BOOL CPacketCodec::SetParams(const BYTE* key, int keyBits, int encryptionMode, int compressionMode) {
  // Only the pointer is kept, so the key bytes must stay valid for as long as the codec uses them.
  m_key = key;
  m_keyBits = keyBits;
  m_encryptionMode = encryptionMode & CODEC_AES;
  m_compressionMode = compressionMode & CODEC_ZLIB;
  return TRUE;
}

BOOL CPacketCodec::Transform(CByteBuffer& buffer, int direction) {
  // The second layer runs only if the first succeeded. After a failure the buffer may already be
  // changed, for instance with a header taken off, so the caller must discard it.
  if (direction == CODEC_ENCODE) return ZlibLayer(buffer, CODEC_ENCODE) && AesLayer(buffer, CODEC_ENCODE);
  if (direction == CODEC_DECODE) return AesLayer(buffer, CODEC_DECODE) && ZlibLayer(buffer, CODEC_DECODE);
  return FALSE;
}

BOOL CPacketCodec::ZlibLayer(CByteBuffer& buffer, int flags) {
  int direction = Direction(flags);
  if (direction == CODEC_ENCODE) {
    // Taken before Assign replaces the content, because the header has to carry the uncompressed
    // size.
    DWORD size = buffer.GetSize();
    std::vector<BYTE> compressed;
    if (m_compressionMode &&
        m_zlib.Transform(buffer.GetPtr(), size, compressed, m_compressionMode | CODEC_ENCODE)) {
      buffer.Assign(compressed.data(), static_cast<DWORD>(compressed.size()));
      PrefixHeader(buffer, m_compressionMode, size, static_cast<DWORD>(compressed.size()));
    } else {
      PrefixHeader(buffer, 0, size, size);  // off, or nothing came out: send it plain
    }
    return TRUE;
  }
  if (direction != CODEC_DECODE) return FALSE;
  LayerHeader header;
  if (!TakeHeader(buffer, header)) return FALSE;
  if (header.mode == 0) return TRUE;  // taken before any length check
  // The payload must fill the rest of the buffer exactly; a cut-off body or extra bytes at the end
  // fail.
  if (header.mode != CODEC_ZLIB || buffer.GetSize() != header.payloadLength) return FALSE;
  if (header.innerLength > m_inflateLimit) {
    LogPrintf("inflated body over the limit dropped: %lu bytes", static_cast<unsigned long>(header.innerLength));
    return FALSE;
  }
  std::vector<BYTE> inflated;
  if (!m_zlib.Transform(buffer.GetPtr(), buffer.GetSize(), inflated, CODEC_ZLIB | CODEC_DECODE, header.innerLength))
    return FALSE;
  buffer.Assign(inflated.data(), static_cast<DWORD>(inflated.size()));
  return TRUE;
}

BOOL CPacketCodec::AesLayer(CByteBuffer& buffer, int flags) {
  int direction = Direction(flags);
  if (direction == CODEC_ENCODE) {
    DWORD size = buffer.GetSize();
    if (!m_encryptionMode) {
      PrefixHeader(buffer, 0, size, size);
      return TRUE;
    }
    if (!m_key) return FALSE;  // no key set yet: nothing can be enciphered
    size_t payload = 0;
    // Called without an output to learn the payload length, which the header and the resize need
    // before anything is enciphered.
    m_aes.Transform(m_key, m_keyBits, buffer.GetPtr(), size, nullptr, payload, m_encryptionMode | CODEC_ENCODE);
    // Enciphered in place behind the header: ECB reads each block before it writes it.
    PrefixHeader(buffer, static_cast<DWORD>(m_encryptionMode), size, static_cast<DWORD>(payload));
    // Makes room for the payload, which can be longer than the plain text. The pointers are
    // fetched after this, so they refer to the buffer at its final size.
    buffer.Resize(LayerHeader::kSize + static_cast<DWORD>(payload));
    return m_aes.Transform(m_key, m_keyBits, buffer.GetPtr(LayerHeader::kSize), size,
                           buffer.GetPtr(LayerHeader::kSize), payload, m_encryptionMode | CODEC_ENCODE);
  }
  if (direction != CODEC_DECODE) return FALSE;
  LayerHeader header;
  if (!TakeHeader(buffer, header)) return FALSE;
  if (header.mode == 0) return TRUE;
  DWORD rest = buffer.GetSize();
  // Together these tests keep the in-place work within whole blocks and make sure that the final
  // resize can only shorten the buffer.
  if (header.mode != CODEC_AES || rest != header.payloadLength || rest < header.innerLength ||
      rest % CAesCipher::kBlockSize != 0 || rest == 0)
    return FALSE;
  if (!m_key) {
    LogPrintf("enciphered body dropped: no key set");
    return FALSE;
  }
  size_t outLength = 0;
  if (!m_aes.Transform(m_key, m_keyBits, buffer.GetPtr(), rest, nullptr, outLength, CODEC_AES | CODEC_DECODE))
    return FALSE;
  // In place: the payload is whole blocks, and ECB reads each block before it writes it.
  if (!m_aes.Transform(m_key, m_keyBits, buffer.GetPtr(), rest, buffer.GetPtr(), outLength, CODEC_AES | CODEC_DECODE))
    return FALSE;
  // Cuts off what was added to fill the last block: with a payload of 32 bytes and an innerLength
  // of 20, the first 20 remain.
  buffer.Resize(header.innerLength);
  return TRUE;
}

int SplitPieces(CByteBuffer& input, CByteBuffer& output, int limit) {
  // The lower bound of 1 keeps the division below from dividing by zero and lets the loop advance.
  limit = std::clamp(limit, 1, kMaxPieceLimit);
  DWORD size = input.GetSize();
  // Rounds up: 10 bytes with a limit of 4 give (10 + 3) / 4 = 3 pieces of 4, 4 and 2 bytes, and 10
  // + 12 = 22 bytes are reserved. An empty input gives no pieces and an empty output.
  DWORD pieces = (size + static_cast<DWORD>(limit) - 1) / static_cast<DWORD>(limit);
  output.Clear();
  output.Reserve(size + 4 * pieces);  // the final size: one block, filled once
  int count = 0;
  for (DWORD offset = 0; offset < size; ++count) {
    DWORD n = std::min<DWORD>(static_cast<DWORD>(limit), size - offset);
    wire::AppendU32(output, n);
    output.Append(input.GetPtr(offset), n);
    offset += n;
  }
  input.Clear();
  return count;
}

// On a failure, output may still hold the pieces joined so far, so go by the result and not by the
// buffer. Input too short to hold a piece also gives 0, which DecodeBody treats as a failure.
int JoinPieces(const BYTE* input, DWORD size, CByteBuffer& output, int limit) {
  LONG n = 0;
  try {
    output.Clear();
    output.Reserve(size);  // the pieces' data are fewer bytes than their input
    int count = 0;
    // offset never passes size, because each length is checked against the rest before it is
    // added; the unsigned subtraction therefore cannot wrap.
    for (DWORD offset = 0; size - offset > 4;) {
      n = LoadLeInt32(input + offset);
      if (n > limit) {
        LogPrintf("packet length error! len = %ld", static_cast<long>(n));
        return 0;
      }
      offset += 4;
      // A negative length passes the limit test above and is caught here, before the cast could
      // turn it into a huge count.
      if (n < 0 || static_cast<DWORD>(n) > size - offset) {
        LogPrintf("packet decompose error! len = %ld", static_cast<long>(n));
        return 0;
      }
      output.Append(input + offset, static_cast<DWORD>(n));
      offset += static_cast<DWORD>(n);
      ++count;
    }
    return count;
  } catch (const std::exception&) {
    // Out of memory (or any other failure) while joining: the message is dropped, never the
    // thread that reads the stream.
    LogPrintf("packet decompose error! len = %ld", static_cast<long>(n));
    return 0;
  }
}
