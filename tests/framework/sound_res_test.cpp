#include "framework/win32/util/sound_res.h"
#include "framework/win32/test_seams.h"

#include <gtest/gtest.h>

#include <mmsystem.h>

#include <string>
#include <vector>

namespace {
// Plays as the system does: a sound asked not to stop another one is dropped while that one
// plays, every other one takes over.
struct FakeSoundDevice {
  struct Call {
    std::string sound;
    UINT flags;
  };
  static inline std::vector<Call> calls;
  static inline std::string playing;  // empty: silent

  static BOOL WINAPI Play(LPCSTR sound, UINT flags) {
    calls.push_back({sound, flags});
    if ((flags & SND_NOSTOP) && !playing.empty()) return FALSE;
    playing = (flags & SND_ASYNC) ? sound : "";
    return TRUE;
  }
};

class SoundResTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeSoundDevice::calls.clear();
    FakeSoundDevice::playing.clear();
    SetSoundPlayerForTesting(&FakeSoundDevice::Play);
  }
  void TearDown() override { SetSoundPlayerForTesting(nullptr); }
};
}  // namespace

TEST_F(SoundResTest, PlaysTheResourceFromMemoryWithItsFlags) {
  struct Case {
    bool extended;
    UINT id;
    UINT flags;
    UINT expectedFlags;
    const char* expectedSound;
  };
  const Case cases[] = {
      {false, 2000, 0, SND_ASYNC | SND_NODEFAULT | SND_MEMORY | SND_NOSTOP, "TESTWAVE2000"},
      {true, 29000, SND_ASYNC, SND_ASYNC | SND_NODEFAULT | SND_MEMORY, "TESTWAVE29000"},
      {true, 2000, SND_SYNC, SND_NODEFAULT | SND_MEMORY, "TESTWAVE2000"},
  };
  for (const Case& c : cases) {
    FakeSoundDevice::calls.clear();
    FakeSoundDevice::playing.clear();
    if (c.extended) {
      PlaySoundResEx(c.id, c.flags);
    } else {
      PlaySoundRes(c.id);
    }
    ASSERT_EQ(FakeSoundDevice::calls.size(), 1u) << c.id;
    EXPECT_EQ(FakeSoundDevice::calls[0].sound, c.expectedSound);
    EXPECT_EQ(FakeSoundDevice::calls[0].flags, c.expectedFlags) << c.id;
  }
  EXPECT_EQ(SND_ASYNC | SND_NODEFAULT | SND_MEMORY | SND_NOSTOP, 0x17u);
}

TEST_F(SoundResTest, SecondSoundWhileOnePlaysIsDropped) {
  EXPECT_TRUE(PlaySoundRes(2000));
  EXPECT_FALSE(PlaySoundRes(29000)) << "what the device said";
  EXPECT_EQ(FakeSoundDevice::playing, "TESTWAVE2000");
  // The game's sound gate passes its own flags and may cut the running sound short.
  PlaySoundResEx(29000, SND_ASYNC);
  EXPECT_EQ(FakeSoundDevice::playing, "TESTWAVE29000");
}

TEST_F(SoundResTest, UnknownIdPlaysNothing) {
  PlaySoundRes(1234);
  PlaySoundResEx(2036, SND_ASYNC);
  EXPECT_TRUE(FakeSoundDevice::calls.empty());
}

TEST(SoundResSystem, ReturnsAtOnceWithoutADevice) {
  // The test's sounds are no WAV data and the test prefix has no audio: the one asked to play to
  // its end is refused straight away, and nothing is left waiting (an asynchronous one may be
  // taken before the system looks at it).
  PlaySoundRes(2000);
  EXPECT_FALSE(PlaySoundResEx(29000, SND_SYNC));
  EXPECT_FALSE(PlaySoundRes(1234)) << "no such resource";
}
