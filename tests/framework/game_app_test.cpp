// The application class without a frame: paths and web addresses, portraits, level titles,
// room options, the chat line, signing and opening web pages, and the sender check of hall
// messages.
#include "framework/win32/app/game_app.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "tests/support/app_test_support.h"
#include "tests/support/hall_test_records.h"

namespace {

// A 32x32 portrait: red, with the portrait key colour in its top-left quarter.
void WritePortrait(const std::string& path) { WriteTestBitmap(path, 32, 32, RGB(255, 0, 0), kPortraitMaskColour); }

// The colour of pixel (x, y) of an image of the list drawn transparently over white.
COLORREF DrawnPixel(CImageList& list, int image, int x, int y) {
  // The screen DC is here for its colour format: a new memory DC holds a 1x1 monochrome bitmap, so
  // a target made compatible with that DC would lose the colours.
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP target = ::CreateCompatibleBitmap(screen, 32, 32);
  // The former bitmap is kept because GDI doesn't delete a bitmap that is still selected into a
  // DC; it goes back in before the target is deleted.
  HGDIOBJ old = ::SelectObject(dc, target);
  RECT all = {0, 0, 32, 32};
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  // ILD_TRANSPARENT leaves the masked pixels of the image undrawn, so the white filled in before
  // shows there. A masked pixel therefore reads as white and an opaque one as its own colour.
  ImageList_Draw(list, image, dc, 0, 0, ILD_TRANSPARENT);
  const COLORREF pixel = ::GetPixel(dc, x, y);
  ::SelectObject(dc, old);
  ::DeleteObject(target);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  return pixel;
}

// The hand-over of one player in game 63, room 7, table 3. The tests rely on these numbers again:
// 63 turns up in the default advert address, and the user id in the signed addresses.
HandOverValues Player(int userId, int chair) {
  HandOverValues values;
  values.gameId = 63;
  values.roomId = 7;
  values.userId = userId;
  values.tableNo = 3;
  values.chair = chair;
  std::strcpy(values.serverHost, "127.0.0.1");
  return values;
}

// Gives each test an application that was handed user 101 in chair 2, with no room snapshot yet; a
// test that needs one calls Store. Snapshots must hold user 101 for the own record to be found.
class GameAppTest : public ::testing::Test {
 protected:
  void SetUp() override { app.SetHandOver(Player(101, 2)); }
  void Store(const SnapshotParts& parts) {
    const std::vector<BYTE> bytes = SnapshotBytes(parts);
    app.StoreRoomData(bytes.data(), static_cast<int>(bytes.size()));
  }
  // Declared before the application, so the folder exists when the application is built and is
  // still there while it is destroyed.
  CHallFolder hall;
  CTestApp app;
};

TEST_F(GameAppTest, PathsOfTheProgramAndOfTheHall) {
  char program[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, program, MAX_PATH);
  std::string folder = program;
  // Cuts behind the last backslash and keeps the backslash itself, as the expected paths join the
  // file name directly: C:\t\app.exe becomes C:\t\.
  folder.erase(folder.rfind('\\') + 1);
  EXPECT_EQ(std::string(app.GetExeDir()), folder);
  EXPECT_EQ(std::string(app.GetGameIniPath()), folder + "trud.ini");
  EXPECT_EQ(std::string(app.GetHallIniPath()), hall.HallDir() + "ZazuVude.ini");
  EXPECT_EQ(std::string(app.GetPortraitDir()), hall.HallDir() + "Share\\Image\\portrait\\");
  EXPECT_EQ(std::string(app.GetMoreSkinsUrl()), "http://127.0.0.1/skin/trud/");

  ::RemoveDirectoryA((folder + "temp").c_str());
  // The folder was removed just before, so finding it afterwards shows that asking for the path
  // also creates it.
  EXPECT_EQ(std::string(app.GetTempDir()), folder + "temp\\");
  EXPECT_NE(::GetFileAttributesA((folder + "temp").c_str()), INVALID_FILE_ATTRIBUTES) << "made on the way";
}

TEST_F(GameAppTest, TheSkinAndTheAdvertAddressComeFromTheGamesIni) {
  const std::string ini = std::string(app.GetGameIniPath());
  ::DeleteFileA(ini.c_str());
  // The ini was deleted first, because a file left by an earlier run would supply a path here.
  // Without the entry the path is empty, not a default.
  EXPECT_EQ(std::string(app.GetSkinPath()), "");
  SnapshotParts parts = MakeSnapshotParts({MakeUser(101, 2)}, {});
  Store(parts);
  // With no ADVERT entry the address is built, and its 63 is the game id of the hand-over.
  EXPECT_EQ(std::string(app.GetAdvertUrl()), "http://127.0.0.1/web/advert/window/63/kv.htm");

  ::WritePrivateProfileStringA("SKIN", "Path", "C:\\skins\\skin2\\skin.ini", ini.c_str());
  ::WritePrivateProfileStringA("ADVERT", "WWW3", "\"  http://ad.example/x.htm  \"", ini.c_str());
  // The same application object now gives the new values, so both entries are read from the ini at
  // the call and not remembered from the first one.
  EXPECT_EQ(std::string(app.GetSkinPath()), "C:\\skins\\skin2\\skin.ini");
  // The quotes in the ini keep the blanks from being dropped by the profile functions, which strip
  // just the quotes on reading. The two blanks on either side thus reach GetAdvertUrl, which has
  // to trim them.
  EXPECT_EQ(std::string(app.GetAdvertUrl()), "http://ad.example/x.htm");
  ::DeleteFileA(ini.c_str());
}

TEST_F(GameAppTest, FacesLoadOncePerIdAndAMissingPortraitGivesTheDefaultFace) {
  WritePortrait(hall.HallDir() + "Share\\Image\\portrait\\7_0.bmp");
  // The second call for the same face must add no image: the count stays 1 and the index 0.
  app.LoadFace(7);
  app.LoadFace(7);
  EXPECT_EQ(app.GetLargeFaceList().GetImageCount(), 1);
  EXPECT_EQ(app.GetFaceIndex(7), 0);
  // Pixel (4, 4) lies in the top-left 16x16 quarter painted in the key colour, and (24, 24)
  // outside it in the red part.
  EXPECT_EQ(DrawnPixel(app.GetLargeFaceList(), 0, 4, 4), RGB(255, 255, 255)) << "the key colour is transparent";
  EXPECT_EQ(DrawnPixel(app.GetLargeFaceList(), 0, 24, 24), RGB(255, 0, 0));

  app.LoadFace(8);  // no portrait file
  // The default face takes an image slot of its own under id 8, so later lookups of 8 need no
  // special case. An id that was not loaded, like 9 below, gives -1.
  EXPECT_EQ(app.GetFaceIndex(8), 1);
  EXPECT_EQ(app.GetLargeFaceList().GetImageCount(), 2);
  EXPECT_EQ(app.GetSmallFaceList().GetImageCount(), 2) << "both lists keep the same index";
  EXPECT_EQ(app.GetFaceIndex(9), -1);

  // The test users' faces are their ids modulo 100, so 107, 111 and 101 have faces 7, 11 and 1.
  // Going by chair, 7 is skipped, 11 gets index 2 and 1 gets index 3, which makes four images.
  Store(MakeSnapshotParts({MakeUser(101, 2), MakeUser(107, 0), MakeUser(111, 1)}, {}));
  app.ReloadSeatFaces();  // chairs 0, 1, 2 with faces 7, 11 and 1: 7 is there already
  EXPECT_EQ(app.GetLargeFaceList().GetImageCount(), 4);
  EXPECT_EQ(app.GetFaceIndex(11), 2);
  EXPECT_EQ(app.GetFaceIndex(1), 3);
}

TEST_F(GameAppTest, TheRecordOfAServerUserTakesItsLevelTitleFromTheSnapshot) {
  SnapshotParts parts = MakeSnapshotParts({MakeUser(101, 2)}, {});
  parts.levelTitles = true;
  // A bar ends each title and the level counts from 0: level 0 is the first title, level 1 the
  // second. A level past the last title, like 5 below, gives an empty string.
  parts.titles = "新手|高手|";
  Store(parts);
  UserInfo info{};
  info.userId = 300;
  info.level = 1;
  info.experienceCounter = 125;
  std::strcpy(info.name, "王五");
  UserRecord record{};
  app.UserInfoToRecord(&record, &info);
  EXPECT_STREQ(record.levelTitle, "高手");
  // The counter is not copied as it stands: 125 arrives in the record as 2.
  EXPECT_EQ(record.experience, 2);
  EXPECT_EQ(std::string(app.GetLevelTitle(0)), "新手");
  EXPECT_EQ(std::string(app.GetLevelTitle(5)), "");
}

TEST_F(GameAppTest, RoomOptionBits) {
  struct Case {
    // Leaving and silver are bits 14 and 2 of the first word, random table and automatic start
    // bits 6 and 1 of the second. The same bit in the other word must have no effect.
    int options1, options2;
    BOOL leaveForbidden, silver, randomTable, autoStart;
  } cases[] = {
      {0, 0, 0, 0, 0, 0},
      {1 << 14, 0, 1, 0, 0, 0},
      {1 << 2, 0, 0, 1, 0, 0},
      {0, 1 << 6, 0, 0, 1, 0},
      {0, 1 << 1, 0, 0, 0, 1},
      {~0, ~0, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    // The words are set directly in the room data, without a snapshot; the queries below must read
    // them at the call, since the application is the same for all cases.
    app.GetRoomInfo().options1 = c.options1;
    app.GetRoomInfo().options2 = c.options2;
    // Compared with exactly 0 or 1, so a query may not hand back the masked bit: for bit 14 that
    // would be 16384.
    EXPECT_EQ(app.IsLeaveForbidden(), c.leaveForbidden) << c.options1;
    EXPECT_EQ(app.IsSilverRoom(), c.silver) << c.options1;
    EXPECT_EQ(app.IsRandomTableRoom(), c.randomTable) << c.options2;
    EXPECT_EQ(app.IsAutoStartRoom(), c.autoStart) << c.options2;
  }
}

TEST_F(GameAppTest, StoringTheSnapshotAnswersWhetherTheOwnRecordCameAndLogsWhatItLeftOutOrReplaced) {
  CLogRecorder log;
  std::vector<BYTE> bytes = SnapshotBytes(MakeSnapshotParts({MakeUser(101, 2)}, {}));
  EXPECT_TRUE(app.StoreRoomData(bytes.data(), static_cast<int>(bytes.size())));
  EXPECT_EQ(app.GetSeatUserId(2), 101);
  // Four bytes short: the full snapshot with one user has 940 bytes, and 936 remain.
  bytes.resize(bytes.size() - 4);
  EXPECT_FALSE(app.StoreRoomData(bytes.data(), static_cast<int>(bytes.size())));
  EXPECT_TRUE(log.Contains("room snapshot of 936 bytes refused"));
  // A refused snapshot leaves the stored one as it was; chair 2 still has its user from the first
  // call.
  EXPECT_EQ(app.GetSeatUserId(2), 101);
  // No data and a negative length must be refused before anything is read or copied.
  EXPECT_FALSE(app.StoreRoomData(nullptr, -5));
  // A longer one is stored; the bytes after its records get one line.
  bytes.resize(940 + 320, 0);
  // Counted beforehand, so that the check below shows exactly one new line: the 320 surplus bytes
  // are reported once and not per record.
  const size_t lines = log.Lines().size();
  EXPECT_TRUE(app.StoreRoomData(bytes.data(), static_cast<int>(bytes.size())));
  ASSERT_EQ(log.Lines().size(), lines + 1);
  EXPECT_TRUE(log.Contains("room snapshot of 1260 bytes: the last 320 were not read"));
  // Of two seated records in one chair the later is stored, with a line.
  bytes = SnapshotBytes(MakeSnapshotParts({MakeUser(100, 2), MakeUser(101, 2)}, {}));
  // Two seated users share chair 2 here. The later one wins, which is also the own user, so the
  // answer stays TRUE in spite of the conflict.
  EXPECT_TRUE(app.StoreRoomData(bytes.data(), static_cast<int>(bytes.size())));
  EXPECT_EQ(app.GetSeatUserId(2), 101);
  EXPECT_TRUE(log.Contains("room snapshot: more than one seated record in chair 2, the later (user 101) taken"));
}

TEST_F(GameAppTest, AChatLineGoesToTheChatPaneWhenThereIsOne) {
  // No chat pane is set yet; the line must be dropped without a failure.
  app.AppendChatLine("nobody hears this");
  std::vector<std::string> lines;
  CProbeWindow pane([&lines](UINT message, WPARAM wParam, LPARAM, bool& handled) -> LRESULT {
    if (message != WM_CHAT_APPEND) return 0;
    // The message carries a pointer to the sender's text, so the handler copies the text and
    // doesn't keep the pointer.
    lines.emplace_back(reinterpret_cast<const char*>(wParam));
    handled = true;
    return 0;
  });
  ASSERT_TRUE(pane.CreateMessageOnly());
  app.chatPane = pane.m_hWnd;
  app.AppendChatLine("<c=255>欢迎\r\n");
  // Checked without pumping messages in between, so the line has to be delivered before
  // AppendChatLine returns. Colour mark and line end arrive unchanged.
  EXPECT_EQ(lines, std::vector<std::string>{"<c=255>欢迎\r\n"});
}

// ---- signing and opening web pages ----

// The hall answers every question at once with its signature.
class WebPageTest : public GameAppTest {
 protected:
  void SetUp() override {
    GameAppTest::SetUp();
    app.GetSharedSettings();
    shell = std::make_unique<CShellRecorder>();
    hall = std::make_unique<CSigningHall>(app, "SIG42");
  }
  // The communication thread pointer is static and outlives the test, while the thread object it
  // may point to is a local of the test body. It is cleared so that the next test doesn't use a
  // dead object.
  void TearDown() override {
    hall.reset();
    shell.reset();
    CGameApp::s_pCommThread = nullptr;
  }
  int Questions() const { return hall->Questions(); }

  std::unique_ptr<CShellRecorder> shell;
  // Hides the hall folder of the base class: in these tests hall means the signing window, while
  // the folder still exists underneath.
  std::unique_ptr<CSigningHall> hall;
};

TEST_F(WebPageTest, OnlyThePlatformsAddressesGetTheUserAndTheHallsSignature) {
  struct Case {
    const char* address;
    BOOL withSign;
    const char* built;
    int questions;
  } cases[] = {
      {"http://127.0.0.1/rules/trud.html", FALSE, "http://127.0.0.1/rules/trud.html", 0},
      {"http://127.0.0.1/rules/trud.html", TRUE, "http://127.0.0.1/rules/trud.html?uid=101&sign=SIG42", 1},
      {"http://localhost/score?id=5", TRUE, "http://localhost/score?id=5&uid=101&sign=SIG42", 1},
      {"http://elsewhere.example/page", TRUE, "http://elsewhere.example/page", 0},
      {"http://127.0.0.1.elsewhere.example/", TRUE, "http://127.0.0.1.elsewhere.example/", 0},
  };
  for (const Case& c : cases) {
    hall->ResetQuestions();
    EXPECT_EQ(std::string(app.BuildSignedUrl(c.address, c.withSign)), c.built) << c.address;
    EXPECT_EQ(Questions(), c.questions) << c.address;
  }
}

TEST_F(WebPageTest, TheRoomsWebBaseAndNoticeServerAreThePlatformsHostsToo) {
  const char* const web = "http://www.game.example/web/home.htm";
  const char* const notice = "http://notice.game.example/n?id=3";
  EXPECT_EQ(std::string(app.BuildSignedUrl(web, TRUE)), web) << "not before the room names them";
  // The web base is a whole address with a path and capitals, the notice server a bare host name.
  // Both forms must yield a host, compared without regard to case.
  std::strcpy(app.GetRoomInfo().webBase, "http://WWW.game.example/web");
  std::strcpy(app.GetRoomInfo().noticeServer, "notice.game.example");
  EXPECT_EQ(std::string(app.BuildSignedUrl(web, TRUE)), std::string(web) + "?uid=101&sign=SIG42");
  EXPECT_EQ(std::string(app.BuildSignedUrl(notice, TRUE)), std::string(notice) + "&uid=101&sign=SIG42");
  EXPECT_EQ(std::string(app.BuildSignedUrl("http://game.example/", TRUE)), "http://game.example/")
      << "the names the room gives, not the domain above them";
  EXPECT_EQ(std::string(app.BuildSignedUrl("http://127.0.0.1/x", TRUE)), "http://127.0.0.1/x?uid=101&sign=SIG42")
      << "the settings' hosts still count";
  // A one-label name would otherwise match whole top-level domains, so it must not count as a host
  // of the platform, and an empty notice server matches nothing.
  std::strcpy(app.GetRoomInfo().webBase, "example");
  std::strcpy(app.GetRoomInfo().noticeServer, "");
  EXPECT_EQ(std::string(app.BuildSignedUrl("http://x.example/", TRUE)), "http://x.example/") << "no bare top name";
}

TEST_F(WebPageTest, AWebAddressOpensOnAThreadOfItsOwnAndTheBlockComesBackToTheMainWindow) {
  CHelperThread comm;
  CWinThread commThread;
  // This thread object is not started; it just lends the helper thread's id, so that messages
  // posted to the communication thread land where the test can read them.
  commThread.m_nThreadID = comm.ThreadId();
  // The object lives on the stack, so MFC must not delete it.
  commThread.m_bAutoDelete = FALSE;
  CGameApp::s_pCommThread = &commThread;
  std::vector<WPARAM> blocks;
  CProbeWindow main([&blocks](UINT message, WPARAM wParam, LPARAM, bool& handled) -> LRESULT {
    if (message != WM_OPEN_URL_DONE) return 0;
    // The window belongs to the test's own thread, so this runs inside PumpUntil and the vector
    // needs no lock.
    blocks.push_back(wParam);
    handled = true;
    return 0;
  });
  ASSERT_TRUE(main.CreateMessageOnly());
  app.m_pMainWnd = &main;

  const std::string address = "http://127.0.0.1/a/very/long/address/of/40";  // 42 characters
  // The wait text goes out before the hall is asked: the question waits for it (at most 1 s).
  std::atomic<bool> waitTextBeforeQuestion{false};
  hall->SetQuestionHook([&] { waitTextBeforeQuestion = comm.WaitForMessages(1, 1000); });
  app.OpenUrl(address.c_str(), TRUE);
  ASSERT_TRUE(PumpUntil([&] { return !blocks.empty(); }));
  {
    const auto calls = shell->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].file, "iexplore");
    // The address is passed in quotes as one parameter, signed with the user and the hall's
    // answer.
    EXPECT_EQ(calls[0].params, "\"" + address + "?uid=101&sign=SIG42\"");
  }
  ASSERT_TRUE(comm.WaitForMessages(1, 2000));
  const auto waits = comm.Messages();
  EXPECT_EQ(waits[0].message, WM_COMMTHREAD_WAIT_TEXT);
  EXPECT_EQ(waits[0].text, "正在打开" + address.substr(0, 32) + "...");
  EXPECT_EQ(waits[0].lParam, 15);
  EXPECT_TRUE(waitTextBeforeQuestion) << "the wait text shows while the hall is asked";

