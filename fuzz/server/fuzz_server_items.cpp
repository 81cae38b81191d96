// Any bytes as what a greeted client sends the stand-in server: items taken apart, messages
// reassembled and decoded. Items whose CRC-present flag is 0 are taken unchecked, so the fuzzer
// reaches the reassembly and the layers behind the item checks.
#include <cstdint>
#include <vector>

#include "netlib/core/net_message.h"
#include "standins/server/item_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const BYTE key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  std::vector<BYTE> in(data, data + size);
  CRequestAssembly requests;
  requests.SetLimit(64 * 1024);
  ItemReaderEvents events;
  events.message = [](const CByteBuffer& assembled) {
    NetRouting routing;
    NetMessage message = {};
    if (DecodeBody(assembled, routing, message, key, 128, 0, 0, kMaxPieceLimit, 64 * 1024)) FreeMessageData(&message);
    return true;
  };
  events.bad = [](const std::string&) {};
  // In two reads, as a stream comes: the first half, then the rest.
  std::vector<BYTE> first(in.begin(), in.begin() + static_cast<long>(in.size() / 2));
  if (TakeClientItems(first, requests, PieceOrigin{3, 1}, events)) {
    first.insert(first.end(), in.begin() + static_cast<long>(in.size() / 2), in.end());
    TakeClientItems(first, requests, PieceOrigin{3, 1}, events);
  }
  return 0;
}
