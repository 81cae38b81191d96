/*
 * Keeps a locked, process-wide table of heap text blocks, keyed by address. IssueText enters a
 * block, TakeIssuedBlock removes it and hands it to the caller, and FreeTakenBlock releases and
 * counts it. A word is only compared with the keys, and becomes a pointer again only once it has
 * been found.
 */
#include "framework/app/issued_blocks.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

namespace {
struct Registry {
  std::mutex lock;
  std::unordered_map<std::uintptr_t, std::size_t> blocks;  // address → size, while issued
  IssuedBlockCounts counts{};
};
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}
}  // namespace

char* IssueText(const char* text, std::size_t minSize) {
  if (!text) text = "";
  const std::size_t length = std::strlen(text);
  const std::size_t size = length + 1 > minSize ? length + 1 : minSize;
  auto* block = static_cast<char*>(std::calloc(size, 1));
  if (!block) return nullptr;
  // The NUL isn't copied because calloc has already zeroed the rest: "abc" with minSize 0 gets 4
  // bytes, the last one 0.
  std::memcpy(block, text, length);
  Registry& registry = TheRegistry();
  try {
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.blocks[reinterpret_cast<std::uintptr_t>(block)] = size;
    // Counted after the insertion, so one that throws leaves the count alone.
    ++registry.counts.issued;
  } catch (const std::bad_alloc&) {
    std::free(block);
    return nullptr;
  }
  return block;
}

void* TakeIssuedBlock(std::uintptr_t word, std::size_t* size) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto it = registry.blocks.find(word);
  if (it == registry.blocks.end()) return nullptr;
  if (size) *size = it->second;
  // Found and erased under one lock, so of two threads holding the same word only one gets the
  // block.
  registry.blocks.erase(it);
  return reinterpret_cast<void*>(word);
}

std::size_t IssuedBlockSize(std::uintptr_t word) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto it = registry.blocks.find(word);
  // An issued block has at least 1 byte, so 0 can only mean that the word wasn't found.
  return it == registry.blocks.end() ? 0 : it->second;
}

void FreeTakenBlock(void* block) {
  if (!block) return;
  std::free(block);
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  ++registry.counts.freed;
}

bool DiscardIssuedBlock(std::uintptr_t word) {
  void* block = TakeIssuedBlock(word);
  FreeTakenBlock(block);
  return block != nullptr;
}

IssuedBlockCounts GetIssuedBlockCounts() {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  return registry.counts;
}
