// Loading, switching and unloading skins, and the pictures and icons they hand out.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/closed_api/skinlib_api.h"
#include "tests/support/test_skin.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Fills a skin folder with good and bad files for each test. Nothing is loaded here; every test
// loads the skin itself when it needs one.
class SkinLibSkin : public testing::Test {
 protected:
  void SetUp() override {
    // The first four entries name usable pictures. The others must be refused: one file is
    // missing, one is no bitmap, and three lead out of the skin folder by a parent step, a full
    // path and a drive.
    m_skin.WriteIni({{"wait", "wait.bmp"},
                    {"TableCloth", "cloth.bmp"},
                    {"tuoguan", "pics\\tuoguan.bmp"},
                    {"Ready", "淺色.bmp"},
                    {"HengZhuang", "missing.bmp"},
                    {"HengXian", "broken.bmp"},
                    {"ShuZhuang", "..\\outside.bmp"},
                    {"ShuXian", m_parent + "outside.bmp"},
                    {"base1", "C:outside.bmp"}});
    m_skin.WriteBitmap("wait.bmp", 20, 10, kRed, kGreen);
    m_skin.WriteBitmap("cloth.bmp", 64, 48, kBlue, kBlue);
    // The sub-folder has to exist before a picture can be written into it.
    CreateDirectoryA((m_skin.Folder() + "pics").c_str(), nullptr);
    m_skin.WriteBitmap("pics\\tuoguan.bmp", 7, 5, kGreen, kGreen);
    // The 0x5C byte in this name equals a backslash, so code that searches the path byte by byte
    // would split the name there.
    m_skin.WriteBitmap("淺色.bmp", 3, 4, kBlue, kRed);
    // Begins with the letters of a bitmap file, so checking only those two bytes would wrongly
    // accept it.
    m_skin.WriteBytes("broken.bmp", "BM this is no bitmap");
    // The file really exists outside the folder, so a null result shows that its place was
    // refused, not that it was absent.
    m_skin.WriteBitmap("..\\outside.bmp", 5, 5, kRed, kRed);
    m_skin.WriteIcon("arrow_left.ico", 16, kRed);
    m_skin.WriteIcon("Count1.ico", 32, kBlue);
    m_skin.WriteBytes("bomb.ico", "not an icon");
    m_skin.WriteIcon("..\\outside.ico", 16, kRed);
  }
  void TearDown() override { SkinLibUnload(); }

  TestSkin m_skin;
  // Must stay below m_skin: members are initialised in the order they are declared, and this one
  // reads the folder.
  std::string m_parent = m_skin.Folder() + "..\\";
};

TEST_F(SkinLibSkin, UnusableSkinPathsLoadNothing) {
  // MAX_PATH letters on top of the folder's own length put this path over the limit whatever the
  // folder is.
  const std::string tooLong = m_skin.Folder() + std::string(MAX_PATH, 'a') + "\\skin.ini";
  const std::string folder = m_skin.Folder();
  const std::string missing = m_skin.Folder() + "none.ini";
  const char* paths[] = {nullptr, "", tooLong.c_str(), folder.c_str(), missing.c_str()};
  for (const char* path : paths) {
    // The label replaces a null path, which must not be streamed as a string.
    EXPECT_FALSE(SkinLibLoad(path, 1)) << (path ? path : "(null)");
    EXPECT_FALSE(SkinLibIsLoaded());
    EXPECT_EQ(skinppGetBitmapRes("wait"), nullptr);
    // With nothing loaded before, a failed switch has no skin to fall back on, so the next round
    // starts unloaded again.
    EXPECT_FALSE(SkinLibSwitch(path, 1));
  }
}

TEST_F(SkinLibSkin, NoSkinLoadedGivesNoPictures) {
  EXPECT_FALSE(SkinLibIsLoaded());
  EXPECT_EQ(skinppGetBitmapRes("wait"), nullptr);
  EXPECT_EQ(SkinLibLoadIcon("arrow_left.ico"), nullptr);
  SkinLibUnload();  // harmless without a skin
}

TEST_F(SkinLibSkin, BitmapsByNameFromTheSkinFolder) {
  ASSERT_TRUE(SkinLibLoad(m_skin.IniPath().c_str(), 1));
  EXPECT_TRUE(SkinLibIsLoaded());
  // Expected size and two pixels: the top-left corner, and the bottom-right one, which lies
  // outside the differently coloured quarter.
  struct Case {
    const char* name;
    SIZE size;
    COLORREF topLeft, inside;
  };
  const Case cases[] = {
      {"wait", {20, 10}, kGreen, kRed},
      {"TableCloth", {64, 48}, kBlue, kBlue},
      {"tableCLOTH", {64, 48}, kBlue, kBlue},  // names ignore case
      {"tuoguan", {7, 5}, kGreen, kGreen},     // in a sub-folder
      {"Ready", {3, 4}, kRed, kBlue},          // a double-byte file name with a 0x5C byte
  };
  for (const Case& c : cases) {
    HBITMAP bitmap = skinppGetBitmapRes(c.name);
    ASSERT_NE(bitmap, nullptr) << c.name;
    EXPECT_EQ(BitmapSize(bitmap).cx, c.size.cx) << c.name;
    EXPECT_EQ(BitmapSize(bitmap).cy, c.size.cy) << c.name;
    EXPECT_EQ(BitmapPixel(bitmap, 0, 0), c.topLeft) << c.name;
    // For wait, 20 by 10, this reads (19, 9) and expects red, while (0, 0) is green. Checking both
    // ends also catches a picture loaded upside down.
    EXPECT_EQ(BitmapPixel(bitmap, c.size.cx - 1, c.size.cy - 1), c.inside) << c.name;
  }
  // The library keeps its pictures: the same handle every time.
  EXPECT_EQ(skinppGetBitmapRes("wait"), skinppGetBitmapRes("WAIT"));
}

