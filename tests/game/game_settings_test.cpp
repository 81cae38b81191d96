// The game's settings block in section GAMESET of the game's ini file, the sound gate in front
// of the table's sounds (with a stand-in for the audio device), and the game skin manager's two
// readers of its own.
#include "game/win32/app/game_settings.h"

#include <gtest/gtest.h>

#include <mmsystem.h>

#include <string>
#include <vector>

#include "framework/win32/util/sound_res.h"
#include "framework/win32/test_seams.h"
#include "game/win32/app/skin_manager.h"
#include "tests/support/skin_test_tree.h"

namespace {

// gtest builds a new fixture, and with it a new tree, for each test, so each one sets up the ini
// file it needs.
class GameSettingsTest : public testing::Test {
 protected:
  std::string Ini() const { return m_tree.GameIni(); }
  SkinTestTree m_tree;
};

TEST_F(GameSettingsTest, WithoutTheIniFileEveryKeyHasItsDefaultAndAllSevenAreWritten) {
  CGameSettingsStore store;
  store.Settings().SortFlag = 77;  // whatever was there before is replaced
  store.ReadGameSettings(Ini().c_str());
  const GameSettings& s = store.Settings();
  EXPECT_EQ(s.BankerColor, 16512);
  EXPECT_EQ(s.Silence, 0);
  EXPECT_EQ(s.SilenceForPass, 0);
  EXPECT_EQ(s.RejectKanPaiAsk, 0);
  EXPECT_EQ(s.SortFlag, 0);
  EXPECT_EQ(s.SortFlag1, 0);
  EXPECT_EQ(s.SelectSame, 0);

  // Default values are written out as well, so the file ends up with all seven keys.
  store.WriteGameSettings(Ini().c_str());
  EXPECT_EQ(m_tree.Read("trud.ini"),
            "[GAMESET]\r\nBankerColor=16512\r\nSilence=0\r\nSelectSame=0\r\nRejectKanPaiAsk=0\r\n"
            "SilenceForPass=0\r\nSortFlag=0\r\nSortFlag1=0\r\n")
      << "in the order they are written";
}

TEST_F(GameSettingsTest, KeysOfTheFileAreReadAndMissingOnesDefault) {
  // The keys stand in another order than the writer's, behind a foreign section and beside an
  // unknown key: they must be found by name. SelectSame shows that a negative number is read as it
  // stands.
  m_tree.WriteGameIni({"[SKIN]", "Path=x", "[GAMESET]", "Silence=1", "SortFlag1=2", "SelectSame=-3",
                      "BankerColor=255", "Other=9"});
  CGameSettingsStore store;
  store.ReadGameSettings(Ini().c_str());
  const GameSettings& s = store.Settings();
  EXPECT_EQ(s.Silence, 1);
  EXPECT_EQ(s.SilenceForPass, 0);
  EXPECT_EQ(s.BankerColor, 255);
  EXPECT_EQ(s.RejectKanPaiAsk, 0);
  EXPECT_EQ(s.SortFlag, 0);
  EXPECT_EQ(s.SortFlag1, 2);
  EXPECT_EQ(s.SelectSame, -3);
}

TEST_F(GameSettingsTest, WhatIsWrittenIsReadBackAndOtherSectionsStay) {
  m_tree.WriteGameIni({"[SKIN]", "Path=C:\\skins\\skin2\\skin.ini"});
  CGameSettingsStore store;
  // The values follow the order of the struct's members, which is not the order of the keys in the
  // file. Reordering the members would silently change what this line sets.
  store.Settings() = GameSettings{1, 2, 0x123456, 4, 2, 1, 7};
  store.WriteGameSettings(Ini().c_str());
  // A second store has none of the first one's values, so what it returns must have come through
  // the file.
  CGameSettingsStore again;
  again.ReadGameSettings(Ini().c_str());
  const GameSettings& s = again.Settings();
  EXPECT_EQ(s.Silence, 1);
  EXPECT_EQ(s.SilenceForPass, 2);
  EXPECT_EQ(s.BankerColor, 0x123456);
  EXPECT_EQ(s.RejectKanPaiAsk, 4);
  EXPECT_EQ(s.SortFlag, 2);
  EXPECT_EQ(s.SortFlag1, 1);
  EXPECT_EQ(s.SelectSame, 7);
  char path[64] = {};
  // Read through the Windows call itself, so the check of the other section doesn't depend on the
  // store.
  GetPrivateProfileStringA("SKIN", "Path", "", path, sizeof path, Ini().c_str());
  EXPECT_STREQ(path, "C:\\skins\\skin2\\skin.ini");
}

// --- The sound gate --------------------------------------------------------------------------

struct PlayedSound {
  const void* wave;
  UINT flags;
};
// Global because the player hook is a plain function pointer and can carry no state of its own.
std::vector<PlayedSound> g_played;

// Under SND_MEMORY the string argument is really the address of the wave data, so only the pointer
// is kept and it is never read as text.
BOOL WINAPI RecordSound(LPCSTR sound, UINT flags) {
  g_played.push_back({sound, flags});
  return TRUE;
}

// Finds the wave in the running program's resources, or null if the id is missing. A resource
// stays at one address while its module is loaded, so tests can compare pointers instead of
// contents.
const void* SoundResource(UINT id) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), "SOUND");
  return found ? LockResource(LoadResource(module, found)) : nullptr;
}

