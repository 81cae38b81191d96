/*
 * Checks two gates for values that come from outside. The first takes a routing and message pair
 * back from two plain integers, and only if both were issued together and not yet taken. The
 * second judges a length prefix before the rest of the item has arrived.
 */
#include "netlib/core/net_message_blocks.h"
#include "netlib/core/wire_format.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

TEST(NetBlocks, OnlyALivePairIssuedHereIsTakenAndOnlyOnce) {
  // The counters cover the whole process, so only the differences from this point on are compared.
  NetBlockCounts before = GetNetBlockCounts();
  NetRouting routing = {7, 3, 0, 5, 0, 0};
  NetMessage message = {};
  message.header.code = 400001;
  message.dataLength = 3;
  message.data = static_cast<BYTE*>(std::malloc(3));
  std::memcpy(message.data, "abc", 3);
  NetRouting* r = nullptr;
  NetMessage* m = nullptr;
  ASSERT_TRUE(IssueNetBlocks(routing, message, &r, &m));
  EXPECT_EQ(message.data, nullptr) << "the data block moved into the issued record";
  NetRouting* other = nullptr;
  NetMessage* otherMessage = nullptr;
  NetMessage empty = {};
  // A second live pair, needed to show that two valid addresses from different pairs are refused
  // together.
  ASSERT_TRUE(IssueNetBlocks(routing, empty, &other, &otherMessage));

  auto word = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p); };
  NetRouting* takenRouting = nullptr;
  NetMessage* takenMessage = nullptr;
  NetRouting forged = {};
  EXPECT_FALSE(TakeNetBlocks(word(&forged), word(m), &takenRouting, &takenMessage));
  EXPECT_FALSE(TakeNetBlocks(word(r), word(otherMessage), &takenRouting, &takenMessage)) << "mixed from two posts";
  ASSERT_TRUE(TakeNetBlocks(word(r), word(m), &takenRouting, &takenMessage));
  EXPECT_EQ(takenMessage->dataLength, 3);
  EXPECT_EQ(std::memcmp(takenMessage->data, "abc", 3), 0);
  EXPECT_FALSE(TakeNetBlocks(word(r), word(m), &takenRouting, &takenMessage)) << "taken twice";
  // Taking a pair doesn't free it, so it is freed here, as is the second pair, which was never
  // taken. The forged address must not count, or freed would rise by 3.
  FreeNetBlocks(r, m);
  FreeNetBlocks(&forged, nullptr);  // never issued: left alone
  FreeNetBlocks(other, otherMessage);
  NetBlockCounts after = GetNetBlockCounts();
  EXPECT_EQ(after.issued - before.issued, 2u);
  EXPECT_EQ(after.freed - before.freed, 2u);
}

TEST(ItemLength, IsJudgedAsSoonAsItsFourBytesAreIn) {
  struct Case {
    DWORD length;
    ItemLength verdict;
  };
  // Lengths from 57 to 4056 are in range. Zero and a set top bit are stream errors, while other
  // lengths are merely out of range and still report their full size, the length plus its own 4
  // bytes: 4057 gives 4061.
  const Case cases[] = {{0, ItemLength::kStreamError},       {0x80000000u, ItemLength::kStreamError},
                        {56, ItemLength::kOutOfRange},       {57, ItemLength::kInRange},
                        {4056, ItemLength::kInRange},        {4057, ItemLength::kOutOfRange},
                        {0x7FFFFFF0u, ItemLength::kOutOfRange}};
  for (const Case& c : cases) {
    BYTE bytes[4];
    StoreLe32(bytes, c.length);
    size_t size = 0;
    EXPECT_EQ(CheckItemLength(bytes, 4, kMaxPieceLimit, size), c.verdict) << c.length;
    if (c.verdict != ItemLength::kStreamError) {
      EXPECT_EQ(size, size_t(c.length) + 4) << c.length;
    }
  }
  size_t size = 0;
  BYTE three[3] = {};
  EXPECT_EQ(CheckItemLength(three, 3, kMaxPieceLimit, size), ItemLength::kNeedMore);
}
