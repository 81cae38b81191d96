// The records a decoded message travels in, and the decoding of a reassembled body.
#pragma once

#include "netlib/core/byte_buffer.h"
#include "platform/compat/wintypes.h"
#include "netlib/core/wire_format.h"

// Codes of the library's own events.
enum NetEventCode : DWORD { NETMSG_CLOSED = 1, NETMSG_ERROR = 2 };

// Where a message came from; also the first 24 bytes (little-endian) of a reassembly buffer.
struct NetRouting {
  DWORD socket;
  DWORD requestId;     // as it came on the wire; 0 in the library's own events
  DWORD needReply;
  DWORD connectionId;  // lets a receiver drop messages of a connection since closed
  DWORD reserved16;
  DWORD reserved20;

  static constexpr int kSize = 24;
  void Read(const BYTE* p);
  void Write(BYTE* p) const;
};
static_assert(sizeof(NetRouting) == NetRouting::kSize);
static_assert(offsetof(NetRouting, requestId) == 4 && offsetof(NetRouting, needReply) == 8 &&
              offsetof(NetRouting, connectionId) == 12);

struct NetMessage {
  NetMessageHeader header;
  int dataLength;  // 0 or more
  BYTE* data;      // heap block of dataLength bytes (FreeMessageData), or null
};

// Frees the data block and clears the pointer; a null record is allowed.
void FreeMessageData(NetMessage* message);
// Copies the record and gives the copy a data block of its own (null for length 0). The length.
int CopyMessage(NetMessage* destination, const NetMessage* source);

// Turns a reassembly buffer ([NetRouting][u32 n][n bytes]...) into a routing and a message
// whose data block belongs to the caller. Decodes the layers as their headers say, with the
// key; the modes play no part. A zlib layer that announces more than messageLimit bytes fails.
// On failure nothing is allocated and the result is 0.
BOOL DecodeBody(const CByteBuffer& buffer, NetRouting& routing, NetMessage& message, const BYTE* key,
                int keyBits, int encryptionMode, int compressionMode, int pieceLimit,
                DWORD messageLimit = kDefaultMessageLimit);
// The other direction: lays out [NetMessageHeader][u32 d][d bytes], passes it through the
// layers with the modes and cuts it into [u32 n][n bytes] pieces of at most pieceLimit bytes.
BOOL EncodeBody(DWORD code, const void* data, DWORD length, const BYTE* key, int keyBits, int encryptionMode,
                int compressionMode, int pieceLimit, CByteBuffer& pieces);
// Reads [NetMessageHeader][i32 d][d bytes] from a decoded body; d must be 0 or more and no
// more than what follows.
BOOL ReadMessage(const BYTE* body, DWORD size, NetMessage& message);
