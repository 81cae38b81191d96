// The generated skins as the program takes them: through the skin library (every picture name
// at its size and on its key colour, every icon), the skin manager (every skin.ini key, the
// skin icon), the picture reader (px.zip) and libpng (the banner frames); and the two skins
// set apart from each other.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "framework/win32/skin/game_skin_manager.h"
#include "platform/closed_api/skinlib_api.h"
#include "tests/assets/asset_paths.h"
#include "tests/support/test_skin.h"
#include "tests/support/screen_capture.h"
#include "ui/asl_exception.h"
#include "ui/asl_resource_reader.h"
#include "ui/asl_surface.h"

namespace {

constexpr std::uint32_t kMagenta = 0xFF00FF;
constexpr std::uint32_t kWhite = 0xFFFFFF;
// Marks an opaque picture in the table below; it is never compared with a pixel.
constexpr std::uint32_t kNoKey = 0xFFFFFFFF;

// The default "(missing)" lets the tests tell an absent key from one that is there. Values longer
// than 299 characters are cut.
std::string IniValue(const std::string& ini, const char* section, const char* key) {
  char value[300] = {};
  GetPrivateProfileStringA(section, key, "(missing)", value, sizeof value, ini.c_str());
  return value;
}

// An absent key gives -1, so the checks for a size above 0 also catch a missing entry. The API
// returns it unsigned, and the cast makes it negative again.
int IniInt(const std::string& ini, const char* section, const char* key) {
  return static_cast<int>(GetPrivateProfileIntA(section, key, -1, ini.c_str()));
}

// How many pixels of the image have that colour.
size_t Count(const ScreenImage& image, std::uint32_t colour) {
  size_t n = 0;
  for (std::uint32_t p : image.pixels) n += p == colour;
  return n;
}

// Runs each test once per skin folder, with that skin loaded before the body and unloaded after
// it. If loading fails the body is skipped, but TearDown still runs.
class SkinAssets : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    m_ini = SkinsDir() + GetParam() + "\\skin.ini";
    ASSERT_TRUE(SkinLibLoad(m_ini.c_str(), 1)) << m_ini;
  }
  void TearDown() override { SkinLibUnload(); }
  std::string File(const std::string& name) const { return SkinsDir() + GetParam() + "\\" + name; }

  // Kept as a full path: the profile functions look for a bare file name in the Windows folder.
  std::string m_ini;
};

TEST_P(SkinAssets, EveryPictureAtItsSizeOnItsKeyColour) {
  struct Picture {
    const char* name;
    int width, height;  // 0: the skin.ini's splitter size
    std::uint32_t key;  // the colour the program leaves out, at the pixel below
    int keyX, keyY;
    int inkX = -1, inkY = -1;  // a drawn pixel (-1: the middle)
  };
  // Splitter thickness may differ between skins, so the expected picture size comes from the
  // loaded skin's own settings.
  const int ver = IniInt(m_ini, "SPLITTER", "VerWidth");
  const int hor = IniInt(m_ini, "SPLITTER", "HorHeight");
  // The key colour is probed at a corner, not the same one for each picture. CornerRightTop names
  // its drawn pixel, 1,1, instead of using the middle.
  const Picture pictures[] = {
      {"base1", 70, 29, kMagenta, 0, 0},       {"base2", 130, 29, kMagenta, 0, 0},
      {"base3", 26, 29, kMagenta, 25, 0},      {"Ready", 86, 39, kMagenta, 0, 0},
      {"wait", 120, 40, kWhite, 119, 39},      {"waitming", 150, 40, kWhite, 149, 39},
      {"HengZhuang", 229, 24, kMagenta, 0, 0}, {"HengXian", 229, 24, kMagenta, 228, 23},
      {"ShuZhuang", 24, 229, kMagenta, 0, 0},  {"ShuXian", 24, 229, kMagenta, 23, 228},
      {"tuoguan", 96, 40, kMagenta, 0, 0},     {"CornerRightTop", 12, 12, kMagenta, 11, 11, 1, 1},
      {"TableCloth", 128, 128, kNoKey, 0, 0},  {"OperateBK", 32, 50, kNoKey, 0, 0},
      {"SplitterVerBK", ver, 32, kNoKey, 0, 0}, {"SplitterHorBK", 32, hor, kNoKey, 0, 0},
  };
  // A name added to kSkinBitmapNames needs a row in the table above, or the test stops here.
  ASSERT_EQ(std::size(pictures), kSkinBitmapNames.size());
  EXPECT_GT(ver, 0);
  EXPECT_GT(hor, 0);
  for (const Picture& p : pictures) {
    SCOPED_TRACE(p.name);
    HBITMAP bitmap = skinppGetBitmapRes(p.name);
    ASSERT_NE(bitmap, nullptr);
    const ScreenImage image = ReadPixels(bitmap);
    EXPECT_EQ(image.width, p.width);
    EXPECT_EQ(image.height, p.height);
    // Opaque pictures have no key pixel to probe. They must be free of magenta altogether, and the
    // checks below are skipped.
    if (p.key == kNoKey) {
      EXPECT_EQ(Count(image, kMagenta), 0u) << "an opaque picture";
      continue;
    }
    EXPECT_EQ(image.At(p.keyX, p.keyY), p.key);
    // For HengZhuang, 229 x 24, the middle is 114,12.
    const int inkX = p.inkX < 0 ? p.width / 2 : p.inkX, inkY = p.inkY < 0 ? p.height / 2 : p.inkY;
    EXPECT_NE(image.At(inkX, inkY), p.key) << "drawn at " << inkX << "," << inkY;
  }
}

