// Every byte that crosses the game server connection: the item around a piece, the piece
// header with its CRC-32, the codec layer header and the message header. All integers on the
// wire are little-endian; the structs are the fields in memory, read and written explicitly.
#pragma once

#include "base/little_endian.h"
#include "netlib/core/byte_buffer.h"
#include "platform/compat/wintypes.h"

#include <cstddef>
#include <cstdint>

namespace wire {
void AppendU32(CByteBuffer& buffer, DWORD v);
}  // namespace wire

// Piece kinds.
enum PieceKind : DWORD { PIECE_MESSAGE = 1, PIECE_REPLY = 2 };

// The largest piece data length a connection may use.
constexpr int kMaxPieceLimit = 4000;

// The largest message body (the pieces' data joined) that is reassembled, and the largest body
// that a zlib layer may inflate to, unless a connection sets another. Far above the largest
// message of the protocol (a few kilobytes): a peer must not make a 32-bit client hold gigabytes.
constexpr DWORD kDefaultMessageLimit = 1u << 20;

struct PieceHeader {
  DWORD kind;          // PIECE_MESSAGE (a request or a notification) or PIECE_REPLY
  DWORD sequence;      // the sender's piece counter; never checked
  DWORD crcPresent;    // 1 when crc holds the item's CRC-32
  DWORD crc;
  DWORD reserved16;
  DWORD reserved20;
  DWORD requestId;     // > 0; a reply carries the id of its request
  DWORD pieceIndex;    // from 1
  DWORD lastPiece;     // 1 on the last piece of the message
  DWORD reserved36;
  DWORD needReply;     // 1 when the sender waits for a reply
  DWORD reserved44;
  DWORD reserved48;

  static constexpr int kSize = 52;
  void Read(const BYTE* p);
  void Write(BYTE* p) const;
};
static_assert(sizeof(PieceHeader) == PieceHeader::kSize);
static_assert(offsetof(PieceHeader, kind) == 0 && offsetof(PieceHeader, sequence) == 4 &&
              offsetof(PieceHeader, crcPresent) == 8 && offsetof(PieceHeader, crc) == 12 &&
              offsetof(PieceHeader, reserved16) == 16 && offsetof(PieceHeader, reserved20) == 20 &&
              offsetof(PieceHeader, requestId) == 24 && offsetof(PieceHeader, pieceIndex) == 28 &&
              offsetof(PieceHeader, lastPiece) == 32 && offsetof(PieceHeader, reserved36) == 36 &&
              offsetof(PieceHeader, needReply) == 40 && offsetof(PieceHeader, reserved44) == 44 &&
              offsetof(PieceHeader, reserved48) == 48);

struct LayerHeader {
  DWORD mode;           // 0, CODEC_AES in the AES layer or CODEC_ZLIB in the zlib layer
  DWORD innerLength;    // length of the bytes inside the layer
  DWORD reserved8;
  DWORD reserved12;
  DWORD payloadLength;  // length of the payload that follows the header

  static constexpr int kSize = 20;
  void Read(const BYTE* p);
  void Write(BYTE* p) const;
};
static_assert(sizeof(LayerHeader) == LayerHeader::kSize);
static_assert(offsetof(LayerHeader, mode) == 0 && offsetof(LayerHeader, innerLength) == 4 &&
              offsetof(LayerHeader, reserved8) == 8 && offsetof(LayerHeader, reserved12) == 12 &&
              offsetof(LayerHeader, payloadLength) == 16);

struct NetMessageHeader {
  DWORD reserved0;
  DWORD code;  // request code going out; reply or notification code coming in
  DWORD reserved8[4];

  static constexpr int kSize = 24;
  void Read(const BYTE* p);
  void Write(BYTE* p) const;
};
static_assert(sizeof(NetMessageHeader) == NetMessageHeader::kSize);
static_assert(offsetof(NetMessageHeader, reserved0) == 0 && offsetof(NetMessageHeader, code) == 4 &&
              offsetof(NetMessageHeader, reserved8) == 8);

// An item: [u32 L = 56 + n][PieceHeader][u32 n][n bytes].
constexpr int kItemLengthSize = 4;
constexpr int kItemOverhead = kItemLengthSize + PieceHeader::kSize + 4;  // 60 bytes before the data
constexpr int kPieceDataLengthOffset = kItemLengthSize + PieceHeader::kSize;
constexpr int kPieceCrcFlagOffset = kItemLengthSize + offsetof(PieceHeader, crcPresent);
// A message: [NetMessageHeader][u32 d][d bytes].
constexpr int kMessageHeadSize = NetMessageHeader::kSize + 4;

// Lays out a message: the header (code at offset 4, everything else 0), d and the data.
void BuildMessage(DWORD code, const void* data, DWORD length, CByteBuffer& out);

// Writes one item into out (replacing its contents). With a CRC the header's CRC fields are set
// from the CRC-32 of the whole item taken while they were 0.
void BuildItem(const PieceHeader& header, const BYTE* data, DWORD n, bool withCrc, CByteBuffer& out);

// The CRC-32 of an item of `size` bytes (L + 4) as if its CRC-present flag and CRC were 0.
DWORD ItemCrc(const BYTE* item, size_t size);

// What the front of a receive buffer holds.
enum class ItemFrame { kNeedMore, kStreamError, kComplete };
// kComplete sets itemSize to L + 4; a signed L of 0 or less is a stream error.
ItemFrame PeekItem(const BYTE* bytes, size_t available, size_t& itemSize);

// The item length judged as soon as its 4 bytes are in, before any of the item is buffered: a
// peer that announces gigabytes must not make the reader wait for them.
enum class ItemLength { kNeedMore, kStreamError, kOutOfRange, kInRange };
// kInRange and kOutOfRange set itemSize to L + 4 (computed without overflow).
ItemLength CheckItemLength(const BYTE* bytes, size_t available, int pieceLimit, size_t& itemSize);

enum class PieceVerdict { kGood, kBadLength, kBadCrc, kBadKind, kBadRequestId, kBadIndex, kBadDataLength };
struct ItemCheck {
  int pieceLimit = kMaxPieceLimit;
  bool checkCrc = true;  // false only for fuzzing, to reach what lies behind the CRC
};
// Checks one whole item of `size` bytes (L + 4): its length against the limit, the CRC when the
// flag is set, the kind, request id and index, and n = L - 56. The header is read into *header.
PieceVerdict CheckItem(const BYTE* item, size_t size, const ItemCheck& check, PieceHeader* header);

// Walks a buffer of [u32 n][n bytes] pieces as they are sent: from `offset`, the next piece's
// data, its length and whether it is the last one (4 bytes or fewer remain behind it). False
// when no piece remains or a length runs past the buffer.
bool NextPiece(const CByteBuffer& pieces, DWORD& offset, const BYTE*& data, DWORD& n, bool& last);
