// The bytes the stand-in server writes for one reply or notification: layered like every
// message of the game connection, cut into CRC-checked pieces, and bent by a fault switch.
#pragma once

#include "standins/server/server_script.h"
#include "platform/compat/wintypes.h"

#include <vector>

struct OutgoingWrite {
  int delayMs = 0;  // after the write before it
  std::vector<BYTE> bytes;
  bool closeAfter = false;
  bool resetAfter = false;  // with closeAfter: an RST instead of a FIN
};

struct OutgoingMessage {
  DWORD kind = 1;  // PIECE_MESSAGE for a notification, PIECE_REPLY for a reply
  DWORD requestId = 0;
  DWORD code = 0;
  std::vector<BYTE> data;
  SendFault fault = SendFault::kNone;
  int gapMs = 300;
  DWORD pieceCount = 1;  // kUnfinished
};

// sequence is the connection's piece counter (the last number drawn), advanced per piece.
// Empty when the message cannot be encoded.
std::vector<OutgoingWrite> BuildOutgoing(const OutgoingMessage& message, const BYTE* key, DWORD& sequence);
