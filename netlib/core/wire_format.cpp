/*
 * Lays out messages and items as little-endian bytes and checks them on the way back in. BuildItem
 * puts a length and a header before a piece's data and can add a CRC; CheckItem undoes this, and
 * both use ItemCrc so that the two ends agree. PeekItem and CheckItemLength judge the front of a
 * stream from its length field, and NextPiece walks a buffer of length-prefixed pieces. The
 * functions keep no state between calls.
 */
#include "netlib/core/wire_format.h"

#include "netlib/core/crc32.h"

#include <cstring>

namespace wire {
void AppendU32(CByteBuffer& buffer, DWORD v) {
  BYTE bytes[4];
  StoreLe32(bytes, v);
  buffer.Append(bytes, 4);
}
}  // namespace wire


namespace {
template <typename T>
void ReadWords(T& record, const BYTE* p) {
  // Treats the record as an array of DWORDs, so a header may hold only DWORD fields, in wire order
  // and without padding.
  auto* words = reinterpret_cast<DWORD*>(&record);
  for (size_t i = 0; i < sizeof(T) / 4; ++i) words[i] = LoadLe32(p + 4 * i);
}
template <typename T>
void WriteWords(const T& record, BYTE* p) {
  auto* words = reinterpret_cast<const DWORD*>(&record);
  for (size_t i = 0; i < sizeof(T) / 4; ++i) StoreLe32(p + 4 * i, words[i]);
}
}  // namespace

void PieceHeader::Read(const BYTE* p) { ReadWords(*this, p); }
void PieceHeader::Write(BYTE* p) const { WriteWords(*this, p); }
void LayerHeader::Read(const BYTE* p) { ReadWords(*this, p); }
void LayerHeader::Write(BYTE* p) const { WriteWords(*this, p); }
void NetMessageHeader::Read(const BYTE* p) { ReadWords(*this, p); }
void NetMessageHeader::Write(BYTE* p) const { WriteWords(*this, p); }

void BuildMessage(DWORD code, const void* data, DWORD length, CByteBuffer& out) {
  BYTE head[kMessageHeadSize] = {};
  NetMessageHeader header = {};
  header.code = code;
  header.Write(head);
  StoreLe32(head + NetMessageHeader::kSize, length);
  out.Assign(head, sizeof head);
  if (length) out.Append(data, length);
}

// Three updates run as one CRC: bytes 0 to 11, eight zeros standing in for the flag and CRC at 12
// to 19, then the rest from byte 20. The size must be at least 20, or the last length wraps.
DWORD ItemCrc(const BYTE* item, size_t size) {
  static const BYTE kZeros[8] = {};
  const CCrc32 crc32;
  DWORD crc = 0xFFFFFFFFu;
  crc32.Update(item, kPieceCrcFlagOffset, crc);
  crc32.Update(kZeros, 8, crc);
  crc32.Update(item + kPieceCrcFlagOffset + 8, size - kPieceCrcFlagOffset - 8, crc);
  return ~crc;
}

void BuildItem(const PieceHeader& header, const BYTE* data, DWORD n, bool withCrc, CByteBuffer& out) {
  BYTE head[kItemOverhead];
  // L does not count its own 4 bytes: n = 100 gives L = 156 in an item of 160 bytes.
  StoreLe32(head, n + kItemOverhead - kItemLengthSize);
  PieceHeader h = header;
  h.crcPresent = 0;
  h.crc = 0;
  h.Write(head + kItemLengthSize);
  StoreLe32(head + kPieceDataLengthOffset, n);
  out.Assign(head, sizeof head);
  if (n) out.Append(data, n);
  // The CRC comes last because it covers the length, the header and the data.
  if (withCrc) {
    BYTE* item = out.GetPtr();
    DWORD crc = ItemCrc(item, out.GetSize());
    StoreLe32(item + kPieceCrcFlagOffset, 1);
    StoreLe32(item + kPieceCrcFlagOffset + 4, crc);
  }
}

