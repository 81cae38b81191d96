// Takes the input as a joined message body and decodes it through both layers and the message
// header with the test key, as the receiving side does with whatever the server sends.
#include "netlib/core/net_message.h"
#include "netlib/core/packet_codec.h"

#include <cstddef>
#include <cstdint>

namespace {
const BYTE kFuzzKey[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                           0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 20) return 0;
  CByteBuffer body;
  body.Append(data, static_cast<DWORD>(size));
  CPacketCodec codec(kFuzzKey, 128, 0, 0);
  if (codec.Transform(body, CODEC_DECODE)) {
    NetMessage message = {};
    if (ReadMessage(body.GetPtr(), body.GetSize(), message)) FreeMessageData(&message);
  }
  return 0;
}