  // The receiver of the message frees the block. The answer tells whether the value was an
  // outstanding block, so a second call or an unknown value is turned down instead of being freed.
  EXPECT_TRUE(CGameApp::FreeOpenUrlBlock(blocks[0]));
  EXPECT_FALSE(CGameApp::FreeOpenUrlBlock(blocks[0])) << "freed once";
  EXPECT_FALSE(CGameApp::FreeOpenUrlBlock(0x12345678)) << "a forged block";
  // The window is a local and goes away now; the application must not keep a pointer to it.
  app.m_pMainWnd = nullptr;
}

TEST_F(WebPageTest, WhenTheBrowserWontStartTheShellOpensTheAddress) {
  // ShellExecute reports success with values above 32, so 2 makes the browser start count as
  // failed.
  shell->SetResult(2);  // ERROR_FILE_NOT_FOUND
  app.OpenUrl("https://elsewhere.example/x", TRUE);  // opened unsigned; no main window to tell
  // The first call is the browser attempt, the second the fallback, which opens the address itself
  // with the verb "open".
  ASSERT_TRUE(PumpUntil([this] { return shell->Calls().size() == 2; }));
  const auto calls = shell->Calls();
  EXPECT_EQ(calls[1].verb, "open");
  EXPECT_EQ(calls[1].file, "https://elsewhere.example/x");
  EXPECT_EQ(Questions(), 0);
}

