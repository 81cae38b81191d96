// A message's pieces as the items that carry it on the stream: each piece in order under a copy
// of one header, with its own sequence number, its index from 1 and the last-piece flag on the
// last. Every sender of the tree numbers its items this way.
#pragma once

#include "netlib/core/byte_buffer.h"
#include "netlib/core/wire_format.h"
#include "platform/compat/wintypes.h"

#include <functional>
#include <vector>

// The sequence number of the next item; called once an item, in order.
using ItemSequence = std::function<DWORD()>;
// Takes one piece under its header; false stops the walk.
using PieceSink = std::function<bool(const PieceHeader& header, const BYTE* data, DWORD n)>;

// Walks `pieces` ([u32 n][n bytes]... as EncodeBody or SplitPieces cut them) and hands each
// piece to `take` under a copy of `header` with sequence, pieceIndex and lastPiece set. False
// when `take` stopped it.
bool ForEachMessagePiece(const CByteBuffer& pieces, const PieceHeader& header, const ItemSequence& nextSequence,
                         const PieceSink& take);

// The items of those pieces one after another (with a CRC when withCrc), appended to stream.
void AppendMessageItems(const CByteBuffer& pieces, const PieceHeader& header, bool withCrc,
                        const ItemSequence& nextSequence, std::vector<BYTE>& stream);
