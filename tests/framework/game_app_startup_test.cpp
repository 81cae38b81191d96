// The application's start-up pieces in-process under Wine: the hand-over into the application,
// the announcement of the main window, no status report while a relaunch is due, a hall that
// does not answer, the sound-pack folders and the release steps of the exit.
#include "netlib/win32/connection/net_connection.h"  // first: it brings Winsock in before <windows.h>

#include "framework/win32/app/game_app.h"
#include "framework/win32/skin/game_skin_manager.h"
#include "framework/win32/test_seams.h"
#include "netlib/core/text_log.h"
#include "netlib/win32/connection/socket_window.h"
#include "tests/support/skin_test_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// The second argument is the default server port, which the hand-over test gets back when the line
// gives a port of 0.
class CProbeApp : public CGameApp {
 public:
  CProbeApp() : CGameApp("trud", 21310, 3, 2) {}
};

// One message as the hall's window received it. The id and the words are filled only for
// WM_COPYDATA whose data could still be read; otherwise they stay 0 and empty.
struct HallMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  unsigned id;
  std::vector<int> words;
};
std::vector<HallMessage> g_hall;
std::atomic<DWORD> g_hangMs{0};           // the hall sleeps this long in its first 0x9105
std::atomic<bool> g_sendersGaveUp{false};  // a copy's data is gone with its sender's time-out

// Plays the hall: it notes the two messages of interest, answers them with TRUE and leaves the
// rest to Windows.
LRESULT CALLBACK HallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == 0x9105 || message == WM_COPYDATA) {
    HallMessage m{message, wParam, lParam, 0, {}};
    // The copied data is readable only while its sender waits in the send. After a time-out the
    // pointer is stale, so the message is noted without its body.
    if (message == WM_COPYDATA && !g_sendersGaveUp) {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      m.id = static_cast<unsigned>(data->dwData);
      // Whole 32-bit words only: a body of 10 bytes would give two words and drop the last two
      // bytes.
      m.words.resize(data->cbData / 4);
      std::memcpy(m.words.data(), data->lpData, m.words.size() * 4);
    }
    g_hall.push_back(m);
    // Noted before the sleep, so the message counts as received even when its sender has given up.
    // The exchange clears the delay, so only one message is held up.
    if (message == 0x9105 && g_hangMs) Sleep(g_hangMs.exchange(0));
    return TRUE;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The class is registered once per process. SetUp has always done this on the main thread before a
// test makes a window on another one. The window belongs to the calling thread, which must pump
// its messages.
HWND MakeWindow() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &HallProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "StartupTestHall";
    RegisterClassA(&wc);
    registered = true;
  }
  return CreateWindowExA(0, "StartupTestHall", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

class AppHallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The record and the two switches are globals that outlive a test, so each test starts by
    // clearing them.
    g_hall.clear();
    g_hangMs = 0;
    g_sendersGaveUp = false;
    hall = MakeWindow();
    frame = MakeWindow();
    HandOverValues values;
    values.gameId = 11;
    values.userId = 1001;
    values.tableNo = 2;
    values.chair = 1;
    values.watcher = 1;
    values.hallWindow = static_cast<int>(reinterpret_cast<INT_PTR>(hall));
    app.SetHandOver(values);
  }
  void TearDown() override {
    DestroyWindow(frame);
    // A test may already have destroyed the hall's window and put one on another thread in its
    // place.
    if (IsWindow(hall)) DestroyWindow(hall);
    SetHallSendTimeoutForTesting(0);
  }

  CProbeApp app;
  HWND hall = nullptr;
  HWND frame = nullptr;
};

}  // namespace

TEST_F(AppHallTest, TheHandOverGoesIntoTheApplicationAndTheRoomBlock) {
  // The quotes around the line are part of the input, and fifteen fields separated by bars lie
  // between them. The last one ends up in the room block as handOver15.
  ASSERT_TRUE(app.ParseHandOverLine("\"11|game.example|3|65572|5|1001|2|1|0|1|双扣|0|16388|66|15\""));
  EXPECT_EQ(app.GetGameId(), 11);
  EXPECT_EQ(std::string(app.GetServerHost()), "game.example");
  EXPECT_EQ(app.GetServerPort(), 21310) << "a port of 0 is the default port";
  EXPECT_EQ(app.GetTableNo(), 2);
  EXPECT_EQ(app.GetChair(), 1);
  EXPECT_TRUE(app.IsRelaunched());
  EXPECT_EQ(std::string(app.GetWindowTitle()), "双扣");
  // The options arrive as sums of bits: 16388 is 16384 + 4 and 66 is 64 + 2. The yes-or-no getters
  // are expected to be true with these values.
  EXPECT_EQ(app.GetRoomOptions(), 16388);
  EXPECT_TRUE(app.IsLeaveForbidden());
  EXPECT_TRUE(app.IsSilverRoom());
  EXPECT_EQ(app.GetRoomOptions2(), 66);
  EXPECT_TRUE(app.IsRandomTableRoom());
  EXPECT_TRUE(app.IsAutoStartRoom());
  EXPECT_EQ(app.GetRoomInfo().handOver15, 15);
}

