/*
 * Feeds the packet codec and the piece and message readers with bodies that are either encoded
 * here, put together by hand or read from the golden data, and compares the results byte for byte.
 * Message makes a head with known data after it, Layer puts a header with freely chosen fields
 * before a payload, and Plain is the honest mode-0 form of Layer. Nesting them gives a body that
 * is right except for one field. The outer header belongs to the AES layer and the inner one to
 * the zlib layer. Log writer, clock and allocation limit outlive a test, so tests that set them
 * also put them back.
 */
#include "netlib/core/test_seams.h"
#include "tests/netlib/golden_data.h"
#include "netlib/core/net_message.h"
#include "netlib/core/packet_codec.h"
#include "tests/netlib/protocol_helpers.h"
#include "netlib/core/text_log.h"
#include "netlib/core/wire_format.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {
std::vector<BYTE> Bytes(const CByteBuffer& b) { return std::vector<BYTE>(b.GetPtr(), b.GetPtr() + b.GetSize()); }
CByteBuffer Buffer(const std::vector<BYTE>& v) {
  CByteBuffer b;
  b.Append(v.data(), static_cast<DWORD>(v.size()));
  return b;
}
// The result is the 28-byte head plus d bytes of data, so Message(16) is 44 bytes long and
// Message(0) is a bare head.
std::vector<BYTE> Message(size_t d) {
  CByteBuffer b;
  std::vector<BYTE> data = DataBytes(d);
  BuildMessage(201001, data.data(), static_cast<DWORD>(d), b);
  return Bytes(b);
}
// The payload length is passed apart from the payload, so that a test can write a header that
// disagrees with the bytes after it.
std::vector<BYTE> Layer(DWORD mode, DWORD inner, const std::vector<BYTE>& payload, DWORD payloadLength) {
  std::vector<BYTE> out(LayerHeader::kSize);
  LayerHeader{mode, inner, 0, 0, payloadLength}.Write(out.data());
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}
std::vector<BYTE> Plain(const std::vector<BYTE>& inner) {
  return Layer(0, static_cast<DWORD>(inner.size()), inner, static_cast<DWORD>(inner.size()));
}

// CaptureLine adds one entry for each write of the log, so the size of this list is the number of
// lines logged. Tests clear it before the step they check.
std::vector<std::string> g_logged;
void CaptureLine(const char*, const char* bytes, size_t length) { g_logged.emplace_back(bytes, length); }
}  // namespace

TEST(PacketCodec, EncodeLayouts) {
  // The sizes in and out count whole bodies, head included. The 28-byte case becomes 48 with the
  // zlib header, is padded to 64 and ends at 84 with the AES header. Both AES cases start from
  // whole blocks, 48 and 64, and still grow by 16.
  struct Case { int aes, zlib; size_t in, out; };
  // 44-byte message: both off gives two headers; AES over 64 bytes gives 20 + 80.
  for (Case c : {Case{0, 0, 44, 84}, Case{CODEC_AES, 0, 44, 100}, Case{CODEC_AES, 0, 28, 84}}) {
    std::vector<BYTE> original = Message(c.in - kMessageHeadSize);
    CByteBuffer b = Buffer(original);
    CPacketCodec codec(kTestKey, 128, c.aes, c.zlib);
    ASSERT_TRUE(codec.Transform(b, CODEC_ENCODE));
    EXPECT_EQ(b.GetSize(), c.out) << c.in;
    ASSERT_TRUE(codec.Transform(b, CODEC_DECODE));
    EXPECT_EQ(Bytes(b), original);
  }
  CByteBuffer b = Buffer(Message(4));
  CPacketCodec codec(kTestKey, 128, CODEC_AES, 0);
  // Exactly one direction has to be given: both at once are refused, and so is a layer called with
  // no direction, where CODEC_AES alone doesn't count as one.
  EXPECT_FALSE(codec.Transform(b, CODEC_ENCODE | CODEC_DECODE));
  EXPECT_FALSE(codec.ZlibLayer(b, 0));
  EXPECT_FALSE(codec.AesLayer(b, CODEC_AES));
}

