/*
 * Checks the wire format from both ends: whole requests are encoded and compared byte for byte
 * with golden data, then decoded back to the same message. Further tests take the layers apart:
 * the CRC of one item, the verdict on damaged items, the framing of a byte stream, and the
 * splitting and joining of message bodies. An item here is a little-endian length word L, a header
 * and n data bytes, where L is 56 + n and the whole item takes 60 + n bytes. The tests share
 * helpers and constants but no mutable state.
 */
#include "tests/netlib/golden_data.h"
#include "netlib/core/message_items.h"
#include "netlib/core/packet_codec.h"
#include "tests/netlib/protocol_helpers.h"
#include "netlib/core/wire_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
constexpr DWORD kCode = 201001;

// Patches one little-endian word of a built item. The offset counts from the length word at 0, and
// nothing checks it, so the item must hold at least offset + 4 bytes.
void SetWord(std::vector<BYTE>& item, size_t offset, DWORD v) { StoreLe32(item.data() + offset, v); }

// The length is asserted before the data is compared, because the comparison reads d bytes from
// m.data. A failed ASSERT leaves only this helper, so the caller still goes on to free the
// message. With d of 0 the data pointer is not read at all.
void ExpectMessage(const NetMessage& m, size_t d) {
  EXPECT_EQ(m.header.code, kCode);
  ASSERT_EQ(m.dataLength, static_cast<int>(d));
  if (d) {
    EXPECT_EQ(std::vector<BYTE>(m.data, m.data + d), DataBytes(d));
  }
}
}  // namespace

// Whole requests against the bytes that openssl and python made of them.
TEST(WireGolden, RequestsThroughTheAesLayer) {
  struct Case { size_t d, wireSize; };
  // The sizes fit a body of 68 + d bytes, rounded up to a multiple of 16, plus 4, plus 60 for the
  // item. For d = 16 that is 84, rounded to 96, then 100, then 160. For d = 108 the body is 176,
  // already a multiple of 16, and no extra block is added: 176 + 4 + 60 = 240.
  for (Case c : {Case{0, 144}, Case{16, 160}, Case{32, 176}, Case{108, 240}, Case{244, 384}}) {
    std::vector<BYTE> golden = GoldenBytes("aes_request_" + std::to_string(c.d));
    ASSERT_EQ(golden.size(), c.wireSize);
    EXPECT_EQ(EncodeItems(kCode, DataBytes(c.d), kTestKey, CODEC_AES, 0, 1, 1), golden) << c.d;
    NetMessage m = {};
    ASSERT_TRUE(DecodeItems(golden, kTestKey, m)) << c.d;
    ExpectMessage(m, c.d);
    // Each successful decode is released before the next round, since m is a new variable in each
    // pass of the loop.
    FreeMessageData(&m);
  }
}

TEST(WireGolden, BodiesOf4000And4001BytesSplit) {
  struct Case { size_t d; int pieces; };
  // The body is 68 bytes longer than the data, so 3932 gives exactly 4000 bytes and one piece,
  // while 3933 gives 4001 and spills one byte into a second piece.
  for (Case c : {Case{3932, 1}, Case{3933, 2}}) {
    std::vector<BYTE> golden = GoldenBytes("plain_request_" + std::to_string(c.d));
    EXPECT_EQ(EncodeItems(kCode, DataBytes(c.d), kTestKey, 0, 0, 1, 1), golden) << c.d;
    // A full item is 60 + 4000 = 4060 bytes, and the second one, with a single data byte, adds 60
    // + 1 = 61.
    EXPECT_EQ(golden.size(), 4060u + 61u * (c.pieces - 1));
    NetMessage m = {};
    ASSERT_TRUE(DecodeItems(golden, kTestKey, m));
    ExpectMessage(m, c.d);
    FreeMessageData(&m);
  }
}

// The CRC is computed with its own two words, the flag at offset 12 and the value at 16, set to
// zero. The stored value therefore has to be read out before the memset clears bytes 12 to 19.
TEST(WireGolden, CrcCoversTheWholeItemWithTheCrcFieldsZeroed) {
  std::vector<BYTE> item = GoldenBytes("aes_request_16");
  EXPECT_EQ(LoadLe32(item.data() + 8 + 4), 1u);  // flag
  DWORD stored = LoadLe32(item.data() + 12 + 4);
  std::memset(item.data() + 12, 0, 8);
  EXPECT_EQ(ItemCrc(item.data(), item.size()), stored);
}