// The hall's window belongs to this thread, so a send runs its procedure directly and the record
// is complete when the call returns. The unchanged count after the second call thus proves that
// nothing was sent.
TEST_F(AppHallTest, AnnouncesTheMainWindowButReportsNothingWhileARelaunchIsDue) {
  app.AnnounceMainWindow(frame);
  ASSERT_EQ(g_hall.size(), 1u);
  EXPECT_EQ(g_hall[0].message, 0x9105u);
  EXPECT_EQ(g_hall[0].wParam, reinterpret_cast<WPARAM>(frame));
  EXPECT_EQ(g_hall[0].lParam, 2) << "the table number";
  app.SetRelaunchOnExit(TRUE);
  app.ReportStatus(frame);
  EXPECT_EQ(g_hall.size(), 1u) << "a restart skips the report";
  app.SetRelaunchOnExit(FALSE);
  app.ReportStatus(frame);
  ASSERT_EQ(g_hall.size(), 2u);
  EXPECT_EQ(g_hall[1].id, 2u);
}

TEST_F(AppHallTest, AHallThatDoesNotAnswerHoldsTheClientNoLongerThanTheTimeOut) {
  // The hall's window on a thread of its own that sleeps in its handler.
  DestroyWindow(hall);
  std::atomic<HWND> slowHall{nullptr};
  std::atomic<bool> stop{false};
  // Messages sent to a window are handled by the thread that created it, so the window is made,
  // pumped and destroyed in here. The main thread waits for the handle before using it.
  std::thread owner([&] {
    slowHall = MakeWindow();
    while (!stop) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      Sleep(5);
    }
    DestroyWindow(slowHall);
  });
  while (!slowHall) Sleep(5);
  HandOverValues values = app.HandOver();
  values.hallWindow = static_cast<int>(reinterpret_cast<INT_PTR>(slowHall.load()));
  app.SetHandOver(values);
  // The sleep of 2000 ms is longer than both time-outs of 300 ms together, so the second send also
  // finds the hall asleep and runs into its own time-out.
  g_hangMs = 2000;
  g_sendersGaveUp = false;
  SetHallSendTimeoutForTesting(300);
  const DWORD start = GetTickCount();
  EXPECT_FALSE(app.TellHallGameWindow(frame)) << "the hall took it, but did not answer in time";
  EXPECT_FALSE(app.SendStatusReport(frame)) << "queued behind the first, unanswered in time";
  const DWORD elapsed = GetTickCount() - start;
  // Set while the hall still sleeps, about 600 ms into its 2000. When it wakes it may find the
  // second message, whose data is no longer there to read.
  g_sendersGaveUp = true;
  // Two waits of 300 ms make about 600. The lower bound leaves 50 ms for the coarse tick count,
  // and the upper one stays well below the 2000 the hall sleeps.
  EXPECT_LT(elapsed, 1500u);
  EXPECT_GE(elapsed, 550u) << "each waited its time-out for the hall";
  stop = true;
  // The hall's thread writes the record without a lock, so it is read only after that thread has
  // ended.
  owner.join();
  ASSERT_FALSE(g_hall.empty());
  EXPECT_EQ(g_hall[0].message, 0x9105u);
  EXPECT_EQ(g_hall[0].wParam, reinterpret_cast<WPARAM>(frame)) << "the main window";
  EXPECT_EQ(g_hall[0].lParam, 2) << "the table number";
}

