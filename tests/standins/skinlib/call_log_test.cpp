// The library's record of its calls, which the client's tests read: one line a call, in the
// order of the calls, and a line for a picture that the caller deleted.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/closed_api/skinlib_api.h"
#include "tests/support/test_skin.h"

namespace {

// Must give the same text as the library's log: eight upper-case hex digits with leading zeros, so
// a handle of 0x1A2B becomes 00001A2B.
std::string Hex(const void* handle) {
  char text[16];
  std::snprintf(text, sizeof text, "%08lX", static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(handle)));
  return text;
}

class SkinLibCallLog : public testing::Test {
 protected:
  void SetUp() override {
    m_skin.WriteIni({{"wait", "wait.bmp"}});
    m_skin.WriteBitmap("wait.bmp", 8, 6, RGB(255, 0, 0), RGB(255, 0, 0));
    m_log = m_skin.Folder() + "calls.log";
    // Set before the test makes its first library call, so that the log holds the calls from the
    // very first one on.
    SetEnvironmentVariableA("TRUD_SKINLIB_LOG", m_log.c_str());
  }
  // Unloads so that no skin stays loaded for the next test, then clears the variable, which
  // belongs to the whole process and would otherwise outlive this test.
  void TearDown() override {
    SkinLibUnload();
    SetEnvironmentVariableA("TRUD_SKINLIB_LOG", nullptr);
  }
  std::vector<std::string> Lines() const {
    // Opened as binary because text mode on Windows would turn CR LF into LF and hide the line
    // ending that is checked here. getline takes the LF away, and the CR is tested and then
    // removed.
    std::ifstream in(m_log, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      EXPECT_FALSE(line.empty() || line.back() != '\r') << "lines end with CR LF";
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  TestSkin m_skin;
  std::string m_log;
};

TEST_F(SkinLibCallLog, EveryCallIsOneLine) {
  // A message-only window gives a real handle without showing anything on the screen.
  HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  SkinLibLoad(m_skin.IniPath().c_str(), 1);
  skinppGetBitmapRes("wait");
  SkinLibSwitch(m_skin.IniPath().c_str(), 1);
  SkinLibRegisterFrame(window, SKINLIB_FRAME_SKIN_BUTTON);
  // The caller owns the loaded icon and destroys it; this leaves no line of its own in the log.
  DestroyIcon(SkinLibLoadIcon("bomb.ico"));
  SkinLibSetWindowSkin(window, 0);
  SkinLibWindowHiding(window);
  skinppSetDialogEraseBkgnd(window, 1);
  skinppSetBackgroundDC(window, dc);
  SkinLibIsLoaded();
  SkinLibUnload();
  // Called after the unload and with a null path, to show that such a call is recorded too, with
  // the path written as (null).
  SkinLibLoad(nullptr, 1);
  const std::string w = Hex(window);
  // Functions exported by ordinal are logged with that number in front, such as 3 for SkinLibLoad,
  // and those exported by name without one. Handles differ from run to run, so their text is put
  // in at run time.
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "3 SkinLibLoad " + m_skin.IniPath() + " 1",
                         "skinppGetBitmapRes wait",
                         "5 SkinLibSwitch " + m_skin.IniPath() + " 1",
                         "12 SkinLibRegisterFrame " + w + " 80",
                         "24 SkinLibLoadIcon bomb.ico",
                         "37 SkinLibSetWindowSkin " + w + " 0",
                         "39 SkinLibWindowHiding " + w,
                         "skinppSetDialogEraseBkgnd " + w + " 1",
                         "skinppSetBackgroundDC " + w + " " + Hex(dc),
                         "4 SkinLibIsLoaded",
                         "2 SkinLibUnload",
                         "3 SkinLibLoad (null) 1",
                     }));
  DeleteDC(dc);
  DestroyWindow(window);
}

TEST_F(SkinLibCallLog, NothingIsRecordedWithoutTheVariable) {
  SetEnvironmentVariableA("TRUD_SKINLIB_LOG", nullptr);
  SkinLibLoad(m_skin.IniPath().c_str(), 1);
  // SetUp only writes the skin's files and makes no library call, so a log file could only come
  // from the load above.
  EXPECT_EQ(GetFileAttributesA(m_log.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SkinLibCallLog, APictureTheCallerDeletedIsNoticed) {
  ASSERT_TRUE(SkinLibLoad(m_skin.IniPath().c_str(), 1));
  HBITMAP first = skinppGetBitmapRes("wait");
  ASSERT_NE(first, nullptr);
  // A second request returns the same handle, so the library keeps the picture and the caller must
  // not delete it.
  EXPECT_EQ(skinppGetBitmapRes("wait"), first);
  DeleteObject(first);  // what the program must never do
  HBITMAP again = skinppGetBitmapRes("wait");
  ASSERT_NE(again, nullptr) << "a fresh copy";
  // The width of 8 is that of the file written in SetUp, so the fresh copy is a usable picture.
  // Its handle is not compared with the first, since Windows may give a freed handle value out
  // again.
  EXPECT_EQ(BitmapSize(again).cx, 8);
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "3 SkinLibLoad " + m_skin.IniPath() + " 1",
                         "skinppGetBitmapRes wait",
                         "skinppGetBitmapRes wait",
                         "skinppGetBitmapRes wait",
                         "! the picture wait handed out before was deleted by the program",
                     }));
}

}  // namespace
