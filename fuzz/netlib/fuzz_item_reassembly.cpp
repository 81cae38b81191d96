// Takes the input as a received stream: frames items, checks them (the CRC check is skipped so
// that the fuzzer reaches what lies behind it), reassembles server messages and replies, and
// decodes every completed body.
#include "netlib/core/net_message.h"
#include "netlib/core/piece_assembly.h"
#include "netlib/core/wire_format.h"

#include <cstddef>
#include <cstdint>

namespace {
const BYTE kFuzzKey[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                           0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};

void Decode(const CByteBuffer& buffer) {
  NetRouting routing;
  NetMessage message = {};
  if (DecodeBody(buffer, routing, message, kFuzzKey, 128, 0, 0, kMaxPieceLimit)) FreeMessageData(&message);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CRequestAssembly requests;
  CReplyAssembly replies;
  replies.Expect(1);
  const ItemCheck check{kMaxPieceLimit, false};
  size_t offset = 0, itemSize = 0;
  while (PeekItem(data + offset, size - offset, itemSize) == ItemFrame::kComplete) {
    const BYTE* item = data + offset;
    offset += itemSize;
    PieceHeader header;
    if (CheckItem(item, itemSize, check, &header) != PieceVerdict::kGood) continue;
    if (header.kind == PIECE_MESSAGE) {
      if (requests.Take(item, header, PieceOrigin{1, 1}) == PieceStep::kComplete) {
        Decode(requests.Buffer());
        requests.Reset();
      }
    } else {
      PieceStep step = replies.Take(item, header, PieceOrigin{1, 1});
      if (step == PieceStep::kComplete) Decode(replies.Buffer());
      if (step == PieceStep::kComplete || step == PieceStep::kBad) replies.Expect(header.requestId + 1);
    }
  }
  return 0;
}
