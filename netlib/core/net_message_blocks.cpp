/*
 * Keeps a process-wide registry of the routing and message pairs handed out as raw addresses. A
 * pair is entered by IssueNetBlocks, claimed at most once by TakeNetBlocks and removed by
 * FreeNetBlocks, which accepts it in either state. One mutex guards the map and the counters, so
 * these steps may run on different threads.
 */
#include "netlib/core/net_message_blocks.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_map>

namespace {
enum class BlockState { kIssued, kTaken };
struct Registry {
  std::mutex lock;
  // Routing block address → its message block and whether a receiver has taken the pair.
  std::unordered_map<std::uintptr_t, std::pair<std::uintptr_t, BlockState>> pairs;
  NetBlockCounts counts{};
};
Registry& TheRegistry() {
  // Built on the first call; the language makes that initialization safe when several threads
  // arrive together.
  static Registry registry;
  return registry;
}
}  // namespace

bool IssueNetBlocks(const NetRouting& routing, NetMessage& message, NetRouting** routingOut,
                    NetMessage** messageOut) {
  *routingOut = nullptr;
  *messageOut = nullptr;
  auto* r = new (std::nothrow) NetRouting(routing);
  auto* m = new (std::nothrow) NetMessage(message);
  message.data = nullptr;
  if (!r || !m) {
    if (m) FreeMessageData(m);
    else std::free(message.data);
    delete r;
    delete m;
    return false;
  }
  Registry& registry = TheRegistry();
  try {
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.pairs[reinterpret_cast<std::uintptr_t>(r)] = {reinterpret_cast<std::uintptr_t>(m), BlockState::kIssued};
    // Counted after the insertion, so an insertion that throws leaves the counter unchanged.
    ++registry.counts.issued;
  } catch (const std::bad_alloc&) {
    // The pair never reached the map, so the blocks are released directly; FreeNetBlocks would not
    // find them and would free nothing.
    FreeMessageData(m);
    delete r;
    delete m;
    return false;
  }
  *routingOut = r;
  *messageOut = m;
  return true;
}

bool TakeNetBlocks(std::uintptr_t routingWord, std::uintptr_t messageWord, NetRouting** routing,
                   NetMessage** message) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto it = registry.pairs.find(routingWord);
  // The words are compared as plain numbers and not dereferenced. With pairs (A, a) and (B, b)
  // issued, the words A and b fail on the second test.
  if (it == registry.pairs.end() || it->second.first != messageWord || it->second.second != BlockState::kIssued)
    return false;
  // The entry stays in the map: a second message with the same words now fails, yet FreeNetBlocks
  // can still find the pair.
  it->second.second = BlockState::kTaken;
  *routing = reinterpret_cast<NetRouting*>(routingWord);
  *message = reinterpret_cast<NetMessage*>(messageWord);
  return true;
}

void FreeNetBlocks(NetRouting* routing, NetMessage* message) {
  Registry& registry = TheRegistry();
  {
    std::lock_guard<std::mutex> guard(registry.lock);
    auto it = registry.pairs.find(reinterpret_cast<std::uintptr_t>(routing));
    // Only what was issued is freed: a stray pointer must not reach the heap.
    if (!routing || it == registry.pairs.end() || it->second.first != reinterpret_cast<std::uintptr_t>(message))
      return;
    // Erased before the records are deleted. Once deleted, an address may be reused by a new pair,
    // and a late erase would then remove the new pair's entry. It also turns a second call with
    // the same pointers into a no-op.
    registry.pairs.erase(it);
    ++registry.counts.freed;
  }
  FreeMessageData(message);
  delete routing;
  delete message;
}

NetBlockCounts GetNetBlockCounts() {
  Registry& registry = TheRegistry();
  // Both counters are copied under one lock, so their difference is consistent: 3 issued and 2
  // freed means one pair is alive.
  std::lock_guard<std::mutex> guard(registry.lock);
  return registry.counts;
}
