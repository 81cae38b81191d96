#include "standins/server/outgoing_message.h"

#include "base/little_endian.h"
#include "netlib/core/codec_flags.h"
#include "netlib/core/message_items.h"
#include "netlib/core/net_message.h"
#include "netlib/core/wire_format.h"

namespace {
// Full pieces of one message that never ends: none carries the last-piece flag.
std::vector<OutgoingWrite> UnfinishedPieces(const OutgoingMessage& message, DWORD& sequence) {
  PieceHeader header = {};
  header.kind = message.kind;
  header.requestId = message.requestId;
  std::vector<BYTE> data(kMaxPieceLimit, 0x5A);
  std::vector<OutgoingWrite> writes(1);
  CByteBuffer item;
  for (DWORD i = 1; i <= message.pieceCount; ++i) {
    header.sequence = ++sequence;
    header.pieceIndex = i;
    BuildItem(header, data.data(), static_cast<DWORD>(data.size()), true, item);
    writes[0].bytes.insert(writes[0].bytes.end(), item.GetPtr(), item.GetPtr() + item.GetSize());
  }
  return writes;
}
}  // namespace

std::vector<OutgoingWrite> BuildOutgoing(const OutgoingMessage& message, const BYTE* key, DWORD& sequence) {
  if (message.fault == SendFault::kUnfinished) return UnfinishedPieces(message, sequence);
  CByteBuffer pieces;
  // A zlib bomb: zero bytes compress to a small body that inflates to the whole size.
  const int compression = message.fault == SendFault::kZlibBomb ? CODEC_ZLIB : 0;
  std::vector<BYTE> zeros;
  if (compression) zeros.assign(message.data.size(), 0);
  const std::vector<BYTE>& body = compression ? zeros : message.data;
  if (!EncodeBody(message.code, body.data(), static_cast<DWORD>(body.size()), key, 128, CODEC_AES, compression,
                  kMaxPieceLimit, pieces))
    return {};
  std::vector<BYTE> stream;
  PieceHeader header = {};
  header.kind = message.kind;
  header.requestId = message.requestId;
  AppendMessageItems(pieces, header, true, [&sequence] { return ++sequence; }, stream);
  // An item is its length L and L bytes.
  const size_t firstItemSize = stream.empty() ? 0 : LoadLe32(stream.data()) + size_t{kItemLengthSize};
  CByteBuffer item;

  std::vector<OutgoingWrite> writes(1);
  switch (message.fault) {
    case SendFault::kNone:
    case SendFault::kZlibBomb:
    case SendFault::kUnfinished:
      writes[0].bytes = std::move(stream);
      break;
    case SendFault::kBadCrc:
      stream[kPieceCrcFlagOffset + 4] ^= 0x5A;  // the stored CRC of the first piece
      writes[0].bytes = std::move(stream);
      break;
    case SendFault::kBadLength: {
      // One item just over the largest length, whole and with a right CRC, ahead of the message.
      PieceHeader bad = header;
      bad.sequence = ++sequence;
      bad.pieceIndex = 1;
      bad.lastPiece = 1;
      std::vector<BYTE> filler(kMaxPieceLimit + 1, 0xAB);
      BuildItem(bad, filler.data(), static_cast<DWORD>(filler.size()), true, item);
      writes[0].bytes.assign(item.GetPtr(), item.GetPtr() + item.GetSize());
      writes[0].bytes.insert(writes[0].bytes.end(), stream.begin(), stream.end());
      break;
    }
    case SendFault::kHugeLength: {
      // Announces almost 2 GiB; what follows is the start of the real item.
      std::vector<BYTE> bytes(4);
      StoreLe32(bytes.data(), 0x7FFFFFF0u);
      bytes.insert(bytes.end(), stream.begin() + 4, stream.end());
      writes[0].bytes = std::move(bytes);
      break;
    }
    case SendFault::kByteWise:
      writes.assign(stream.size(), OutgoingWrite{});
      for (size_t i = 0; i < stream.size(); ++i) {
        writes[i].bytes.assign(1, stream[i]);
        if (i > 0) writes[i].delayMs = message.gapMs;
      }
      break;
    case SendFault::kSplit:
    case SendFault::kCloseMid: {
      size_t cut = firstItemSize / 2;
      writes[0].bytes.assign(stream.begin(), stream.begin() + static_cast<long>(cut));
      if (message.fault == SendFault::kCloseMid) {
        writes[0].closeAfter = true;
      } else {
        OutgoingWrite rest;
        rest.delayMs = message.gapMs;
        rest.bytes.assign(stream.begin() + static_cast<long>(cut), stream.end());
        writes.push_back(std::move(rest));
      }
      break;
    }
  }
  return writes;
}
