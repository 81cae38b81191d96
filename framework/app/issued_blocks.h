// Heap blocks that the client hands from one of its threads to another through the words of a
// window or thread message (wait texts, skin paths). Any program on the desktop can post such a
// message with any words, so a receiver takes only a block that this process issued and that
// nobody has taken yet; anything else is refused and never touched.
#pragma once

#include <cstddef>
#include <cstdint>

// A new heap copy of the text, NUL-terminated, in a block of at least minSize bytes (zeroed
// behind the text); null when memory ran out.
char* IssueText(const char* text, std::size_t minSize = 0);
// The issued block behind a message word, taken out of the registry: the caller owns it and
// frees it with FreeTakenBlock. Null for anything else (a forged or stale word, a block already
// taken). *size gets the block's size.
void* TakeIssuedBlock(std::uintptr_t word, std::size_t* size = nullptr);
void FreeTakenBlock(void* block);
// The size of the issued block behind the word, left in the registry (0 for anything else): for
// a block lent to a sent message, which its sender frees once the send has returned.
std::size_t IssuedBlockSize(std::uintptr_t word);
// Takes and frees in one step: for a block whose message could not be posted, or that is
// dropped unread. False when the word named no issued block.
bool DiscardIssuedBlock(std::uintptr_t word);

// Blocks issued and freed since the process started: the difference is what is still alive.
struct IssuedBlockCounts {
  std::uint64_t issued;
  std::uint64_t freed;
};
IssuedBlockCounts GetIssuedBlockCounts();