TEST_F(WebPageTest, AnythingButAnAbsoluteWebAddressIsNotOpened) {
  CLogRecorder log;
  for (const char* address : {"file:///c:/windows/system32/calc.exe", "calc.exe", "http://host/a b",
                              "http://host/\" --new-window evil", "javascript:alert(1)", ""}) {
    app.OpenUrl(address, FALSE);
  }
  // Well formed but 1117 characters long, so it is refused for its length alone.
  app.OpenUrl((std::string("http://127.0.0.1/") + std::string(1100, 'x')).c_str(), FALSE);
  ::Sleep(100);
  // The pause before this gives a page thread started by mistake the time to reach the shell.
  EXPECT_TRUE(shell->Calls().empty());
  // Six addresses from the list and the long one: one line per refusal.
  EXPECT_EQ(log.Lines().size(), 7u);
  EXPECT_TRUE(log.Contains("not an address to open: calc.exe"));
}

// ---- the hall's payloads ----

// Taken in whole cipher blocks while the hall window is there; nothing once it is gone, even
// under its old handle.
TEST_F(WebPageTest, HallPayloadsAreTakenInWholeBlocksUntilTheHallWindowGoes) {
  CLogRecorder log;
  const PlayerQuitInfo quit = {1, 2, 3, 0};
  const std::vector<BYTE> sent = EncipherHallData(&quit, sizeof quit, app.GetSharedSettings().hallKey);
  COPYDATASTRUCT data = {CDS_PLAYER_QUIT, static_cast<DWORD>(sent.size()), const_cast<BYTE*>(sent.data())};
  std::vector<BYTE> payload;
  ASSERT_TRUE(app.DecipherHallMessage(&data, payload));
  EXPECT_EQ(std::memcmp(payload.data(), &quit, sizeof quit), 0);
  // 31 bytes can't be a whole number of cipher blocks. The payload still holds the result of the
  // first call, so finding it empty shows that a refusal clears it.
  data.cbData = 31;
  EXPECT_FALSE(app.DecipherHallMessage(&data, payload));
  EXPECT_TRUE(payload.empty());
  EXPECT_TRUE(log.Contains("are not whole cipher blocks"));

  // The full length is put back, so the refusal below can come from nothing but the missing
  // window.
  data.cbData = static_cast<DWORD>(sent.size());
  const int gone = app.HandOver().hallWindow;
  hall.reset();
  // The old handle is written back after the window is destroyed: the application then holds a
  // value that isn't zero but names no window any more.
  app.HandOver().hallWindow = gone;
  ASSERT_FALSE(::IsWindow(app.GetHallWnd()));
  EXPECT_FALSE(app.DecipherHallMessage(&data, payload));
  EXPECT_TRUE(payload.empty());
  EXPECT_TRUE(log.Contains("after the hall window"));
}

}  // namespace
