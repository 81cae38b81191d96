// The skin manager over skin trees of its own: which skin start-up chooses and what it writes
// back, the skin list, loading and unloading through the skin library (read back from the
// library's call record), and every reader of skin.ini with its default.
#include "framework/win32/skin/game_skin_manager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/skin_test_tree.h"
#include "tests/support/test_skin.h"

namespace {

using Lines = std::vector<std::string>;

// Holds a skin tree and a manager for one test. SetUp names the paths but loads nothing, so a test
// first adds its skins and writes the ini file, then calls LoadSkin itself.
class SkinManagerTest : public testing::Test {
 protected:
  void SetUp() override { m_manager.SetProgramPaths(m_tree.ExeDir().c_str(), m_tree.GameIni().c_str()); }
  // Runs while m_tree still exists. It is harmless after a test that loaded nothing, since
  // unloading without a loaded skin makes no library call.
  void TearDown() override { m_manager.UnloadSkin(); }

  // Asks the ini file itself instead of the manager, so a test sees what was really stored. A
  // missing file, section or key gives "".
  std::string PathInIni() const {
    char path[400] = {};
    GetPrivateProfileStringA("SKIN", "Path", "", path, sizeof path, m_tree.GameIni().c_str());
    return path;
  }
  // Returns a set because the order in which folders are found is not part of what is tested. It
  // reads the manager's current list, so EnumSkins or LoadSkin must have run before.
  std::set<std::string> ListedSkins() const {
    std::set<std::string> skins;
    for (int i = 0; i < m_manager.GetSkinCount(); ++i) skins.insert(m_manager.GetListedSkin(i).str());
    return skins;
  }

  // Declared before the manager, so it is destroyed after it and the files outlast their reader.
  SkinTestTree m_tree;
  CGameSkinManager m_manager;
};

// --- Choosing the skin at start-up ---------------------------------------------------------

TEST_F(SkinManagerTest, StartUpChoosesTheSkinOfTheIniFileOrTheDefault) {
  struct Case {
    const char* what;
    std::vector<std::string> skins;  // folders under skins\ that get a skin.ini
    std::string chosen;              // SKIN / Path, relative to the program's folder ("" none)
    std::string expected;            // the skin taken, "" for none
    bool written;                    // whether start-up writes its choice to the ini file
  };
  // The rows separate two kinds of unusable choice. One that names no existing file, such as
  // skins\skin9\skin.ini, is replaced in the ini file by skin1. One that names an existing file in
  // the wrong place also yields skin1, but the stored path is kept. Without skin1 there is no
  // default to fall back on, so nothing is loaded or written.
  const Case cases[] = {
      {"no skins folder", {}, "", "", false},
      {"nothing chosen yet", {"skin1", "skin2"}, "", "skin1", true},
      {"the chosen skin", {"skin1", "skin2"}, "skins\\skin2\\skin.ini", "skin2", false},
      {"the chosen skin is gone", {"skin1"}, "skins\\skin9\\skin.ini", "skin1", true},
      {"a folder chosen", {"skin1", "skin2"}, "skins\\skin2", "skin1", true},
      // A file outside <skins>\<folder>\skin.ini is passed over, and the choice stays stored.
      {"another file of a skin chosen", {"skin1", "skin2"}, "skins\\skin2\\other.ini", "skin1", false},
      {"a skin.ini outside the skins folder", {"skin1"}, "outside\\skin.ini", "skin1", false},
      {"a path climbing out of the skins folder", {"skin1"}, "skins\\skin1\\..\\..\\outside\\skin.ini", "skin1", false},
      {"a skin.ini two folders down", {"skin1"}, "skins\\skin1\\deeper\\skin.ini", "skin1", false},
      {"no default skin, a file outside chosen", {"skin2"}, "outside\\skin.ini", "", false},
      {"no default skin, nothing chosen", {"skin2"}, "", "", false},
      {"no default skin, a missing one chosen", {"skin2"}, "skins\\skin9\\skin.ini", "", false},
  };
  // The rows use a tree and a manager of their own instead of the fixture's, so no folder or
  // stored path from one row can decide the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SkinTestTree tree;
    for (const std::string& skin : c.skins) tree.AddSkin(skin, {"[SKIN]", "Name=" + skin});
    // Exists in every row, so a choice of outside\skin.ini is refused for its place and not
    // because the file is missing.
    tree.Write("outside\\skin.ini", "[SKIN]\r\nName=outside\r\n");
    // Writing these files creates the skins folder, which the first row needs to be absent. In the
    // rows that have skin2 alone, they also leave a skins\skin1 folder without a skin.ini directly
    // inside, and that must not count as the default skin.
    if (!c.skins.empty()) {
      tree.Write("skins\\skin1\\deeper\\skin.ini", "[SKIN]\r\nName=deeper\r\n");
      tree.Write("skins\\skin2\\other.ini", "[SKIN]\r\n");
    }
    // Kept as the complete file text, so that the check below notices any change to it. ExeDir
    // ends in a backslash, so the relative choice is simply appended.
    const std::string iniBefore = c.chosen.empty() ? "" : "[SKIN]\r\nPath=" + tree.ExeDir() + c.chosen + "\r\n";
    if (!iniBefore.empty()) tree.Write("trud.ini", iniBefore);

    CGameSkinManager manager;
    manager.SetProgramPaths(tree.ExeDir().c_str(), tree.GameIni().c_str());
    const BOOL loaded = manager.LoadSkin();

    const std::string expected = c.expected.empty() ? "" : tree.SkinIni(c.expected);
    EXPECT_EQ(manager.GetSkinIniPath().str(), expected);
    EXPECT_EQ(manager.HasSkin(), !expected.empty());
    EXPECT_EQ(loaded, !expected.empty());
    // Taken before UnloadSkin, so the record holds the calls of LoadSkin alone.
    const Lines calls = tree.TakeLibraryCalls();
    if (expected.empty()) {
      // The message is evaluated only when the check fails, which means there is a first call to
      // show.
      EXPECT_TRUE(calls.empty()) << calls.front();
    } else {
      // Comparing the whole list also proves that the library was called exactly once, with the
      // path that the manager reports.
      EXPECT_EQ(calls, Lines{"3 SkinLibLoad " + expected + " 1"});
    }
    if (c.written) {
      EXPECT_EQ(tree.Read("trud.ini"), "[SKIN]\r\nPath=" + expected + "\r\n");
    } else {
      EXPECT_EQ(tree.Read("trud.ini"), iniBefore) << "the ini file is left as it was";
    }
    // Unloads while this row's tree still exists; the next line then empties the record of the
    // unload call.
    manager.UnloadSkin();
    tree.TakeLibraryCalls();
  }
}