// The 64 bytes are already whole AES blocks, yet the payload grows to 80. The header keeps the
// true length in innerLength, and decoding must cut back to it, or 16 bytes of padding would stay
// at the end.
TEST(PacketCodec, AesInnerLength64KeepsOnly64) {
  std::vector<BYTE> inner = DataBytes(64);
  CByteBuffer b = Buffer(inner);
  CPacketCodec codec(kTestKey, 128, CODEC_AES, 0);
  ASSERT_TRUE(codec.AesLayer(b, CODEC_ENCODE));
  LayerHeader h;
  h.Read(b.GetPtr());
  EXPECT_EQ(h.mode, DWORD(CODEC_AES));
  EXPECT_EQ(h.innerLength, 64u);
  EXPECT_EQ(h.payloadLength, 80u);
  ASSERT_TRUE(codec.AesLayer(b, CODEC_DECODE));
  EXPECT_EQ(Bytes(b), inner);
}

// Received bodies that must fail, or pass, whatever this side's own modes are.
TEST(PacketCodec, DecodeFollowsTheHeadersAndRefusesBadOnes) {
  const std::vector<BYTE> msg = Message(10);
  const DWORD inner = static_cast<DWORD>(msg.size());
  // Three whole AES blocks, so the cases with a bad mode can't be failing because of a broken
  // block count.
  std::vector<BYTE> aesPayload(48, 0);
  struct Case { const char* name; std::vector<BYTE> body; bool ok; };
  // A layer in mode 0 passes with a wrong payload length, such as 999 before 38 bytes, while a
  // layer with its mode bit set must have the right one. Each layer accepts only its own bit: the
  // AES bit in the zlib header fails, and so does the zlib bit in the AES header.
  const Case cases[] = {
      {"both plain", Plain(Plain(msg)), true},
      {"plain zlib header with a wrong payload length", Plain(Layer(0, inner, msg, 999)), true},
      {"plain aes header with a wrong payload length", Layer(0, 0, Plain(msg), 5), true},
      {"zlib bit with a wrong payload length", Plain(Layer(CODEC_ZLIB, inner, msg, 999)), false},
      {"aes mode 0x101", Layer(0x101, 40, aesPayload, 48), false},
      {"aes mode 0x400", Layer(CODEC_ZLIB, 40, aesPayload, 48), false},
      {"aes mode 0x500", Layer(CODEC_AES | CODEC_ZLIB, 40, aesPayload, 48), false},
      {"zlib mode 0x401", Plain(Layer(0x401, inner, msg, inner)), false},
      {"zlib mode 0x100", Plain(Layer(CODEC_AES, inner, msg, inner)), false},
      {"aes payload not whole blocks", Layer(CODEC_AES, 10, std::vector<BYTE>(40), 40), false},
      {"aes payload shorter than the header says", Layer(CODEC_AES, 10, aesPayload, 64), false},
      {"aes inner length above the payload", Layer(CODEC_AES, 49, aesPayload, 48), false},
      {"aes empty payload", Layer(CODEC_AES, 0, {}, 0), false},
      {"shorter than a layer header", std::vector<BYTE>(19), false},
      {"inner layer missing", Plain({1, 2, 3}), false},
  };
  for (const Case& c : cases) {
    // Every body is decoded by a codec with no modes and by one with both bits in each mode
    // argument. The verdict must be the same, since the modes of the receiving side only matter
    // for encoding.
    for (int ownModes : {0, CODEC_AES | CODEC_ZLIB}) {
      CByteBuffer b = Buffer(c.body);
      CPacketCodec codec(kTestKey, 128, ownModes, ownModes);
      EXPECT_EQ(codec.Transform(b, CODEC_DECODE) != 0, c.ok) << c.name;
    }
  }
}