TEST_F(SkinLibSkin, MissingBadOrOutsidePicturesAreNull) {
  ASSERT_TRUE(SkinLibLoad(m_skin.IniPath().c_str(), 1));
  const std::string longName(64, 'w');
  const char* names[] = {
      "base2",       // not in skin.ini
      "HengZhuang",  // its file is missing
      "HengXian",    // not a bitmap
      "ShuZhuang",   // a file beside the skin folder, by ".."
      "ShuXian",     // the same by a full path
      "base1",       // a drive
      "",
      nullptr,
      longName.c_str(),
  };
  for (const char* name : names) EXPECT_EQ(skinppGetBitmapRes(name), nullptr) << (name ? name : "(null)");
}

TEST_F(SkinLibSkin, SwitchingSkinsReloadsThePictures) {
  // Has its own folder and a wait picture of another size, 11 by 13 against 20 by 10, so the size
  // tells which skin answered.
  TestSkin other;
  other.WriteIni({{"wait", "w.bmp"}});
  other.WriteBitmap("w.bmp", 11, 13, kBlue, kBlue);

  ASSERT_TRUE(SkinLibLoad(m_skin.IniPath().c_str(), 1));
  HBITMAP first = skinppGetBitmapRes("wait");
  // Without a real handle here, the later check that its object is gone would prove nothing.
  ASSERT_NE(first, nullptr);
  ASSERT_NE(skinppGetBitmapRes("TableCloth"), nullptr);

  ASSERT_TRUE(SkinLibSwitch(other.IniPath().c_str(), 1));
  HBITMAP second = skinppGetBitmapRes("wait");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(BitmapSize(second).cx, 11);
  EXPECT_EQ(BitmapPixel(second, 0, 0), kBlue);
  EXPECT_EQ(skinppGetBitmapRes("TableCloth"), nullptr);  // the new skin has none
  // GetObjectType gives 0 for a handle that no longer names a GDI object.
  EXPECT_EQ(GetObjectType(first), 0u);                   // the old skin's pictures are gone

  // A switch to a skin that isn't there keeps the current one.
  EXPECT_FALSE(SkinLibSwitch((other.Folder() + "gone.ini").c_str(), 1));
  EXPECT_TRUE(SkinLibIsLoaded());
  // The same handle as before shows that the failed switch neither reloaded nor deleted the
  // current pictures.
  EXPECT_EQ(skinppGetBitmapRes("wait"), second);

  // Loading again replaces the skin the same way.
  ASSERT_TRUE(SkinLibLoad(m_skin.IniPath().c_str(), 1));
  EXPECT_EQ(BitmapSize(skinppGetBitmapRes("wait")).cx, 20);
  // Loading over a loaded skin, without an unload between, must also delete the pictures of the
  // skin it replaces.
  EXPECT_EQ(GetObjectType(second), 0u);
}

TEST_F(SkinLibSkin, UnloadDeletesThePictures) {
  ASSERT_TRUE(SkinLibLoad(m_skin.IniPath().c_str(), 1));
  // The handle is kept only to test that it dies; after the unload it must not be used for
  // drawing.
  HBITMAP wait = skinppGetBitmapRes("wait");
  ASSERT_NE(wait, nullptr);
  SkinLibUnload();
  EXPECT_FALSE(SkinLibIsLoaded());
  EXPECT_EQ(GetObjectType(wait), 0u);
  EXPECT_EQ(skinppGetBitmapRes("wait"), nullptr);
  // A second unload in a row must do nothing, and TearDown adds a third.
  SkinLibUnload();
}

TEST_F(SkinLibSkin, IconsByFileNameBelongToTheCaller) {
  ASSERT_TRUE(SkinLibLoad(m_skin.IniPath().c_str(), 1));
  HICON left = SkinLibLoadIcon("arrow_left.ico");
  HICON count = SkinLibLoadIcon("Count1.ico");
  ASSERT_NE(left, nullptr);
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(IconSize(left).cx, 16);
  EXPECT_EQ(IconSize(count).cx, 32);

  // Every call gives a new icon, so two buttons that each free theirs don't share one.
  HICON again = SkinLibLoadIcon("ARROW_LEFT.ICO");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, left);
  EXPECT_TRUE(DestroyIcon(again));
  // Destroying one copy must leave the other usable.
  EXPECT_EQ(IconSize(left).cx, 16);

  SkinLibUnload();
  // Unlike pictures, icons outlive the skin, so the caller has to destroy them, even after an
  // unload.
  EXPECT_EQ(IconSize(left).cx, 16);  // still the caller's
  EXPECT_TRUE(DestroyIcon(left));
  EXPECT_TRUE(DestroyIcon(count));
}

TEST_F(SkinLibSkin, MissingBadOrOutsideIconsAreNull) {
  ASSERT_TRUE(SkinLibLoad(m_skin.IniPath().c_str(), 1));
  const std::string outside = m_skin.Folder() + "..\\outside.ico";
  const std::string longName = std::string(MAX_PATH, 'i') + ".ico";
  // A file that was never written, one that is no icon, paths out of the folder in three forms,
  // and empty, null and overlong names.
  const char* names[] = {"lun.ico", "bomb.ico", "..\\outside.ico", outside.c_str(), "\\outside.ico",
                         "", nullptr, longName.c_str()};
  for (const char* name : names) EXPECT_EQ(SkinLibLoadIcon(name), nullptr) << (name ? name : "(null)");
}

}  // namespace
