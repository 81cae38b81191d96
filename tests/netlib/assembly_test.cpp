/*
 * Feeds hand-made pieces to the two assemblers that join a message from its pieces, one for
 * replies and one for messages from the server, and checks the step returned for each piece. The
 * reply assembler must first be told which request is awaited, and an error ends that wait. The
 * message assembler takes up whatever id arrives at index 1 and ignores pieces that do not fit. At
 * kComplete the joined bytes are read from the assembler's buffer, behind the routing.
 */
#include "netlib/core/net_message.h"
#include "netlib/core/piece_assembly.h"
#include "netlib/core/wire_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Indexes start at 1, so the first piece of a message carries 'b'.
struct Piece {
  DWORD requestId, index;
  bool last;
};

// An item whose one data byte names the piece: 'a' + index.
std::vector<BYTE> MakeItem(const Piece& p, DWORD kind, PieceHeader& header) {
  header = {};
  header.kind = kind;
  header.requestId = p.requestId;
  header.pieceIndex = p.index;
  header.lastPiece = p.last;
  BYTE data = static_cast<BYTE>('a' + p.index);
  CByteBuffer b;
  BuildItem(header, &data, 1, true, b);
  // Copied, because the buffer b ends with this function.
  return std::vector<BYTE>(b.GetPtr(), b.GetPtr() + b.GetSize());
}

// The data bytes of the pieces in a reassembly buffer, after the routing.
std::string Pieces(const CByteBuffer& buffer) {
  std::string s;
  // Each piece lies as a 4-byte little-endian length and its data, so a piece of one byte moves
  // the offset by 5. The loop needs at least one byte behind the length field.
  for (DWORD offset = NetRouting::kSize; offset + 4 < buffer.GetSize();) {
    DWORD n = LoadLe32(buffer.GetPtr(offset));
    s.append(reinterpret_cast<const char*>(buffer.GetPtr(offset + 4)), n);
    offset += 4 + n;
  }
  return s;
}

using Step = PieceStep;
// steps holds one answer for each piece and is read with the same index, so both lists must have
// the same length.
struct Case {
  const char* name;
  DWORD awaited;  // replies: the request whose reply is expected
  std::vector<Piece> pieces;
  std::vector<Step> steps;
  std::string delivered;  // the pieces of the completed message, "" when none
  DWORD limit = kDefaultMessageLimit;  // bytes of piece data; each piece here has one
};
}  // namespace

TEST(Reassembly, Replies) {
  // A repeated piece is harmless, but a gap or a higher id is an error and ends the wait. That is
  // why "higher id" refuses even the awaited request 4 afterwards.
  const Case cases[] = {
      {"in order", 4, {{4, 1, false}, {4, 2, true}}, {Step::kTaken, Step::kComplete}, "bc"},
      {"repeated index 1", 4, {{4, 1, false}, {4, 1, false}, {4, 2, true}}, {Step::kTaken, Step::kIgnored, Step::kComplete}, "bc"},
      {"gap 1, 3", 4, {{4, 1, false}, {4, 3, true}}, {Step::kTaken, Step::kBad}, ""},
      {"lower id is late", 4, {{3, 1, true}, {4, 1, true}}, {Step::kIgnored, Step::kComplete}, "b"},
      {"higher id", 4, {{5, 1, true}, {4, 1, true}}, {Step::kBad, Step::kBad}, ""},
      {"nobody waits", 0, {{1, 1, true}}, {Step::kBad}, ""},
      {"at the limit", 4, {{4, 1, false}, {4, 2, true}}, {Step::kTaken, Step::kComplete}, "bc", 2},
      // Over the limit the reply is dropped once; its later pieces are no new error.
      {"over the limit", 4, {{4, 1, false}, {4, 2, false}, {4, 3, false}, {4, 4, true}},
       {Step::kTaken, Step::kTooLarge, Step::kIgnored, Step::kIgnored}, "", 1},
  };
  for (const Case& c : cases) {
    CReplyAssembly assembly;
    // A total equal to the limit passes. With a limit of 1 the first piece fits, and the second
    // brings the total to 2 and is too large.
    assembly.SetLimit(c.limit);
    // An id of 0 means that no reply is awaited, so any piece is then bad.
    assembly.Expect(c.awaited);
    std::string delivered;
    for (size_t i = 0; i < c.pieces.size(); ++i) {
      PieceHeader h;
      std::vector<BYTE> item = MakeItem(c.pieces[i], PIECE_REPLY, h);
      Step step = assembly.Take(item.data(), h, PieceOrigin{11, 2});
      EXPECT_EQ(step, c.steps[i]) << c.name << " piece " << i;
      if (step == Step::kComplete) delivered = Pieces(assembly.Buffer());
      if (step == Step::kBad || step == Step::kTooLarge) {
        EXPECT_EQ(assembly.AwaitedId(), 0u) << c.name;  // the wait is over
      }
    }
    EXPECT_EQ(delivered, c.delivered) << c.name;
  }
}