// Works on a real Sound folder beside the executable. Names starting with 0 go to the first list
// and those with 1 to the second; 2other belongs to neither, and 0file.txt has the right first
// character but is no folder.
TEST(AppFilesTest, ScansTheSoundPacksByTheirFirstCharacter) {
  CProbeApp app;
  const std::string sound = std::string(app.GetExeDir()) + "Sound\\";
  CreateDirectoryA(sound.c_str(), nullptr);
  for (const char* folder : {"0classic", "1quiet", "2other", "0second"}) CreateDirectoryA((sound + folder).c_str(), nullptr);
  HANDLE file = CreateFileA((sound + "0file.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  CloseHandle(file);
  CStringList first, second;
  app.ScanSoundPacks(first, second);
  std::vector<std::string> firstNames, secondNames;
  for (const CString& name : first) firstNames.push_back(name.str());
  for (const CString& name : second) secondNames.push_back(name.str());
  // The order in which folders are found depends on the file system, so the list is sorted before
  // the comparison. The second holds a single name and needs no sorting.
  std::sort(firstNames.begin(), firstNames.end());
  EXPECT_EQ(firstNames, (std::vector<std::string>{"0classic", "0second"}));
  EXPECT_EQ(secondNames, (std::vector<std::string>{"1quiet"}));
  // The file goes first, because RemoveDirectory removes only empty folders.
  DeleteFileA((sound + "0file.txt").c_str());
  for (const char* folder : {"0classic", "1quiet", "2other", "0second"}) RemoveDirectoryA((sound + folder).c_str());
  RemoveDirectoryA(sound.c_str());
}

namespace {

// The log's lines by the file they go to: the program's log until it ends, the default after.
std::vector<std::string> g_logFiles;
// Keeps the file name of each line and drops its text: the name alone tells whether the program's
// log or the default one was in use.
void RecordLogFile(const char* fileName, const char*, size_t) { g_logFiles.push_back(fileName); }

bool SocketWindowClassRegistered() {
  WNDCLASSA info;
  return GetClassInfoA(GetModuleHandleA(nullptr), kSocketWindowClass, &info) != 0;
}

// Notes, as it releases the skin, what the stand-in library heard and whether the log and the
// socket window class are still there.
class CExitProbeSkins : public CGameSkinManager {
 public:
  explicit CExitProbeSkins(SkinTestTree& tree) : m_tree(tree) {}
  void UnloadSkin() override {
    // The base class releases first, so the library's calls are there to collect. The line logged
    // next makes the last recorded file name that of the log in use at this very moment.
    CGameSkinManager::UnloadSkin();
    LogPrintf("skin released");
    libraryCalls = m_tree.TakeLibraryCalls();
    logFileAtUnload = g_logFiles.empty() ? "" : g_logFiles.back();
    socketClassAtUnload = SocketWindowClassRegistered();
  }
  std::vector<std::string> libraryCalls;
  std::string logFileAtUnload;
  bool socketClassAtUnload = false;

 private:
  SkinTestTree& m_tree;
};

class CExitProbeApp : public CProbeApp {
 public:
  explicit CExitProbeApp(CExitProbeSkins& skins) : m_skins(skins) {}
  // The exit reaches the skin manager through this override, so the probe's UnloadSkin runs in the
  // middle of the real sequence.
  CGameSkinManager* GetSkinManager() override { return &m_skins; }

 private:
  CExitProbeSkins& m_skins;
};

}  // namespace

TEST(AppExitTest, ReleasesTheSkinThenEndsTheLogThenTheSocketWindowClass) {
  for (const bool withSkin : {true, false}) {
    SCOPED_TRACE(withSkin ? "a skin loaded" : "no skin");
    SkinTestTree tree;
    if (withSkin) tree.AddSkin("skin1");
    CExitProbeSkins skins(tree);
    skins.SetProgramPaths(tree.ExeDir().c_str(), tree.GameIni().c_str());
    EXPECT_EQ(skins.LoadSkin(), withSkin ? TRUE : FALSE);
    // Empties the list of calls made while loading, so that only those of the exit are compared.
    tree.TakeLibraryCalls();
    g_logFiles.clear();
    SetLogFileWriter(&RecordLogFile);
    LogInit("Game", kLogDefaultFlags);
    ASSERT_TRUE(RegisterSocketWindowClass());
    {
      // The inner block ends the application before the checks, while the probe declared outside
      // it lives on with what it noted.
      CExitProbeApp app(skins);
      app.ExitInstance();
    }
    EXPECT_EQ(skins.libraryCalls, withSkin ? std::vector<std::string>{"2 SkinLibUnload"} : std::vector<std::string>{})
        << "the library's release only for a loaded skin";
    EXPECT_EQ(skins.logFileAtUnload.rfind("Game", 0), 0u) << "the log still the program's: " << skins.logFileAtUnload;
    EXPECT_TRUE(skins.socketClassAtUnload);
    // The exit itself need not log anything afterwards, so a line is written here to show which
    // file the log now uses.
    LogPrintf("after the exit");
    ASSERT_FALSE(g_logFiles.empty());
    EXPECT_EQ(g_logFiles.back().rfind(kLogDefaultName, 0), 0u) << "the log has ended";
    EXPECT_FALSE(SocketWindowClassRegistered()) << "the class goes last";
    SetLogFileWriter(nullptr);
  }
}