ItemFrame PeekItem(const BYTE* bytes, size_t available, size_t& itemSize) {
  // A bare length field is not judged here, even a bad one; CheckItemLength does judge it at 4
  // bytes.
  if (available <= static_cast<size_t>(kItemLengthSize)) return ItemFrame::kNeedMore;
  LONG length = LoadLeInt32(bytes);
  if (length <= 0) return ItemFrame::kStreamError;
  if (available < static_cast<size_t>(length) + kItemLengthSize) return ItemFrame::kNeedMore;
  itemSize = static_cast<size_t>(length) + kItemLengthSize;
  return ItemFrame::kComplete;
}

ItemLength CheckItemLength(const BYTE* bytes, size_t available, int pieceLimit, size_t& itemSize) {
  if (available < static_cast<size_t>(kItemLengthSize)) return ItemLength::kNeedMore;
  LONG length = LoadLeInt32(bytes);
  if (length <= 0) return ItemLength::kStreamError;
  // Set before the range check, so that a caller can skip an out-of-range item by its size.
  itemSize = static_cast<size_t>(length) + kItemLengthSize;
  // At least one data byte is required, so L runs from 57 up to 4056 with a piece limit of 4000.
  const LONG minLength = kItemOverhead - kItemLengthSize + 1;
  const LONG maxLength = static_cast<LONG>(pieceLimit) + kItemOverhead - kItemLengthSize;
  return length < minLength || length > maxLength ? ItemLength::kOutOfRange : ItemLength::kInRange;
}

PieceVerdict CheckItem(const BYTE* item, size_t size, const ItemCheck& check, PieceHeader* header) {
  if (size < static_cast<size_t>(kItemLengthSize)) return PieceVerdict::kBadLength;
  LONG length = LoadLeInt32(item);
  const LONG minLength = kItemOverhead - kItemLengthSize + 1;
  const LONG maxLength = check.pieceLimit + kItemOverhead - kItemLengthSize;
  // Must come first: the CRC and header reads below rely on the item having at least 61 bytes.
  if (length < minLength || length > maxLength || static_cast<size_t>(length) + kItemLengthSize != size)
    return PieceVerdict::kBadLength;
  if (check.checkCrc && LoadLe32(item + kPieceCrcFlagOffset) != 0 &&
      LoadLe32(item + kPieceCrcFlagOffset + 4) != ItemCrc(item, size))
    return PieceVerdict::kBadCrc;
  PieceHeader h;
  h.Read(item + kItemLengthSize);
  // Filled in before the field checks, so the caller gets the header even with a bad kind, id,
  // index or data length, but not with a bad length or CRC.
  if (header) *header = h;
  if (h.kind != PIECE_MESSAGE && h.kind != PIECE_REPLY) return PieceVerdict::kBadKind;
  // Compared as signed, so ids from 0x80000000 up are refused along with 0.
  if (static_cast<LONG>(h.requestId) <= 0) return PieceVerdict::kBadRequestId;
  if (static_cast<LONG>(h.pieceIndex) <= 0) return PieceVerdict::kBadIndex;
  // Only n = L - 56 describes the bytes that are there; anything else would read past the item.
  if (LoadLe32(item + kPieceDataLengthOffset) != static_cast<DWORD>(length - (kItemOverhead - kItemLengthSize)))
    return PieceVerdict::kBadDataLength;
  return PieceVerdict::kGood;
}

bool NextPiece(const CByteBuffer& pieces, DWORD& offset, const BYTE*& data, DWORD& n, bool& last) {
  DWORD size = pieces.GetSize();
  // Subtracting after the offset check avoids the wrap that offset + 4 could cause. Exactly 4
  // bytes left count as no piece, so an empty piece at the end is not returned.
  if (offset > size || size - offset <= 4) return false;
  n = LoadLe32(pieces.GetPtr(offset));
  if (n > size - offset - 4) return false;
  data = pieces.GetPtr(offset + 4);
  // Moves only on success. With pieces of 3 and 5 bytes in a 16-byte buffer, offset goes 0, 7, 16;
  // 9 bytes remain after the first, none after the second, which is the last.
  offset += 4 + n;
  last = size - offset <= 4;
  return true;
}