TEST(Reassembly, ServerMessages) {
  // A gap here drops the message without an error: after 1 and 3, piece 2 is ignored because
  // nothing is in progress. In "limit counted per message" three bytes arrive under a limit of 2,
  // but only the two of message 9 count for it.
  const Case cases[] = {
      {"in order", 0, {{8, 1, false}, {8, 2, false}, {8, 3, true}}, {Step::kTaken, Step::kTaken, Step::kComplete}, "bcd"},
      {"one piece", 0, {{8, 1, true}}, {Step::kComplete}, "b"},
      {"gap 1, 3 resets", 0, {{8, 1, false}, {8, 3, true}, {8, 2, true}}, {Step::kTaken, Step::kIgnored, Step::kIgnored}, ""},
      {"no first piece", 0, {{8, 2, true}}, {Step::kIgnored}, ""},
      {"other id in progress", 0, {{8, 1, false}, {9, 2, true}}, {Step::kTaken, Step::kIgnored}, ""},
      // A first piece of a new message drops the unfinished one and is kept.
      {"new id at index 1", 0, {{8, 1, false}, {9, 1, false}, {9, 2, true}}, {Step::kTaken, Step::kTaken, Step::kComplete}, "bc"},
      {"over the limit, then a new message", 0,
       {{8, 1, false}, {8, 2, false}, {8, 3, false}, {8, 4, true}, {9, 1, false}, {9, 2, true}},
       {Step::kTaken, Step::kTaken, Step::kTooLarge, Step::kIgnored, Step::kTaken, Step::kComplete}, "bc", 2},
      // A new first piece counts its body from nothing.
      {"limit counted per message", 0, {{8, 1, false}, {9, 1, false}, {9, 2, true}},
       {Step::kTaken, Step::kTaken, Step::kComplete}, "bc", 2},
  };
  for (const Case& c : cases) {
    CRequestAssembly assembly;
    assembly.SetLimit(c.limit);
    std::string delivered;
    DWORD deliveredId = 0;
    for (size_t i = 0; i < c.pieces.size(); ++i) {
      PieceHeader h;
      std::vector<BYTE> item = MakeItem(c.pieces[i], PIECE_MESSAGE, h);
      // Set after the item was built, so the 1 found in the routing below comes from the header
      // and not from the item's bytes.
      h.needReply = 1;
      Step step = assembly.Take(item.data(), h, PieceOrigin{11, 2});
      EXPECT_EQ(step, c.steps[i]) << c.name << " piece " << i;
      if (step == Step::kComplete) {
        delivered = Pieces(assembly.Buffer());
        NetRouting r;
        r.Read(assembly.Buffer().GetPtr());
        EXPECT_EQ(r.socket, 11u);
        EXPECT_EQ(r.connectionId, 2u);
        EXPECT_EQ(r.needReply, 1u);
        deliveredId = r.requestId;
        // The text and the routing have been copied out by now; they must be read before the
        // reset.
        assembly.Reset();
      }
    }
    EXPECT_EQ(delivered, c.delivered) << c.name;
    if (!c.delivered.empty()) {
      // The id is that of the message that was completed: 9 where an unfinished 8 was dropped.
      EXPECT_EQ(deliveredId, c.pieces.back().requestId) << c.name;
    }
  }
}