TEST_P(SkinAssets, ThePlatesLeaveThePlaceOfThePointsPlain) {
  // The captured points ("235分") are written from 4 px into a lying plate's left end and an
  // upright plate's top end: no stud or mark of the picture lies under them, so each line
  // along the bar keeps there the colour it has in the plate's middle.
  const struct {
    const char* name;
    bool upright;
  } plates[] = {{"HengZhuang", false}, {"HengXian", false}, {"ShuZhuang", true}, {"ShuXian", true}};
  for (const auto& p : plates) {
    SCOPED_TRACE(p.name);
    HBITMAP bitmap = skinppGetBitmapRes(p.name);
    ASSERT_NE(bitmap, nullptr);
    const ScreenImage image = ReadPixels(bitmap);
    // Turns a position along and across the bar into x and y, so lying and upright plates share
    // the loops below.
    auto at = [&](int along, int across) { return p.upright ? image.At(across, along) : image.At(along, across); };
    // Covers the 12 middle lines of the 24 across the bar.
    for (int across = 6; across < 18; ++across) {
      // 114 is the middle of the 229 pixels along the bar and serves as the reference colour for
      // this line.
      const std::uint32_t bar = at(114, across);
      int marked = 0;
      // Looks at the 64 pixels from 4 to 67, and a single one of another colour fails the line.
      for (int along = 4; along < 4 + 64; ++along) marked += at(along, across) != bar ? 1 : 0;
      EXPECT_EQ(marked, 0) << "line " << across;
    }
  }
}

TEST_P(SkinAssets, EveryIconAndTheSkinIcon) {
  for (const std::string& name : kSkinIconNames) {
    HICON icon = SkinLibLoadIcon(name.c_str());
    ASSERT_NE(icon, nullptr) << name;
    EXPECT_EQ(IconSize(icon).cx, 16) << name;
    DestroyIcon(icon);
  }
  // The skin icon takes another way than the icons above: the manager finds it from the path of
  // skin.ini, not by a name in the library.
  CGameSkinManager manager;
  HICON skinIcon = manager.LoadSkinIcon(m_ini.c_str());
  ASSERT_NE(skinIcon, nullptr);
  EXPECT_EQ(IconSize(skinIcon).cx, 32);
  DestroyIcon(skinIcon);
}

