/*
 * Destroying a peer record closes its event and frees its reply data.
 */
#include "netlib/peer_entry.h"

PeerEntry::~PeerEntry() {
  if (event) CloseHandle(event);
  FreeMessageData(&replySlot);
}
