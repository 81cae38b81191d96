// How the stand-in server takes a client's stream apart after the greeting: whole items from the
// front of what came in, checked as the client checks them, and reassembled into messages.
#pragma once

#include "netlib/core/piece_assembly.h"
#include "platform/compat/wintypes.h"

#include <functional>
#include <string>
#include <vector>

struct ItemReaderEvents {
  // A whole message; false stops the reading (the client was closed meanwhile).
  std::function<bool(const CByteBuffer& assembled)> message;
  // A piece dropped for a reason ("item-length" ends the stream, everything else does not).
  std::function<void(const std::string& reason)> bad;
};

// Takes every whole item from the front of `in` and erases it. False when the stream cannot be
// followed any more (an item length out of range); what is left then is of no use.
bool TakeClientItems(std::vector<BYTE>& in, CRequestAssembly& requests, const PieceOrigin& origin,
                     const ItemReaderEvents& events);