TEST(ZlibLayer, RoundTripsAcrossChunkSizes) {
  // A fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(7);
  // Sizes just below, at and just above 32768 would show a byte lost or doubled where one chunk
  // ends and the next begins.
  for (size_t size : {1u, 32767u, 32768u, 32769u, 4u * 1024 * 1024}) {
    std::vector<BYTE> data(size);
    // In each run of 251 bytes the first 120 follow a short pattern and the other 131 are random,
    // so the stream holds both parts that compress well and parts that hardly compress.
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<BYTE>(i % 251 < 120 ? i % 13 : random());
    CByteBuffer b = Buffer(data);
    CPacketCodec codec(kTestKey, 128, CODEC_AES, CODEC_ZLIB);
    codec.SetInflateLimit(static_cast<DWORD>(size));  // a limit equal to the body lets it through
    ASSERT_TRUE(codec.Transform(b, CODEC_ENCODE));
    LayerHeader aes;
    aes.Read(b.GetPtr());
    EXPECT_EQ(aes.mode, DWORD(CODEC_AES));
    ASSERT_TRUE(codec.Transform(b, CODEC_DECODE)) << size;
    EXPECT_TRUE(Bytes(b) == data) << size;
  }
}

TEST(ZlibLayer, GoldenStreams) {
  // A sync-flushed stream as ours makes it, and a finished stream of a standard peer whose last
  // inflate call ends the stream: every byte of both must come back.
  std::vector<BYTE> msg = Message(244);
  CByteBuffer b = Buffer(msg);
  CPacketCodec codec(kTestKey, 128, CODEC_AES, CODEC_ZLIB);
  ASSERT_TRUE(codec.Transform(b, CODEC_ENCODE));
  // The comparison is exact, so a change of compression settings or flush mode fails here even
  // when the round trip still works.
  EXPECT_EQ(Bytes(b), GoldenBytes("zlib_sync_244"));
  ASSERT_TRUE(codec.Transform(b, CODEC_DECODE));
  EXPECT_EQ(Bytes(b), msg);

  // The same codec object is used again after a full round trip, so nothing left over from the
  // earlier streams may affect this one.
  CByteBuffer finished = Buffer(GoldenBytes("zlib_finished_40000"));
  ASSERT_TRUE(codec.Transform(finished, CODEC_DECODE));
  EXPECT_EQ(Bytes(finished), Message(40000));
}

TEST(ZlibLayer, InflatedLengthMustEqualTheInnerLength) {
  std::vector<BYTE> msg = Message(300);
  std::vector<BYTE> stream;
  ASSERT_TRUE(CompressBuffer(msg.data(), msg.size(), stream));
  const DWORD n = static_cast<DWORD>(stream.size());
  std::vector<BYTE> withTrailer = stream;
  withTrailer.push_back(0);
  // The message is 328 bytes long, so the announced lengths are 328, 329 and 327. The payload
  // length in the header is the true one in each case, which leaves the inner length or the stream
  // itself as the only cause of a failure.
  struct Case { DWORD inner; std::vector<BYTE> payload; bool ok; };
  const Case cases[] = {
      {static_cast<DWORD>(msg.size()), stream, true},
      {static_cast<DWORD>(msg.size()) + 1, stream, false},  // announced more than it holds
      {static_cast<DWORD>(msg.size()) - 1, stream, false},  // holds more than announced
      {static_cast<DWORD>(msg.size()), std::vector<BYTE>(stream.begin(), stream.begin() + n / 2), false},
      {static_cast<DWORD>(msg.size()), {0xFF, 0xFF, 0xFF, 0xFF}, false},
  };
  for (const Case& c : cases) {
    CByteBuffer b = Buffer(Plain(Layer(CODEC_ZLIB, c.inner, c.payload, static_cast<DWORD>(c.payload.size()))));
    CPacketCodec codec(kTestKey, 128, 0, 0);
    EXPECT_EQ(codec.Transform(b, CODEC_DECODE) != 0, c.ok) << c.inner << " " << c.payload.size();
  }
}

