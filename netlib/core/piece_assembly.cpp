#include "netlib/core/piece_assembly.h"

#include "netlib/core/net_message.h"

void AppendPiece(CByteBuffer& buffer, const BYTE* item, const PieceHeader& header, const PieceOrigin& origin) {
  if (header.pieceIndex == 1) {
    buffer.Clear();
    BYTE routing[NetRouting::kSize];
    NetRouting r = {origin.socket, header.requestId, header.needReply, origin.connectionId, 0, 0};
    r.Write(routing);
    buffer.Append(routing, sizeof routing);
  }
  DWORD n = LoadLe32(item + kPieceDataLengthOffset);
  buffer.Append(item + kPieceDataLengthOffset, 4 + n);
}

namespace {
DWORD PieceDataLength(const BYTE* item) { return LoadLe32(item + kPieceDataLengthOffset); }

// Whether one more piece keeps the body within the limit (counted without overflow).
bool FitsLimit(DWORD bodyBytes, const BYTE* item, DWORD limit) {
  DWORD n = PieceDataLength(item);
  return bodyBytes <= limit && n <= limit - bodyBytes;
}
}  // namespace

void CRequestAssembly::Reset() {
  m_incomingId = 0;
  m_lastIndex = 0;
  m_bodyBytes = 0;
  m_buffer.Clear();
}

PieceStep CRequestAssembly::Take(const BYTE* item, const PieceHeader& header, const PieceOrigin& origin) {
  if (header.pieceIndex == 1) {
    // A first piece always starts a message. One still in progress cannot be finished any more
    // (its next piece would have come first): it is dropped rather than the new one.
    m_incomingId = header.requestId;
  } else if (m_incomingId == 0) {
    return PieceStep::kIgnored;
  } else if (header.requestId != m_incomingId || header.pieceIndex != m_lastIndex + 1) {
    Reset();
    return PieceStep::kIgnored;
  }
  if (header.pieceIndex == 1) m_bodyBytes = 0;
  if (!FitsLimit(m_bodyBytes, item, m_limit)) {
    Reset();
    return PieceStep::kTooLarge;
  }
  m_bodyBytes += PieceDataLength(item);
  m_lastIndex = header.pieceIndex;
  AppendPiece(m_buffer, item, header, origin);
  return header.lastPiece ? PieceStep::kComplete : PieceStep::kTaken;
}

void CReplyAssembly::Expect(DWORD requestId) {
  m_buffer.Clear();
  m_awaitedId = requestId;
  m_count = 0;
  m_bodyBytes = 0;
}

PieceStep CReplyAssembly::Take(const BYTE* item, const PieceHeader& header, const PieceOrigin& origin) {
  if (m_droppedId != 0 && header.requestId == m_droppedId) return PieceStep::kIgnored;
  if (m_awaitedId == 0) return PieceStep::kBad;  // a reply nobody waits for
  if (header.requestId < m_awaitedId) return PieceStep::kIgnored;  // late reply to an earlier request
  if (header.requestId > m_awaitedId) {
    Expect(0);
    return PieceStep::kBad;
  }
  if (header.pieceIndex < m_count + 1) return PieceStep::kIgnored;  // a repeated piece
  if (header.pieceIndex > m_count + 1) {
    Expect(0);
    return PieceStep::kBad;
  }
  if (!FitsLimit(m_bodyBytes, item, m_limit)) {
    m_droppedId = m_awaitedId;
    Expect(0);
    return PieceStep::kTooLarge;
  }
  m_bodyBytes += PieceDataLength(item);
  ++m_count;
  AppendPiece(m_buffer, item, header, origin);
  return header.lastPiece ? PieceStep::kComplete : PieceStep::kTaken;
}
