// The heap records that carry a message to its receiver in a window message (wParam the
// routing, lParam the message). Window messages can be posted by any program on the desktop, so
// a receiver never takes a pointer on trust: it takes only a pair that this process issued and
// that nobody has taken or freed yet.
#pragma once

#include "netlib/core/net_message.h"

#include <cstdint>

// New heap copies of the routing and the message; the message's data block moves into the new
// record (message.data is cleared). Both null when memory ran out (the data is freed then).
bool IssueNetBlocks(const NetRouting& routing, NetMessage& message, NetRouting** routingOut,
                    NetMessage** messageOut);
// The issued pair behind the two words of a window message, taken out of the registry: the
// caller now owns it and frees it with FreeNetBlocks. False (and nothing touched) for anything
// else: a forged or stale pointer, a pair mixed from two posts, a pair already taken.
bool TakeNetBlocks(std::uintptr_t routingWord, std::uintptr_t messageWord, NetRouting** routing,
                   NetMessage** message);
// Frees the data block and both records of an issued pair (taken or not); nulls are allowed.
void FreeNetBlocks(NetRouting* routing, NetMessage* message);

// Pairs issued and freed since the process started: the difference is what is still alive.
struct NetBlockCounts {
  std::uint64_t issued;
  std::uint64_t freed;
};
NetBlockCounts GetNetBlockCounts();