// A small stream that inflates to far more than it announces, or that announces more than the
// limit, fails without the memory of what it would become.
TEST(ZlibLayer, InflationStaysWithinTheLimit) {
  // 16 MiB of zeros shrink to less than 64 KiB, which the ASSERT_LT below makes sure of; without
  // that ratio the capacity check would prove little.
  std::vector<BYTE> zeros(16u << 20);
  std::vector<BYTE> bomb;
  ASSERT_TRUE(CompressBuffer(zeros.data(), zeros.size(), bomb));
  ASSERT_LT(bomb.size(), 64u * 1024);
  struct Case { const char* name; DWORD announced; DWORD limit; bool ok; };
  // Both checks are needed: the announced length is held against the limit, and the inflated bytes
  // against the announced length. The second case passes the first check with 1000 and must stop
  // at the second.
  const Case cases[] = {
      {"announces the whole body, over the limit", 16u << 20, kDefaultMessageLimit, false},
      {"announces little, inflates to much more", 1000, kDefaultMessageLimit, false},
      {"announces the limit, inflates to more", kDefaultMessageLimit, kDefaultMessageLimit, false},
      {"within a raised limit", 16u << 20, 16u << 20, true},
  };
  for (const Case& c : cases) {
    CByteBuffer b = Buffer(Plain(Layer(CODEC_ZLIB, c.announced, bomb, static_cast<DWORD>(bomb.size()))));
    CPacketCodec codec(kTestKey, 128, 0, 0);
    codec.SetInflateLimit(c.limit);
    EXPECT_EQ(codec.Transform(b, CODEC_DECODE) != 0, c.ok) << c.name;
    if (!c.ok) {
      // With a stream under 64 KiB this bound is below 132 KiB, far from the 16 MiB the body would
      // take.
      EXPECT_LE(b.GetCapacity(), 2 * bomb.size() + 4096) << c.name;
    }
  }
}

// Without a key (a body that comes before the connection's key is set) the AES layer fails in
// both directions; it never reads through a null key.
TEST(AesLayer, FailsWithoutAKey) {
  CByteBuffer out = Buffer(Message(16));
  CPacketCodec noKey(nullptr, 128, CODEC_AES, 0);
  EXPECT_FALSE(noKey.Transform(out, CODEC_ENCODE));

  // This body is properly encrypted, so the missing key is the only reason left for the decoding
  // to fail.
  CByteBuffer in = Buffer(Message(16));
  CPacketCodec keyed(kTestKey, 128, CODEC_AES, 0);
  ASSERT_TRUE(keyed.Transform(in, CODEC_ENCODE));
  EXPECT_FALSE(noKey.Transform(in, CODEC_DECODE));
  size_t n = 0;
  BYTE block[32];
  EXPECT_FALSE(CAesCodec().Transform(nullptr, 128, block, 16, block, n, CODEC_AES | CODEC_DECODE));
}

// SplitPieces and JoinPieces fill their output in one block, and an allocation that fails
// while joining is logged and fails the join instead of leaving it as an exception.
TEST(JoinPieces, AllocationFailureIsCaughtAndLogged) {
  std::vector<BYTE> body(400000, 0x33);
  CByteBuffer input = Buffer(body), pieces;
  // 400000 bytes cut at 4000 give 100 pieces, each with a 4-byte length before it: 400400 bytes,
  // which rounds up to 392 units of 1024, or 401408.
  EXPECT_EQ(SplitPieces(input, pieces, 4000), 100);
  EXPECT_EQ(pieces.GetCapacity(), (400000u + 400 + 1023) / 1024 * 1024) << "reserved once, at the final size";
  CByteBuffer joined;
  EXPECT_EQ(JoinPieces(pieces.GetPtr(), pieces.GetSize(), joined, 4000), 100);
  EXPECT_EQ(Bytes(joined), body);

  g_logged.clear();
  SetLogClock([] { return LogTime{2013, 3, 5, 1, 2, 3}; });
  SetLogFileWriter(CaptureLine);
  // The joined body needs 400000 bytes, well over this limit, so the allocation in JoinPieces
  // fails.
  SetByteBufferAllocationLimit(64 * 1024);
  CByteBuffer starved;
  EXPECT_EQ(JoinPieces(pieces.GetPtr(), pieces.GetSize(), starved, 4000), 0);
  // Everything is put back before the ASSERT_EQ, which leaves the test at once when it fails and
  // would pass the limit on to later tests.
  SetByteBufferAllocationLimit(0);
  SetLogFileWriter(nullptr);
  SetLogClock(nullptr);
  ASSERT_EQ(g_logged.size(), 1u);
  EXPECT_EQ(g_logged[0], "2013/03/05  01:02:03  packet decompose error! len = 0\r\n");
}

