// The registry of the client's own integer messages: a message is taken once per note or send
// of it, and any other of the same number is refused.
#include "framework/app/own_messages.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Fixes the target kind and the message number, so that the cases below can change one part of a
// message at a time.
OwnMessage Answer(std::uintptr_t window, std::uintptr_t user, std::intptr_t agree) {
  return OwnMessage{OwnMessage::Target::kWindow, window, 0x867A, user, agree};
}

TEST(OwnMessagesTest, APostedMessageIsTakenOnceAndOnlyWithItsOwnTargetAndWords) {
  const OwnMessage posted = Answer(0x1234, 1001, 1);
  ASSERT_TRUE(NoteOwnMessage(posted));
  struct Case {
    const char* what;
    OwnMessage forged;
  };
  // Each entry differs from the posted message in exactly one of its five parts, so a match that
  // left out any part would let one of them through.
  const Case others[] = {
      {"another window", Answer(0x1238, 1001, 1)},
      {"another user", Answer(0x1234, 1002, 1)},
      {"the other answer", Answer(0x1234, 1001, 0)},
      {"another message", OwnMessage{OwnMessage::Target::kWindow, 0x1234, 0x7E8, 1001, 1}},
      {"a thread of the same number", OwnMessage{OwnMessage::Target::kThread, 0x1234, 0x867A, 1001, 1}},
  };
  for (const Case& c : others) EXPECT_FALSE(TakeOwnMessage(c.forged)) << c.what;
  // The note is still there after five refused takes: a take that does not match uses nothing up.
  EXPECT_TRUE(TakeOwnMessage(posted));
  EXPECT_FALSE(TakeOwnMessage(posted)) << "a second of the same words is not the client's";
  EXPECT_EQ(PendingOwnMessages(), 0u);
}

// Equal notes are counted and not merged. Two notes less one drop leave a single take.
TEST(OwnMessagesTest, TwoNotesOfTheSameMessageAreTakenTwiceAndADroppedNoteNotAtAll) {
  const OwnMessage enter{OwnMessage::Target::kWindow, 0x40, 0x8616, 0, 0};
  ASSERT_TRUE(NoteOwnMessage(enter));
  ASSERT_TRUE(NoteOwnMessage(enter));
  DropOwnMessage(enter);  // its post failed
  EXPECT_TRUE(TakeOwnMessage(enter));
  EXPECT_FALSE(TakeOwnMessage(enter));
}

TEST(OwnMessagesTest, ASendIsTakenOnceWhileItLastsAndOnlyOnItsThread) {
  const OwnMessage face{OwnMessage::Target::kWindow, 0x50, 0x85B7, 3, 0};
  {
    OwnSendScope send(face);
    {
      OwnSendScope inner(Answer(0x50, 1001, 1));  // a send within the receiver's work
      EXPECT_TRUE(TakeOwnMessage(face)) << "the outer send, seen from within the inner";
    }
    // The outer scope is still open here, so the refusal comes from the earlier take and not from
    // the scope's end.
    EXPECT_FALSE(TakeOwnMessage(face)) << "taken once";
  }
  OwnSendScope later(face);
  // Starts as true, so that false can only come from the thread, which is joined before the value
  // is read.
  bool otherThread = true;
  std::thread([&] { otherThread = TakeOwnMessage(face); }).join();
  EXPECT_FALSE(otherThread) << "a send is its own thread's";
  EXPECT_TRUE(TakeOwnMessage(face));
}

TEST(OwnMessagesTest, AFullRegistryRefusesNewNotes) {
  const OwnMessage dead{OwnMessage::Target::kWindow, 0x60, 0x8615, 0, 0};
  // Equal notes each use up a place. The loop needs an empty registry, since one note left by
  // another test would make its last round fail.
  for (std::size_t i = 0; i < kMaxPendingOwnMessages; ++i) ASSERT_TRUE(NoteOwnMessage(dead));
  EXPECT_FALSE(NoteOwnMessage(Answer(0x64, 1001, 1)));
  for (std::size_t i = 0; i < kMaxPendingOwnMessages; ++i) ASSERT_TRUE(TakeOwnMessage(dead));
  EXPECT_TRUE(NoteOwnMessage(Answer(0x64, 1001, 1)));
  EXPECT_TRUE(TakeOwnMessage(Answer(0x64, 1001, 1)));
}

}  // namespace
