/*
 * Frees a peer's event and leftover reply data.
 */
#include "netlib/win32/connection/peer_entry.h"

// Takes no lock: other threads must be done.
PeerEntry::~PeerEntry() {
  if (event) CloseHandle(event);
  FreeMessageData(&replySlot);
}