TEST_F(SkinManagerTest, PathsThatDifferOnlyInCaseAreTheSameSkin) {
  const std::string skin1 = m_tree.AddSkin("skin1");
  const std::string listed = m_tree.AddSkin("Skin2");
  std::string shouted = listed;
  // Changes the text in place by the ANSI code page. The length stays the same, so the string
  // needs no resizing.
  CharUpperBuffA(shouted.data(), static_cast<DWORD>(shouted.size()));
  std::string quiet = listed;
  CharLowerBuffA(quiet.data(), static_cast<DWORD>(quiet.size()));
  // Stores the upper-case spelling while the folder on disk is Skin2, so finding the skin depends
  // on a comparison that ignores case.
  m_tree.WriteGameIni({"[SKIN]", "Path=" + shouted});

  ASSERT_TRUE(m_manager.LoadSkin());
  EXPECT_EQ(m_manager.GetSkinIniPath().str(), shouted) << "taken as written";
  EXPECT_TRUE(m_manager.IsCurrentSkin(listed.c_str()));
  EXPECT_TRUE(m_manager.IsCurrentSkin(quiet.c_str()));
  EXPECT_FALSE(m_manager.IsCurrentSkin(skin1.c_str()));
  // skin22 begins with the same letters as Skin2, so a comparison of the beginning alone would
  // wrongly accept it.
  EXPECT_FALSE(m_manager.IsCurrentSkin((m_tree.ExeDir() + "skins\\skin22\\skin.ini").c_str()));
  EXPECT_FALSE(m_manager.IsCurrentSkin(nullptr));
  // LoadSkin has filled the list too, as no EnumSkins call comes before this. The assertion stops
  // the test at -1, which is no list position.
  ASSERT_GE(m_manager.GetCurrentSkinIndex(), 0);
  // The two paths keep their own spelling: the list has the folder's name as it is on disk,
  // GetSkinIniPath the text of the ini file.
  EXPECT_EQ(m_manager.GetListedSkin(m_manager.GetCurrentSkinIndex()).str(), listed);
}

