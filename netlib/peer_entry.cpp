#include "peer_entry.h"

PeerEntry::~PeerEntry() {
  if (event) CloseHandle(event);
  FreeMessageData(&replySlot);
}
