// How received pieces are taken into the message being reassembled: the server's own messages
// (kind 1) and the reply awaited by a request (kind 2). Plain state machines; the connection
// holds the locks around them and decodes what they complete.
#pragma once

#include "netlib/core/byte_buffer.h"
#include "platform/compat/wintypes.h"
#include "netlib/core/wire_format.h"

enum class PieceStep {
  kIgnored,   // dropped without an error (out of order, repeated, late)
  kTaken,     // appended; more pieces to come
  kComplete,  // appended the last piece: Buffer() holds the message to decode
  kBad,       // a bad piece: the connection reports an error
  kTooLarge,  // the message would pass the limit: dropped, and reported as a bad piece is
};

// Where the pieces come from: written into the routing at the front of a new message.
struct PieceOrigin {
  DWORD socket;
  DWORD connectionId;
};

// On index 1: clears the buffer and writes the routing (socket, request id, need-reply,
// connection id); then appends [u32 n][n bytes] of the item (a checked item: n = L - 56).
void AppendPiece(CByteBuffer& buffer, const BYTE* item, const PieceHeader& header, const PieceOrigin& origin);

class CRequestAssembly {
 public:
  PieceStep Take(const BYTE* item, const PieceHeader& header, const PieceOrigin& origin);
  void Reset();
  // The largest body taken (the sum of the pieces' data lengths); a message that passes it is
  // dropped at that piece, and its later pieces find no message in progress.
  void SetLimit(DWORD bytes) { m_limit = bytes; }
  const CByteBuffer& Buffer() const { return m_buffer; }
  DWORD IncomingId() const { return m_incomingId; }
  DWORD LastIndex() const { return m_lastIndex; }

 private:
  CByteBuffer m_buffer;
  DWORD m_incomingId = 0;  // 0: no message in progress
  DWORD m_lastIndex = 0;
  DWORD m_bodyBytes = 0;
  DWORD m_limit = kDefaultMessageLimit;
};

class CReplyAssembly {
 public:
  // Clears the buffer and awaits the reply to `requestId` (0: none).
  void Expect(DWORD requestId);
  PieceStep Take(const BYTE* item, const PieceHeader& header, const PieceOrigin& origin);
  // As CRequestAssembly's. A reply dropped for its size ends the wait; the rest of its pieces
  // are ignored rather than each reported as a reply nobody waits for.
  void SetLimit(DWORD bytes) { m_limit = bytes; }
  const CByteBuffer& Buffer() const { return m_buffer; }
  DWORD AwaitedId() const { return m_awaitedId; }
  DWORD PiecesTaken() const { return m_count; }

 private:
  CByteBuffer m_buffer;
  DWORD m_awaitedId = 0;
  DWORD m_count = 0;
  DWORD m_bodyBytes = 0;
  DWORD m_droppedId = 0;  // the reply last dropped for its size
  DWORD m_limit = kDefaultMessageLimit;
};
