/*
 * Walks a message's pieces, numbers each one in a copied header and hands it to a callback, which
 * AppendMessageItems uses to build the stream.
 */
#include "netlib/core/message_items.h"

bool ForEachMessagePiece(const CByteBuffer& pieces, const PieceHeader& header, const ItemSequence& nextSequence,
                         const PieceSink& take) {
  PieceHeader item = header;
  item.pieceIndex = 0;
  DWORD offset = 0, n = 0;
  const BYTE* data = nullptr;
  bool last = false;
  while (NextPiece(pieces, offset, data, n, last)) {
    // The number is drawn before the piece is offered, so a piece that take refuses has still used
    // one up.
    item.sequence = nextSequence();
    ++item.pieceIndex;
    item.lastPiece = last ? 1 : 0;
    if (!take(item, data, n)) return false;
  }
  return true;
}

void AppendMessageItems(const CByteBuffer& pieces, const PieceHeader& header, bool withCrc,
                        const ItemSequence& nextSequence, std::vector<BYTE>& stream) {
  CByteBuffer item;
  ForEachMessagePiece(pieces, header, nextSequence, [&](const PieceHeader& itemHeader, const BYTE* data, DWORD n) {
    BuildItem(itemHeader, data, n, withCrc, item);
    stream.insert(stream.end(), item.GetPtr(), item.GetPtr() + item.GetSize());
    return true;
  });
}