TEST_F(SkinManagerTest, SetSkinIsWhatTheNextStartChooses) {
  m_tree.AddSkin("skin1");
  const std::string skin2 = m_tree.AddSkin("skin2");
  ASSERT_TRUE(m_manager.LoadSkin());
  // Takes effect in two places at once: the stored path and the manager's own path both change
  // from skin1 to skin2 without another LoadSkin.
  m_manager.SetSkin(skin2.c_str());
  EXPECT_EQ(PathInIni(), skin2);
  EXPECT_EQ(m_manager.GetSkinIniPath().str(), skin2);

  // A second manager over the same files plays the next program start. It shares no memory with
  // the first, so it can learn of skin2 through the ini file alone.
  CGameSkinManager next;
  next.SetProgramPaths(m_tree.ExeDir().c_str(), m_tree.GameIni().c_str());
  // Clears what the first manager caused, so that the list below belongs to the second one.
  m_tree.TakeLibraryCalls();
  ASSERT_TRUE(next.LoadSkin());
  EXPECT_EQ(next.GetSkinIniPath().str(), skin2);
  EXPECT_EQ(m_tree.TakeLibraryCalls(), Lines{"3 SkinLibLoad " + skin2 + " 1"});
}

// --- The skin list ---------------------------------------------------------------------------

TEST_F(SkinManagerTest, EverySubFolderWithASkinIniIsASkin) {
  const std::string skin1 = m_tree.AddSkin("skin1");
  const std::string blue = m_tree.AddSkin("蓝色");
  m_tree.Write("skins\\empty\\readme.txt", "no skin here");
  m_tree.Write("skins\\skin.ini", "[SKIN]\r\n");  // a file, not a folder
  m_tree.Write("skins\\file\\skin.ini\\inner.txt", "skin.ini is a folder here");
  // Fills the list without choosing a skin, which is why the current index is still -1 below.
  m_manager.EnumSkins();
  EXPECT_EQ(ListedSkins(), (std::set<std::string>{skin1, blue}));
  // Two skins are listed, so 0 and 1 are valid and 2 is the first index past the end. Such an
  // index gives an empty text, as does a negative one.
  EXPECT_EQ(m_manager.GetListedSkin(2).str(), "") << "no such index";
  EXPECT_EQ(m_manager.GetListedSkin(-1).str(), "");
  EXPECT_EQ(m_manager.GetCurrentSkinIndex(), -1) << "nothing chosen";
}

TEST_F(SkinManagerTest, UnloadingCallsTheLibraryOnlyForALoadedSkin) {
  m_manager.UnloadSkin();
  EXPECT_TRUE(m_tree.TakeLibraryCalls().empty());

  const std::string skin1 = m_tree.AddSkin("skin1");
  ASSERT_TRUE(m_manager.LoadSkin());
  // Drops the record of the load, so that the next check sees the unload alone.
  m_tree.TakeLibraryCalls();
  m_manager.UnloadSkin();
  EXPECT_EQ(m_tree.TakeLibraryCalls(), Lines{"2 SkinLibUnload"});
  EXPECT_FALSE(m_manager.HasSkin());
  EXPECT_EQ(m_manager.GetSkinIniPath().str(), "");
  // The first unload cleared the loaded state, so a repeated one must not reach the library again.
  m_manager.UnloadSkin();
  EXPECT_TRUE(m_tree.TakeLibraryCalls().empty());
  EXPECT_EQ(PathInIni(), skin1) << "the choice stays for the next start";
}

// --- Readers of skin.ini -------------------------------------------------------------------

struct IntReader {
  const char* key;
  // A pointer to the reader method, called as (manager.*reader.read)(). The section is known to
  // the method, and key merely labels a failed check.
  int (CGameSkinManager::*read)() const;
  int fallback;
  int value;  // what the full skin.ini below gives
};
// Used twice: ExpectDefaults compares with fallback, and the test with the full skin.ini compares
// with value. The two differ in every row, for example 8 and 9 for VerWidth, so a reader that
// ignored the file would be noticed. A new row also needs its line in kFullSkin.
const IntReader kIntReaders[] = {
    {"DlgBarBKLeftWidth", &CGameSkinManager::GetDlgBarBkLeftWidth, 0, 11},
    {"AdvertLeft", &CGameSkinManager::GetAdvertLeft, 3, 12},
    {"AdvertTop", &CGameSkinManager::GetAdvertTop, 3, 13},
    {"BTNWidth", &CGameSkinManager::GetButtonWidth, 0, 64},
    {"BTNHeight", &CGameSkinManager::GetButtonHeight, 0, 24},
    {"VerWidth", &CGameSkinManager::GetSplitterWidth, 8, 9},
    {"HorHeight", &CGameSkinManager::GetSplitterHeight, 6, 7},
};