TEST(JoinPieces, RefusesLengthsThatDoNotFit) {
  g_logged.clear();
  SetLogClock([] { return LogTime{2013, 3, 5, 1, 2, 3}; });
  SetLogFileWriter(CaptureLine);
  struct Case { std::vector<BYTE> input; int result; const char* log; };
  // All 4001 announced bytes are present, so only the limit of 4000 can refuse this piece.
  std::vector<BYTE> tooLong(4 + 4001, 1);
  StoreLe32(tooLong.data(), 4001);
  // The result is the number of pieces joined, or 0 on failure. Lengths are read as signed
  // little-endian, so FE FF FF FF is -2. Four bytes or fewer at the end are not taken as a piece,
  // which is why {1, 2, 3, 4} gives 0 without a log line.
  const Case cases[] = {
      {tooLong, 0, "packet length error! len = 4001"},
      {{0xFE, 0xFF, 0xFF, 0xFF, 1}, 0, "packet decompose error! len = -2"},
      {{9, 0, 0, 0, 1, 2}, 0, "packet decompose error! len = 9"},
      {{2, 0, 0, 0, 1, 2, 7, 7, 7}, 1, nullptr},  // up to 4 trailing bytes are ignored
      {{1, 2, 3, 4}, 0, nullptr},
  };
  for (const Case& c : cases) {
    g_logged.clear();
    CByteBuffer out;
    EXPECT_EQ(JoinPieces(c.input.data(), static_cast<DWORD>(c.input.size()), out, 4000), c.result);
    if (c.log) {
      ASSERT_EQ(g_logged.size(), 1u);
      EXPECT_EQ(g_logged[0], std::string("2013/03/05  01:02:03  ") + c.log + "\r\n");
    } else {
      EXPECT_TRUE(g_logged.empty());
    }
  }
  SetLogFileWriter(nullptr);
  SetLogClock(nullptr);
}

TEST(DecodeBody, MessageHeadAndDataLength) {
  // Lays out what DecodeBody expects: the routing, a 4-byte body length, then the message under
  // two plain headers. The 9 in the routing is the request id that must come back.
  auto decode = [](const std::vector<BYTE>& message, NetMessage& m) {
    CByteBuffer buffer;
    BYTE routing[NetRouting::kSize];
    NetRouting{5, 9, 1, 3, 0, 0}.Write(routing);
    buffer.Append(routing, sizeof routing);
    std::vector<BYTE> body = Plain(Plain(message));
    wire::AppendU32(buffer, static_cast<DWORD>(body.size()));
    buffer.Append(body.data(), static_cast<DWORD>(body.size()));
    NetRouting r = {};
    BOOL ok = DecodeBody(buffer, r, m, kTestKey, 128, 0, 0, 4000);
    if (ok) {
      EXPECT_EQ(r.requestId, 9u);
    }
    return ok != 0;
  };
  std::vector<BYTE> good = Message(3), negative = Message(3), beyond = Message(3);
  // The data length is the last field of the head, at offset 24. Here it reads as -1, and in the
  // next line as 4 although only 3 bytes follow.
  StoreLe32(negative.data() + 24, 0xFFFFFFFFu);
  StoreLe32(beyond.data() + 24, 4);
  struct Case { const char* name; std::vector<BYTE> message; bool ok; };
  const Case cases[] = {
      {"good", good, true},
      {"empty data", Message(0), true},
      {"shorter than the 28-byte head", std::vector<BYTE>(27), false},
      {"negative data length", negative, false},
      {"data length beyond what follows", beyond, false},
  };
  for (const Case& c : cases) {
    NetMessage m = {};
    EXPECT_EQ(decode(c.message, m), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(m.header.code, 201001u);
      EXPECT_EQ(m.dataLength, static_cast<int>(c.message.size() - 28));
      EXPECT_EQ(m.data == nullptr, m.dataLength == 0);
    }
    // Copying and freeing also run after a refused message, so a failed decode must leave m in a
    // state that both can handle. The copy has a data block of its own, which is why both are
    // freed.
    NetMessage copy = {};
    CopyMessage(&copy, &m);
    if (m.dataLength) {
      EXPECT_NE(copy.data, m.data);
    }
    FreeMessageData(&copy);
    FreeMessageData(&m);
    EXPECT_EQ(m.data, nullptr);
  }
  FreeMessageData(nullptr);
}