TEST_P(SkinAssets, SkinIniHoldsEveryKeyOfTheProgram) {
  const std::map<std::string, std::vector<const char*>> keys = {
      {"SKIN", {"Name"}},
      {"DLGBAR", {"BTNWidth", "BTNHeight", "BTNTopOffset", "BTNInterval", "AdvertLeft", "AdvertTop"}},
      {"BitmapResource", {"DlgBarBKLeftWidth", "CommDlgBK"}},
      {"FRAMECOLOR", {"LeftIn", "LeftOut", "RightIn", "RightOut"}},
      {"SPLITTER", {"VerWidth", "HorHeight"}},
      {"CommColors", {"TableColor", "WaitBarfg", "WaitBarbg"}},
  };
  for (const auto& [section, names] : keys)
    for (const char* key : names) EXPECT_NE(IniValue(m_ini, section.c_str(), key), "(missing)") << section << "/" << key;
  // Every picture name must also be listed in the ini, apart from the size and colour checks on
  // the loaded bitmaps.
  for (const std::string& name : kSkinBitmapNames)
    EXPECT_NE(IniValue(m_ini, "Bitmaps", name.c_str()), "(missing)") << "the library's own section: " << name;
  EXPECT_GT(IniInt(m_ini, "DLGBAR", "BTNWidth"), 0);
  EXPECT_GT(IniInt(m_ini, "DLGBAR", "BTNHeight"), 0);

  // The wait dialog's background: stretched over its 207 x 45 units, light enough for its
  // black text.
  const std::string background = File(IniValue(m_ini, "BitmapResource", "CommDlgBK"));
  HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, background.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  ASSERT_NE(bitmap, nullptr) << background;
  const ScreenImage image = ReadPixels(bitmap);
  EXPECT_EQ(image.width, 312);
  EXPECT_EQ(image.height, 74);
  const std::uint32_t middle = image.At(100, 37);
  // The three channels must add up to more than 510 of 765, an average above 170 of 255 each.
  EXPECT_GT(((middle >> 16) & 0xFF) + ((middle >> 8) & 0xFF) + (middle & 0xFF), 3u * 170);
  DeleteObject(bitmap);

  HBITMAP logo = static_cast<HBITMAP>(LoadImageA(nullptr, File("logo.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  EXPECT_NE(logo, nullptr);
  DeleteObject(logo);
}

TEST_P(SkinAssets, EffectPicturesInPxZipOnMagentaIn8And24Bits) {
  ASL::ASLResourceReader reader;
  reader.SetArchive(File("px.zip").c_str(), "");
  std::set<int> depths;
  // -1 means no picture has been measured yet; the first one in the list sets the size for the
  // others.
  int width = -1, height = -1;
  for (const std::string& name : kEffectNames) {
    SCOPED_TRACE(name);
    // Holds the file data while the checks run, so a failed assertion that leaves the test still
    // frees it.
    std::unique_ptr<ASL::ASLFileData> file;
    // Catching the exception here puts the reader's own error text into the failure.
    try {
      file.reset(reader.Open(name.c_str()));
    } catch (ASL::ASLException& e) {
      FAIL() << e.GetErrorText();
    }
    // 54 bytes are the 14-byte file header and the 40-byte info header; the depth read next lies
    // at 14 + 14 = 28.
    ASSERT_GE(file->Size(), 54);
    depths.insert(file->Bytes()[28]);  // biBitCount
    ASL::ASLSurface surface;
    // The unique_ptr gives up the data here, so file must not be used after this line.
    surface.LoadBmp(file.release());
    if (width < 0) {
      width = surface.Width();
      height = surface.Height();
    }
    EXPECT_EQ(surface.Width(), width) << "drawn at px_l2's size, so all are of it";
    EXPECT_EQ(surface.Height(), height);
    // In RGB565, full red is 31 << 11 = 0xF800 and full blue is 31 = 0x001F, with green 0.
    EXPECT_EQ(surface.Pixels()[0], 0xF81F) << "magenta in RGB565";
  }
  // Both depths must occur among the effect pictures, and no other may.
  EXPECT_EQ(depths, (std::set<int>{8, 24}));
}

TEST_P(SkinAssets, FourBannerFramesOfTheBannersSize) {
  // Equal frames fall together in the set, so four entries mean that all the frames differ.
  std::set<std::vector<std::uint32_t>> frames;
  for (int i = 0; i < 4; ++i) {
    ScreenImage frame;
    ASSERT_TRUE(LoadPng(File("waitsolo" + std::to_string(i) + ".png"), frame)) << i;
    EXPECT_EQ(frame.width, 295);
    EXPECT_EQ(frame.height, 28);
    frames.insert(frame.pixels);
  }
  EXPECT_EQ(frames.size(), 4u) << "the frames differ, so the banner moves";
}

// gtest reads the list when it registers the tests during its initialisation in main, by which
// time kSkinFolders from the other source file has been built.
INSTANTIATE_TEST_SUITE_P(BothSkins, SkinAssets, testing::ValuesIn(kSkinFolders));

// --- The two skins side by side ----------------------------------------------------------------

// The average colour of a picture, as (red, green, blue).
std::array<double, 3> Average(const ScreenImage& image) {
  std::array<double, 3> sum{};
  for (std::uint32_t p : image.pixels) {
    sum[0] += (p >> 16) & 0xFF;
    sum[1] += (p >> 8) & 0xFF;
    sum[2] += p & 0xFF;
  }
  for (double& s : sum) s /= static_cast<double>(image.pixels.size());
  return sum;
}

TEST(TwoSkins, TheDefaultIsGreenAndTheOtherBlue) {
  std::map<std::string, std::array<double, 3>> cloth;
  std::set<std::string> names, tableColours;
  for (const std::string& skin : kSkinFolders) {
    const std::string ini = SkinsDir() + skin + "\\skin.ini";
    ASSERT_TRUE(SkinLibLoad(ini.c_str(), 1));
    // The pixels are averaged while the skin is still loaded; only the numbers are kept for
    // comparing after both have been unloaded.
    cloth[skin] = Average(ReadPixels(skinppGetBitmapRes("TableCloth")));
    names.insert(IniValue(ini, "SKIN", "Name"));
    tableColours.insert(IniValue(ini, "CommColors", "TableColor"));
    SkinLibUnload();
  }
  // Two skins with the same name would leave one entry; the table colours are checked in the same
  // way.
  EXPECT_EQ(names.size(), 2u) << "each skin has its own name in the menu";
  EXPECT_EQ(tableColours.size(), 2u);
  // Index 0 is red, 1 green and 2 blue. An average of 30, 100, 60 passes: 100 is above 30 + 40 and
  // above 60 + 20.
  EXPECT_GT(cloth["skin1"][1], cloth["skin1"][0] + 40) << "green cloth";
  EXPECT_GT(cloth["skin1"][1], cloth["skin1"][2] + 20);
  EXPECT_GT(cloth["skin2"][2], cloth["skin2"][1] + 40) << "blue cloth";
  EXPECT_GT(cloth["skin2"][2], cloth["skin2"][0] + 60);
}

}  // namespace