// Damages one property of an otherwise good item at a time and expects the verdict that names it.
// Offsets used below are 0 for L, 4 for the kind, 12 for the CRC flag, 16 for the CRC, 28 for the
// request id, 32 for the piece index, 56 for n and 60 for the first data byte.
TEST(Items, Verdicts) {
  // A good item of n data bytes, then one change per case.
  auto makeItem = [](DWORD n) {
    PieceHeader h = {};
    h.kind = PIECE_REPLY;
    h.requestId = 3;
    h.pieceIndex = 1;
    h.lastPiece = 1;
    CByteBuffer b;
    std::vector<BYTE> data(n, 0x42);
    // The item is built with its CRC, so any later change to it breaks the CRC unless the case
    // also clears the flag.
    BuildItem(h, data.data(), n, true, b);
    return std::vector<BYTE>(b.GetPtr(), b.GetPtr() + b.GetSize());
  };
  struct Case {
    const char* name;
    DWORD n;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(std::vector<BYTE>&);
    PieceVerdict verdict;
  };
  // Cases that alter a header word also clear the flag at offset 12, so that the CRC can't be what
  // rejects them. The flipped byte keeps the flag: offset 65 is data byte 5 of 10. The length
  // limits are 57 (one data byte) and 4056 (4000 bytes), so an item without data is refused too.
  const Case cases[] = {
      {"L 57", 1, [](std::vector<BYTE>&) {}, PieceVerdict::kGood},
      {"L 4056", 4000, [](std::vector<BYTE>&) {}, PieceVerdict::kGood},
      {"L 4057", 4001, [](std::vector<BYTE>&) {}, PieceVerdict::kBadLength},
      {"L 56", 0, [](std::vector<BYTE>&) {}, PieceVerdict::kBadLength},
      {"L 24", 0, [](std::vector<BYTE>& i) { i.resize(28); SetWord(i, 0, 24); }, PieceVerdict::kBadLength},
      {"L 0x7FFFFFF0", 1, [](std::vector<BYTE>& i) { SetWord(i, 0, 0x7FFFFFF0); }, PieceVerdict::kBadLength},
      {"flipped byte", 10, [](std::vector<BYTE>& i) { i[65] ^= 1; }, PieceVerdict::kBadCrc},
      {"kind 0", 1, [](std::vector<BYTE>& i) { SetWord(i, 4, 0); SetWord(i, 8 + 4, 0); }, PieceVerdict::kBadKind},
      {"kind 3", 1, [](std::vector<BYTE>& i) { SetWord(i, 4, 3); SetWord(i, 8 + 4, 0); }, PieceVerdict::kBadKind},
      {"request id 0", 1, [](std::vector<BYTE>& i) { SetWord(i, 28, 0); SetWord(i, 12, 0); }, PieceVerdict::kBadRequestId},
      {"request id negative", 1, [](std::vector<BYTE>& i) { SetWord(i, 28, 0x80000000u); SetWord(i, 12, 0); }, PieceVerdict::kBadRequestId},
      {"piece index 0", 1, [](std::vector<BYTE>& i) { SetWord(i, 32, 0); SetWord(i, 12, 0); }, PieceVerdict::kBadIndex},
      {"no CRC flag, garbage CRC", 5, [](std::vector<BYTE>& i) { SetWord(i, 12, 0); SetWord(i, 16, 0xDEADBEEF); }, PieceVerdict::kGood},
      {"n is not L - 56", 5, [](std::vector<BYTE>& i) { SetWord(i, 56, 6); SetWord(i, 12, 0); }, PieceVerdict::kBadDataLength},
      {"n negative", 5, [](std::vector<BYTE>& i) { SetWord(i, 56, 0xFFFFFFFFu); SetWord(i, 12, 0); }, PieceVerdict::kBadDataLength},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> item = makeItem(c.n);
    c.change(item);
    EXPECT_EQ(CheckItem(item.data(), item.size(), ItemCheck{}, nullptr), c.verdict) << c.name;
  }
  // The fuzzing switch skips only the CRC.
  std::vector<BYTE> flipped = makeItem(10);
  flipped[65] ^= 1;
  // The same damage gives kBadCrc in the table above, where the default ItemCheck is used.
  EXPECT_EQ(CheckItem(flipped.data(), flipped.size(), ItemCheck{kMaxPieceLimit, false}, nullptr), PieceVerdict::kGood);
}

// L doesn't count its own four bytes, so an item is complete at L + 4 bytes: L = 2 needs 6, and a
// seventh byte belongs to whatever follows. An L of 0x39 with nothing behind it is merely
// unfinished, while 0 or a negative L is an error that more bytes can't mend.
TEST(Items, FramingOfTheStream) {
  struct Case { std::vector<BYTE> bytes; ItemFrame frame; size_t size; };
  const Case cases[] = {
      {{0x39, 0, 0, 0}, ItemFrame::kNeedMore, 0},                 // only the length
      {{0, 0, 0, 0, 9}, ItemFrame::kStreamError, 0},              // L 0
      {{0xFF, 0xFF, 0xFF, 0xFF, 9}, ItemFrame::kStreamError, 0},  // L -1
      {{2, 0, 0, 0, 9}, ItemFrame::kNeedMore, 0},                 // L 2, one of its bytes there
      {{2, 0, 0, 0, 9, 9, 1}, ItemFrame::kComplete, 6},           // bytes behind stay
  };
  for (const Case& c : cases) {
    size_t size = 0;
    EXPECT_EQ(PeekItem(c.bytes.data(), c.bytes.size(), size), c.frame);
    // The size is compared only for a complete item; the table's 0 in the other rows is a filler.
    if (c.frame == ItemFrame::kComplete) {
      EXPECT_EQ(size, c.size);
    }
  }
}

