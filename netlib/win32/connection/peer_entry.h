// One peer of a connection (a TCP connection has exactly one): the reply hand-over to the
// sending thread and the reassembly of what the peer sends.
#pragma once

#include "netlib/core/byte_buffer.h"
#include "netlib/win32/system/net_locks.h"
#include "netlib/core/net_message.h"
#include "netlib/core/piece_assembly.h"

#include <windows.h>

struct PeerEntry {
  PeerEntry() = default;
  ~PeerEntry();
  PeerEntry(const PeerEntry&) = delete;
  PeerEntry& operator=(const PeerEntry&) = delete;

  volatile LONG abortCounter = 0;  // above 0: the connection is closing
  HANDLE event = nullptr;          // manual reset: the awaited reply (or the peer's greeting) came
  // The last reply delivered and the request id it answers; guarded by replySlotLock.
  NetMessage replySlot = {};
  DWORD replySlotId = 0;
  CLock replySlotLock;
  // Network thread only.
  CByteBuffer receiveBuffer;   // bytes read but not yet taken apart into items
  DWORD skipBytes = 0;         // rest of an item with a length out of range, dropped as it arrives
  bool streamBroken = false;   // a stream error: nothing behind it is read
  CRequestAssembly requests;   // the peer's own message being reassembled
  // The awaited reply; guarded by replyLock (never held with replySlotLock).
  CLock replyLock;
  CReplyAssembly replies;
  volatile LONG requestCounter = 0;  // last request id drawn
  volatile LONG pieceCounter = 0;    // last piece sequence number drawn
};