class SoundGateTest : public testing::Test {
 protected:
  // The list and the hook are shared by the whole process, so both are set afresh before each
  // test.
  void SetUp() override {
    g_played.clear();
    SetSoundPlayerForTesting(&RecordSound);
  }
  void TearDown() override { SetSoundPlayerForTesting(nullptr); }
};

TEST_F(SoundGateTest, SilenceKeepsTheTableQuietAndSilenceForPassOnlyThePassKnock) {
  struct Case {
    int silence, silenceForPass;
    UINT id, flags;
    bool plays;
  };
  // Silence stops every id listed, while SilenceForPass stops 2012 alone: with {0, 1}, 2012 is
  // quiet but 2001 and 29012 play. The rows with -1 and 7 guard against a comparison with 1.
  const Case cases[] = {
      {0, 0, 2012, 5, true},   {0, 0, 2001, 4, true},  {0, 0, 29012, 1, true},
      {1, 0, 2012, 5, false},  {1, 0, 2001, 4, false}, {1, 0, 29012, 1, false},
      {0, 1, 2012, 5, false},  {0, 1, 2001, 4, true},  {0, 1, 29012, 1, true},
      {1, 1, 2012, 5, false},  {1, 1, 2018, 4, false}, {-1, 0, 2001, 5, false},  // any non-zero value
      {0, 7, 2012, 4, false},  {0, 7, 2011, 4, true},
  };
  for (const Case& c : cases) {
    g_played.clear();
    CGameSettingsStore store;
    store.Settings().Silence = c.silence;
    store.Settings().SilenceForPass = c.silenceForPass;
    store.PlayGameSound(c.id, c.flags);
    const std::string what = "Silence " + std::to_string(c.silence) + ", SilenceForPass " +
                             std::to_string(c.silenceForPass) + ", sound " + std::to_string(c.id);
    // Fatal on purpose, because the checks below read g_played[0].
    ASSERT_EQ(g_played.size(), c.plays ? 1u : 0u) << what;
    EXPECT_EQ(store.IsSoundAllowed(c.id), c.plays) << what;
    if (!c.plays) continue;
    EXPECT_EQ(g_played[0].wave, SoundResource(c.id)) << what << ": the program's own resource";
    // The caller's flags are kept and two are added: 1 becomes 7, and 4, which is SND_MEMORY
    // already, becomes 6.
    EXPECT_EQ(g_played[0].flags, c.flags | SND_MEMORY | SND_NODEFAULT) << what;
  }
}

TEST_F(SoundGateTest, BoxesPlayTheirSoundsPastTheGate) {
  CGameSettingsStore store;
  store.Settings().Silence = 1;
  store.PlayGameSound(29014, SND_ASYNC);
  EXPECT_TRUE(g_played.empty());
  // PlaySoundRes is handed no settings store, so Silence can't hold it back.
  PlaySoundRes(29014);  // how message boxes and dialogs play theirs
  ASSERT_EQ(g_played.size(), 1u);
  EXPECT_EQ(g_played[0].wave, SoundResource(29014));
}

// --- The game's skin readers ---------------------------------------------------------------

TEST(GameSkinManagerTest, ButtonOffsetAndIntervalHaveTheirDefaults) {
  struct Case {
    const char* what;
    std::vector<std::string> skinIni;  // empty: no skin at all
    int topOffset, interval;
  };
  // The middle case has the section but neither key, so the defaults must apply key by key. The
  // last uses values unlike the defaults 0 and 4.
  const Case cases[] = {
      {"no skin", {}, 0, 4},
      {"a skin without the keys", {"[DLGBAR]", "BTNWidth=60"}, 0, 4},
      {"a skin with them", {"[DLGBAR]", "BTNTopOffset=13", "BTNInterval=6"}, 13, 6},
  };
  for (const Case& c : cases) {
    SkinTestTree tree;
    if (!c.skinIni.empty()) tree.AddSkin("skin1", c.skinIni);
    CSkinManager manager;
    // The paths come before LoadSkin, which is given no arguments and depends on what was set
    // here.
    manager.SetProgramPaths(tree.ExeDir().c_str(), tree.GameIni().c_str());
    manager.LoadSkin();
    EXPECT_EQ(manager.GetButtonTopOffset(), c.topOffset) << c.what;
    EXPECT_EQ(manager.GetButtonInterval(), c.interval) << c.what;
    CGameSkinManager* base = &manager;
    base->UnloadSkin();
  }
}

}  // namespace
