/*
 * Turns a message into a wire stream and back with the library's own steps. Encoding builds the
 * message, applies the layers, cuts the result into pieces and frames each as an item. Decoding
 * checks item after item, collects them in an assembly and decodes the body once that is complete.
 */
#include "tests/netlib/protocol_helpers.h"

#include "netlib/core/message_items.h"
#include "netlib/core/packet_codec.h"
#include "netlib/core/piece_assembly.h"

std::vector<BYTE> DataBytes(size_t n) {
  std::vector<BYTE> data(n);
  // The values start 3, 10, 17 and repeat only after 256 bytes, so shifted or swapped pieces show
  // up in a comparison.
  for (size_t i = 0; i < n; ++i) data[i] = static_cast<BYTE>((i * 7 + 3) & 0xFF);
  return data;
}

std::vector<BYTE> EncodeItems(DWORD code, const std::vector<BYTE>& data, const BYTE* key, int encryptionMode,
                              int compressionMode, DWORD requestId, DWORD firstSequence, int limit) {
  CByteBuffer body, pieces;
  BuildMessage(code, data.data(), static_cast<DWORD>(data.size()), body);
  CPacketCodec codec(key, 128, encryptionMode, compressionMode);
  if (!codec.Transform(body, CODEC_ENCODE)) return {};
  SplitPieces(body, pieces, limit);
  std::vector<BYTE> stream;
  PieceHeader header = {};
  header.kind = PIECE_MESSAGE;
  header.requestId = requestId;
  header.needReply = 1;
  DWORD sequence = firstSequence;
  // Each call hands out the next number, beginning with firstSequence itself.
  AppendMessageItems(pieces, header, true, [&sequence] { return sequence++; }, stream);
  return stream;
}

bool DecodeItems(const std::vector<BYTE>& stream, const BYTE* key, NetMessage& message) {
  CRequestAssembly assembly;
  size_t offset = 0, size = 0;
  while (PeekItem(stream.data() + offset, stream.size() - offset, size) == ItemFrame::kComplete) {
    PieceHeader header;
    if (CheckItem(stream.data() + offset, size, ItemCheck{}, &header) != PieceVerdict::kGood) return false;
    PieceStep step = assembly.Take(stream.data() + offset, header, PieceOrigin{7, 1});
    // Moves on before the step is judged, so that the final comparison counts the last item too.
    offset += size;
    if (step == PieceStep::kComplete) {
      NetRouting routing;
      // The modes can be 0 because decoding follows the headers. Bytes left after the completed
      // message make the result false.
      return DecodeBody(assembly.Buffer(), routing, message, key, 128, 0, 0, kMaxPieceLimit) && offset == stream.size();
    }
  }
  return false;
}