TEST(Pieces, SplitAndJoin) {
  struct Case { DWORD size; int pieces; DWORD lastLength; };
  // An empty body gives no piece at all, not one empty piece. 4001 leaves a last piece of 1 byte,
  // and 8000 divides evenly, so its last piece is full.
  for (Case c : {Case{0, 0, 0}, Case{1, 1, 1}, Case{4000, 1, 4000}, Case{4001, 2, 1}, Case{8000, 2, 4000}}) {
    std::vector<BYTE> body = DataBytes(c.size);
    CByteBuffer in, pieces, joined;
    in.Append(body.data(), c.size);
    EXPECT_EQ(SplitPieces(in, pieces, 4000), c.pieces) << c.size;
    // Splitting uses up its input buffer, which is why the original bytes are kept in body for the
    // comparison at the end.
    EXPECT_EQ(in.GetSize(), 0u);
    DWORD offset = 0, n = 0, lastN = 0;
    const BYTE* data;
    bool last = false;
    int count = 0;
    // NextPiece moves offset forward itself and returns false at the end, so with no pieces the
    // loop body doesn't run.
    while (NextPiece(pieces, offset, data, n, last)) {
      ++count;
      lastN = n;
      EXPECT_EQ(last, count == c.pieces);
    }
    EXPECT_EQ(count, c.pieces);
    if (c.pieces) {
      EXPECT_EQ(lastN, c.lastLength);
    }
    EXPECT_EQ(JoinPieces(pieces.GetPtr(), pieces.GetSize(), joined, 4000), c.pieces);
    EXPECT_EQ(std::vector<BYTE>(joined.GetPtr(), joined.GetPtr() + joined.GetSize()), body);
  }
}

// Each item under a copy of the caller's header: the index counted from 1 whatever the header
// held, the last-piece flag only on the last, the sequence from the caller, the rest kept; a
// sink that says stop ends the walk.
TEST(Pieces, MessageItemsNumbered) {
  std::vector<BYTE> body = DataBytes(8001);
  CByteBuffer in, pieces;
  in.Append(body.data(), static_cast<DWORD>(body.size()));
  // 8001 bytes split into 4000, 4000 and 1.
  ASSERT_EQ(SplitPieces(in, pieces, 4000), 3);
  PieceHeader header = {};
  header.kind = PIECE_REPLY;
  header.requestId = 77;
  header.needReply = 1;
  // Index 9 and a set last-piece flag are deliberately wrong for the first piece, so a walk that
  // merely copied them would be caught.
  header.pieceIndex = 9;
  header.lastPiece = 1;
  DWORD sequence = 40;
  std::vector<PieceHeader> seen;
  EXPECT_TRUE(ForEachMessagePiece(pieces, header, [&] { return sequence++; },
                                  [&](const PieceHeader& h, const BYTE*, DWORD) {
                                    seen.push_back(h);
                                    return true;
                                  }));
  ASSERT_EQ(seen.size(), 3u);
  for (DWORD i = 0; i < 3; ++i) {
    EXPECT_EQ(seen[i].pieceIndex, i + 1);
    EXPECT_EQ(seen[i].lastPiece, i == 2 ? 1u : 0u);
    EXPECT_EQ(seen[i].sequence, 40 + i);
    EXPECT_EQ(seen[i].kind, static_cast<DWORD>(PIECE_REPLY));
    EXPECT_EQ(seen[i].requestId, 77u);
    EXPECT_EQ(seen[i].needReply, 1u);
  }
  int taken = 0;
  // The sink accepts the first piece (1 < 2) and refuses the second, so the walk returns false
  // after two calls and the third piece isn't offered. The same pieces buffer serves all three
  // walks of this test, so a walk must leave it as it was.
  EXPECT_FALSE(ForEachMessagePiece(pieces, header, [] { return DWORD{0}; },
                                   [&](const PieceHeader&, const BYTE*, DWORD) { return ++taken < 2; }));
  EXPECT_EQ(taken, 2);

  // The items one after another read back as the same pieces, each whole and with its CRC.
  std::vector<BYTE> stream;
  AppendMessageItems(pieces, header, true, [] { return DWORD{1}; }, stream);
  size_t offset = 0, size = 0;
  DWORD index = 0;
  while (offset < stream.size()) {
    ASSERT_EQ(PeekItem(stream.data() + offset, stream.size() - offset, size), ItemFrame::kComplete);
    PieceHeader got;
    ASSERT_EQ(CheckItem(stream.data() + offset, size, ItemCheck{}, &got), PieceVerdict::kGood);
    EXPECT_EQ(got.pieceIndex, ++index);
    // PeekItem's size includes the length word, so adding it lands exactly on the next item: 4060,
    // then 8120, then the end at 8181.
    offset += size;
  }
  EXPECT_EQ(index, 3u);
}