// The section of a key matters: DlgBarBKLeftWidth stands under BitmapResource, not under DLGBAR
// with the button sizes. The blanks around back.bmp are there for the trimming check.
const Lines kFullSkin = {
    "[SKIN]", "Name=翠绿", "[DLGBAR]", "BTNWidth=64", "BTNHeight=24", "AdvertLeft=12", "AdvertTop=13",
    "[BitmapResource]", "DlgBarBKLeftWidth=11", "CommDlgBK=  back.bmp  ", "[JPGResource]", "Logo=logo.jpg",
    "[FRAMECOLOR]", "LeftIn=1 2 3", "LeftOut=4 5 6", "RightIn=7 8 9", "RightOut=10 11 12",
    "[SPLITTER]", "VerWidth=9", "HorHeight=7", "[CommColors]", "TableColor=0 96 48"};

// Shared by the test without a skin and the one with an empty skin.ini, since both must give the
// same values.
void ExpectDefaults(const CGameSkinManager& manager) {
  for (const IntReader& reader : kIntReaders) EXPECT_EQ((manager.*reader.read)(), reader.fallback) << reader.key;
  COLORREF frame[4] = {};
  // Fills four colours in the order LeftIn, LeftOut, RightIn, RightOut. Their defaults belong to
  // the manager, whereas ReadColor below takes its default from the caller.
  manager.GetFrameColors(frame);
  EXPECT_EQ(frame[0], RGB(0, 0, 0));
  EXPECT_EQ(frame[1], RGB(128, 128, 128));
  EXPECT_EQ(frame[2], RGB(212, 208, 200));
  EXPECT_EQ(frame[3], RGB(255, 255, 255));
  EXPECT_EQ(manager.ReadColor("CommColors", "TableColor", RGB(0, 64, 0)), RGB(0, 64, 0));
  // A missing file name leaves the bare skin folder, not an empty text. Without a skin the folder
  // itself is "", so the comparison holds in both situations.
  EXPECT_EQ(manager.GetBitmapResourcePath("CommDlgBK"), manager.GetSkinDir());
  EXPECT_EQ(manager.GetJpgResourcePath("Logo"), manager.GetSkinDir());
}

TEST_F(SkinManagerTest, WithoutASkinEveryReaderGivesItsDefault) {
  // A skin.ini in the program's own folder must not be read while no skin is chosen.
  m_tree.Write("skin.ini", "[DLGBAR]\r\nBTNWidth=99\r\n");
  ExpectDefaults(m_manager);
  EXPECT_EQ(m_manager.GetSkinDir().str(), "");
  EXPECT_EQ(m_manager.GetSkinName(nullptr).str(), "方案");
}

TEST_F(SkinManagerTest, AnEmptySkinIniGivesTheDefaultsToo) {
  m_tree.AddSkin("skin1");
  // Nothing is stored yet, so this takes skin1 as the default skin.
  ASSERT_TRUE(m_manager.LoadSkin());
  ExpectDefaults(m_manager);
  EXPECT_EQ(m_manager.GetSkinName(m_manager.GetSkinIniPath()).str(), "方案");
}

TEST_F(SkinManagerTest, ReadersTakeTheChosenSkinsValues) {
  // The default skin is present but has no values, so the numbers below can come only from the
  // chosen skin2.
  m_tree.AddSkin("skin1");
  const std::string skin2 = m_tree.AddSkin("skin2", kFullSkin);
  m_tree.WriteGameIni({"[SKIN]", "Path=" + skin2});
  ASSERT_TRUE(m_manager.LoadSkin());
  for (const IntReader& reader : kIntReaders) EXPECT_EQ((m_manager.*reader.read)(), reader.value) << reader.key;
  COLORREF frame[4] = {};
  m_manager.GetFrameColors(frame);
  EXPECT_EQ(frame[0], RGB(1, 2, 3));
  EXPECT_EQ(frame[1], RGB(4, 5, 6));
  EXPECT_EQ(frame[2], RGB(7, 8, 9));
  EXPECT_EQ(frame[3], RGB(10, 11, 12));
  const std::string folder = m_tree.ExeDir() + "skins\\skin2\\";
  EXPECT_EQ(m_manager.GetSkinDir().str(), folder);
  EXPECT_EQ(m_manager.GetBitmapResourcePath("CommDlgBK").str(), folder + "back.bmp") << "trimmed";
  // Logo stands under JPGResource, so asking for it as a bitmap finds no name and gives the
  // folder.
  EXPECT_EQ(m_manager.GetBitmapResourcePath("Logo").str(), folder) << "sections are apart";
  EXPECT_EQ(m_manager.GetJpgResourcePath("Logo").str(), folder + "logo.jpg");
  EXPECT_EQ(m_manager.GetSkinName(skin2.c_str()).str(), "翠绿");
  // The name is read from the file passed in, here skin1, although skin2 is the loaded skin.
  EXPECT_EQ(m_manager.GetSkinName(m_tree.SkinIni("skin1").c_str()).str(), "方案") << "any skin's name";
}

