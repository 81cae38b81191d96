/*
 * Converts between a message record and the bytes of a body, in both directions. On the way in,
 * DecodeBody reads the routing from the front of the buffer, joins the pieces behind it, passes
 * the result through the codec and hands it to ReadMessage, which gives the message its own data
 * block. On the way out, EncodeBody runs the reverse path but writes no routing, so its output
 * begins with the first piece. Data blocks come from malloc and must be released with
 * FreeMessageData.
 */
#include "netlib/core/net_message.h"

#include "netlib/core/packet_codec.h"

#include <cstdlib>
#include <cstring>

void NetRouting::Read(const BYTE* p) {
  // The order of this list is the byte layout: entry i sits at offset 4 * i, so connectionId (i =
  // 3) is read from bytes 12 to 15. Write must list the fields in the same order.
  DWORD* words[] = {&socket, &requestId, &needReply, &connectionId, &reserved16, &reserved20};
  for (int i = 0; i < 6; ++i) *words[i] = LoadLe32(p + 4 * i);
}

void NetRouting::Write(BYTE* p) const {
  const DWORD words[] = {socket, requestId, needReply, connectionId, reserved16, reserved20};
  for (int i = 0; i < 6; ++i) StoreLe32(p + 4 * i, words[i]);
}

void FreeMessageData(NetMessage* message) {
  if (!message) return;
  std::free(message->data);
  message->data = nullptr;
}

// The destination's old data pointer is overwritten, not freed, so release it first. The two must
// be different records, because the destination's pointer is cleared before the source's is read.
// A result of 0 means either an empty message or a failed allocation.
int CopyMessage(NetMessage* destination, const NetMessage* source) {
  *destination = *source;
  destination->data = nullptr;
  if (source->dataLength > 0 && source->data) {
    destination->data = static_cast<BYTE*>(std::malloc(static_cast<size_t>(source->dataLength)));
    if (!destination->data) {
      destination->dataLength = 0;
      return 0;
    }
    std::memcpy(destination->data, source->data, static_cast<size_t>(source->dataLength));
  } else {
    // A positive length with a null pointer also ends here, so in the copy a length above 0 always
    // comes with a block.
    destination->dataLength = 0;
  }
  return destination->dataLength;
}

BOOL ReadMessage(const BYTE* body, DWORD size, NetMessage& message) {
  if (size < static_cast<DWORD>(kMessageHeadSize)) return FALSE;
  NetMessage result = {};
  result.header.Read(body);
  LONG length = LoadLeInt32(body + NetMessageHeader::kSize);
  // The sign is tested before the cast, and size is already known to cover the head, so the
  // subtraction cannot wrap. With 10 bytes after the head, a length of 11 fails, while a length of
  // 4 passes and the other 6 bytes are ignored.
  if (length < 0 || static_cast<DWORD>(length) > size - kMessageHeadSize) return FALSE;
  result.dataLength = length;
  if (length > 0) {
    result.data = static_cast<BYTE*>(std::malloc(static_cast<size_t>(length)));
    if (!result.data) return FALSE;
    std::memcpy(result.data, body + kMessageHeadSize, static_cast<size_t>(length));
  }
  // Assigned only once everything has succeeded, so a failure leaves the caller's record as it
  // was. A data pointer already in that record is overwritten without being freed.
  message = result;
  return TRUE;
}

BOOL DecodeBody(const CByteBuffer& buffer, NetRouting& routing, NetMessage& message, const BYTE* key,
                int keyBits, int encryptionMode, int compressionMode, int pieceLimit, DWORD messageLimit) {
  DWORD size = buffer.GetSize();
  if (size < static_cast<DWORD>(NetRouting::kSize)) return FALSE;
  NetRouting decodedRouting;
  decodedRouting.Read(buffer.GetPtr());
  CByteBuffer body;
  if (!JoinPieces(buffer.GetPtr(NetRouting::kSize), size - NetRouting::kSize, body, pieceLimit)) return FALSE;
  CPacketCodec codec(key, keyBits, encryptionMode, compressionMode);
  codec.SetInflateLimit(messageLimit);
  if (!codec.Transform(body, CODEC_DECODE)) return FALSE;
  if (!ReadMessage(body.GetPtr(), body.GetSize(), message)) return FALSE;
  // Held back until the message has been read, so routing and message change together or not at
  // all.
  routing = decodedRouting;
  return TRUE;
}

BOOL EncodeBody(DWORD code, const void* data, DWORD length, const BYTE* key, int keyBits, int encryptionMode,
                int compressionMode, int pieceLimit, CByteBuffer& pieces) {
  CByteBuffer body;
  BuildMessage(code, data, length, body);
  CPacketCodec codec(key, keyBits, encryptionMode, compressionMode);
  // A failure here returns before pieces is touched, so the caller's buffer keeps its old content.
  if (!codec.Transform(body, CODEC_ENCODE)) return FALSE;
  pieces.Clear();
  SplitPieces(body, pieces, pieceLimit);
  return TRUE;
}