TEST_F(SkinManagerTest, ColoursFollowTheirRule) {
  struct Case {
    std::string value;
    COLORREF expected;
  };
  const COLORREF fallback = RGB(0, 64, 0);
  // For "300 -1 256" the parts are 300 - 256 = 44, 255 for -1, and 0 for 256, so numbers wrap and
  // are not clamped. In the last row the 9 and its 256 blanks fill the 257 characters exactly; 7
  // and 8 are lost, and the lone 9 repeats.
  const Case cases[] = {
      {"0 64 0", RGB(0, 64, 0)},
      {"128", RGB(128, 128, 128)},          // one number repeats
      {"5 6", RGB(5, 6, 6)},                // the last one read repeats
      {"", fallback},                       // empty: the default
      {"   ", fallback},                    // only blanks: trimmed to empty
      {"  10  20  30  ", RGB(10, 20, 30)},  // blanks around and between
      {"300 -1 256", RGB(44, 255, 0)},      // low 8 bits of each
      {"1 2 3 4", RGB(1, 2, 3)},            // a fourth number is not read
      {"abc", RGB(0, 0, 0)},                // no number: 0
      {"99999999999 1 1", RGB(255, 1, 1)},  // 99999999999 is 255 modulo 256
      // Read into 257 characters: the rest of a longer value is cut off.
      {"9" + std::string(256, ' ') + "7 8", RGB(9, 9, 9)},
  };
  for (const Case& c : cases) {
    SkinTestTree tree;
    const std::string skin = tree.AddSkin("skin1", {"[CommColors]", "TableColor=" + c.value});
    CGameSkinManager manager;
    manager.SetProgramPaths(tree.ExeDir().c_str(), tree.GameIni().c_str());
    ASSERT_TRUE(manager.LoadSkin());
    // The brackets in the message make blank and empty values visible.
    EXPECT_EQ(manager.ReadColor("CommColors", "TableColor", fallback), c.expected) << "[" << c.value << "]";
    manager.UnloadSkin();
  }
}

TEST_F(SkinManagerTest, LongTextsAreCutToTheirBuffers) {
  // 300 characters exceed both limits, so one length serves the name, cut to 255, and the file
  // name, cut to 257.
  const std::string longName(300, 'n');
  const std::string longFile(300, 'f');
  const std::string skin = m_tree.AddSkin("skin1", {"[SKIN]", "Name=" + longName, "[BitmapResource]",
                                                   "CommDlgBK=" + longFile});
  ASSERT_TRUE(m_manager.LoadSkin());
  EXPECT_EQ(m_manager.GetSkinName(skin.c_str()).str(), longName.substr(0, 255));
  // The limit applies to the value alone: the folder is put in front afterwards and does not
  // shorten it.
  EXPECT_EQ(m_manager.GetBitmapResourcePath("CommDlgBK").str(), m_manager.GetSkinDir().str() + longFile.substr(0, 257));
}

TEST_F(SkinManagerTest, TheSkinIconIsTheFileBesideTheSkinIni) {
  // Writes the icon into a folder of its own; the copy below gives it the name skin.ico beside the
  // skin.ini of skin1.
  TestSkin icons;
  icons.WriteIcon("big.ico", 32, RGB(0, 0, 255));
  const std::string with = m_tree.AddSkin("skin1");
  const std::string without = m_tree.AddSkin("skin2");
  ASSERT_TRUE(CopyFileA((icons.Folder() + "big.ico").c_str(), (m_tree.ExeDir() + "skins\\skin1\\skin.ico").c_str(), FALSE));

  // Works from the path passed in. No skin has been loaded in this test.
  HICON icon = m_manager.LoadSkinIcon(with.c_str());
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(IconSize(icon).cx, 32) << "in its own size";
  // The test destroys the icon it was given, so the handle is not left behind.
  DestroyIcon(icon);
  EXPECT_EQ(m_manager.LoadSkinIcon(without.c_str()), nullptr);
  EXPECT_EQ(m_manager.LoadSkinIcon(nullptr), nullptr);
}

}  // namespace
