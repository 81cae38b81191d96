// The comm thread and its wait dialog, in-process under Wine: relaying the network library's
// messages to the frame or freeing them, the wait texts and the auto-hide, the skin's colours and
// background, query replies whatever sender they name, and stopping it while messages are still
// queued, or while it hangs.
#include "netlib/win32/connection/net_connection.h"  // first: it brings Winsock in before <windows.h>

#include "framework/win32/comm/comm_thread.h"

#include "framework/win32/comm/app_messages.h"
#include "framework/app/issued_blocks.h"
#include "framework/app/own_messages.h"
#include "framework/win32/test_seams.h"
#include "netlib/core/net_message_blocks.h"
#include "netlib/core/text_log.h"
#include "resources/resource_ids.h"
#include "tests/support/message_pump.h"
#include "tests/support/other_process_window.h"
#include "tests/support/screen_capture.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

class CFakeHost : public CCommThreadHost {
 public:
  CString GetSkinPath() const override { return skinPath.c_str(); }
  BOOL OnHallQueryReply(const COPYDATASTRUCT* data) override {
    const auto* payload = static_cast<const BYTE*>(data->lpData);
    {
      std::lock_guard<std::mutex> guard(lock);
      replies.emplace_back(payload, payload + data->cbData);
    }
    if (block) ::WaitForSingleObject(block, INFINITE);
    return TRUE;
  }
  std::vector<std::vector<BYTE>> Replies() {
    std::lock_guard<std::mutex> guard(lock);
    return replies;
  }

  std::string skinPath;
  HANDLE block = nullptr;  // when set, a reply holds the comm thread until it is signalled
  std::mutex lock;
  std::vector<std::vector<BYTE>> replies;
};

// The log's text while a test records it (the comm thread writes it).
std::mutex g_logLock;
std::string g_logText;
void RecordLog(const char*, const char* bytes, size_t length) {
  std::lock_guard<std::mutex> guard(g_logLock);
  g_logText.append(bytes, length);
}
bool LogHolds(const std::string& part) {
  std::lock_guard<std::mutex> guard(g_logLock);
  return g_logText.find(part) != std::string::npos;
}

// Stands in for the main frame: takes each relayed pair as the frame does and frees it.
class CFrameProbe : public CWnd {
 public:
  CFrameProbe() { CreateEx(0, nullptr, "frame", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr); }
  ~CFrameProbe() override { DestroyWindow(); }
  std::vector<DWORD> codes;
  std::vector<std::string> data;
  int forged = 0;

 protected:
  LRESULT OnNetMessage(WPARAM wParam, LPARAM lParam) {
    NetRouting* routing = nullptr;
    NetMessage* message = nullptr;
    if (!TakeNetBlocks(wParam, static_cast<std::uintptr_t>(lParam), &routing, &message)) {
      ++forged;
      return 0;
    }
    codes.push_back(message->header.code);
    data.emplace_back(reinterpret_cast<char*>(message->data), message->dataLength);
    FreeNetBlocks(routing, message);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFrameProbe, CWnd)
  ON_MESSAGE(WM_NET_MESSAGE, OnNetMessage)
END_MESSAGE_MAP()

// Posts a server message to the comm thread as the network thread does.
bool PostServerMessage(DWORD code, const std::string& body) {
  NetRouting routing = {1, 0, 0, 7, 0, 0};
  NetMessage message = {};
  message.header.code = code;
  message.dataLength = static_cast<int>(body.size());
  message.data = static_cast<BYTE*>(std::malloc(body.size() + 1));
  std::memcpy(message.data, body.data(), body.size());
  NetRouting* r = nullptr;
  NetMessage* m = nullptr;
  if (!IssueNetBlocks(routing, message, &r, &m)) return false;
  if (PostThreadMessageA(GetCommThreadId(), WM_NET_MESSAGE, reinterpret_cast<WPARAM>(r), reinterpret_cast<LPARAM>(m)))
    return true;
  FreeNetBlocks(r, m);
  return false;
}

std::int64_t LiveNetBlocks() {
  NetBlockCounts counts = GetNetBlockCounts();
  return static_cast<std::int64_t>(counts.issued - counts.freed);
}
std::int64_t LiveIssuedBlocks() {
  IssuedBlockCounts counts = GetIssuedBlockCounts();
  return static_cast<std::int64_t>(counts.issued - counts.freed);
}

std::string DialogText() {
  char text[256] = {};
  GetDlgItemTextA(GetCommDialogWindow(), IDC_COMM_TEXT, text, sizeof text);
  return text;
}
bool DialogVisible() { return IsWindowVisible(GetCommDialogWindow()) != FALSE; }

std::string TempFolder() {
  char path[MAX_PATH];
  GetTempPathA(sizeof path, path);
  std::string folder = std::string(path) + "commdlg-" + std::to_string(GetCurrentProcessId()) + "\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

// A 24-bit bottom-up BMP of one colour with a band of another across its middle.
void WriteBmp(const std::string& path, int width, int height, COLORREF colour, COLORREF band) {
  const int stride = (width * 3 + 3) & ~3;
  std::vector<BYTE> file(54 + static_cast<size_t>(stride) * height);
  auto put32 = [&](size_t at, DWORD v) { std::memcpy(&file[at], &v, 4); };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<DWORD>(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<DWORD>(width));
  put32(22, static_cast<DWORD>(height));
  file[26] = 1;
  file[28] = 24;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      COLORREF c = y > height / 3 && y < 2 * height / 3 ? band : colour;
      BYTE* p = &file[54 + static_cast<size_t>(y) * stride + x * 3];
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(file.data(), 1, file.size(), out);
  std::fclose(out);
}

class CommThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    liveNet = LiveNetBlocks();
    liveIssued = LiveIssuedBlocks();
  }
  void TearDown() override {
    StopCommThread();
    SetCommThreadStopTimeoutForTesting(0);
    PumpFor(50);  // what was relayed to a frame probe is freed there
    EXPECT_EQ(LiveNetBlocks(), liveNet) << "every network block is freed once";
    EXPECT_EQ(LiveIssuedBlocks(), liveIssued) << "every wait text and skin path is freed once";
  }
  void Start() { ASSERT_TRUE(StartCommThread(&host)); }

  CFakeHost host;
  std::int64_t liveNet = 0;
  std::int64_t liveIssued = 0;
};

}  // namespace

TEST_F(CommThreadTest, StartsWithItsHiddenWindowAndAHiddenDialog) {
  Start();
  ASSERT_NE(GetCommThreadId(), 0u);
  HWND dialog = GetCommDialogWindow();
  ASSERT_TRUE(IsWindow(dialog));
  EXPECT_FALSE(IsWindowVisible(dialog));
  EXPECT_FALSE(IsWindowEnabled(dialog)) << "the wait dialog takes no input";
  HWND hidden = GetParent(dialog) ? GetParent(dialog) : GetWindow(dialog, GW_OWNER);
  ASSERT_TRUE(IsWindow(hidden));
  EXPECT_FALSE(IsWindowVisible(hidden));
  EXPECT_EQ(GetWindowThreadProcessId(dialog, nullptr), GetCommThreadId());
  EXPECT_TRUE(StartCommThread(&host)) << "a second start keeps the running thread";
  StopCommThread();
  EXPECT_EQ(GetCommThreadId(), 0u);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_TRUE(CommThreadStoppedCleanly());
  StopCommThread();  // nothing when already stopped
}

TEST_F(CommThreadTest, RelaysToTheFrameOnceKnownAndFreesWhatHasNoTarget) {
  Start();
  CFrameProbe frame;
  ASSERT_TRUE(PostServerMessage(211000, "early"));
  ASSERT_TRUE(PostServerMessage(211010, "dropped too"));
  ASSERT_TRUE(PumpUntil([&] { return LiveNetBlocks() == liveNet; }));
  EXPECT_TRUE(frame.codes.empty()) << "nothing is relayed before the frame is announced";

  ASSERT_TRUE(PostCommTarget(frame.m_hWnd));
  for (DWORD code : {211020u, 211030u, 211040u}) ASSERT_TRUE(PostServerMessage(code, "body " + std::to_string(code)));
  ASSERT_TRUE(PumpUntil([&] { return frame.codes.size() == 3; }));
  EXPECT_EQ(frame.codes, (std::vector<DWORD>{211020, 211030, 211040}));
  EXPECT_EQ(frame.data[1], "body 211030");
  EXPECT_EQ(frame.forged, 0);

  // A frame that is gone: the comm thread frees what it can't deliver.
  HWND gone = frame.m_hWnd;
  frame.DestroyWindow();
  ASSERT_TRUE(PostServerMessage(211050, "to nobody"));
  ASSERT_TRUE(PumpUntil([&] { return LiveNetBlocks() == liveNet; }));
  (void)gone;
}

TEST_F(CommThreadTest, RefusesPointersItDidNotIssueAndTargetsOfOtherProcesses) {
  Start();
  CFrameProbe frame;
  // A window of another process (the desktop's) never becomes the target.
  ASSERT_TRUE(PostCommTarget(GetDesktopWindow()));
  ASSERT_TRUE(PostServerMessage(211055, "not for the desktop"));
  ASSERT_TRUE(PumpUntil([&] { return LiveNetBlocks() == liveNet; }));
  EXPECT_EQ(GetCommThread()->Target(), nullptr);
  ASSERT_TRUE(PostCommTarget(frame.m_hWnd));
  // Words that no part of the client posted: the thread must neither read nor free them.
  static char fake[64];
  PostThreadMessageA(GetCommThreadId(), WM_NET_MESSAGE, reinterpret_cast<WPARAM>(fake),
                     reinterpret_cast<LPARAM>(fake + 32));
  PostThreadMessageA(GetCommThreadId(), WM_NET_MESSAGE, 0x12345678, 0x9ABCDEF0);
  PostThreadMessageA(GetCommThreadId(), WM_COMMTHREAD_WAIT_TEXT, reinterpret_cast<WPARAM>(fake), 0);
  EXPECT_EQ(SendMessageA(GetCommDialogWindow(), WM_SKIN_CHANGE, reinterpret_cast<WPARAM>(fake), 0), 0);
  // A pair posted twice is taken once.
  NetRouting routing = {1, 0, 0, 7, 0, 0};
  NetMessage message = {};
  message.header.code = 211060;
  NetRouting* r = nullptr;
  NetMessage* m = nullptr;
  ASSERT_TRUE(IssueNetBlocks(routing, message, &r, &m));
  PostThreadMessageA(GetCommThreadId(), WM_NET_MESSAGE, reinterpret_cast<WPARAM>(r), reinterpret_cast<LPARAM>(m));
  PostThreadMessageA(GetCommThreadId(), WM_NET_MESSAGE, reinterpret_cast<WPARAM>(r), reinterpret_cast<LPARAM>(m));
  ASSERT_TRUE(PostServerMessage(211070, "after"));
  ASSERT_TRUE(PumpUntil([&] { return frame.codes.size() == 2; }));
  PumpFor(50);
  EXPECT_EQ(frame.codes, (std::vector<DWORD>{211060, 211070}));
  EXPECT_FALSE(DialogVisible()) << "a forged wait text shows nothing";
  EXPECT_EQ(std::string(fake, sizeof fake), std::string(sizeof fake, '\0')) << "nothing was written through them";
  EXPECT_TRUE(IsWindow(GetCommDialogWindow()));
}

TEST_F(CommThreadTest, WaitTextsShowAndHideTheDialog) {
  Start();
  ASSERT_TRUE(PostWaitText(GetCommThreadId(), nullptr, 0));  // hiding a hidden dialog changes nothing
  PumpFor(50);
  EXPECT_FALSE(DialogVisible());

  ASSERT_TRUE(PostWaitText(GetCommThreadId(), "正在连接游戏服务器......", 0));
  ASSERT_TRUE(PumpUntil(DialogVisible));
  EXPECT_EQ(DialogText(), "正在连接游戏服务器......");
  ASSERT_TRUE(PostWaitText(GetCommThreadId(), "无法连接游戏服务器，请稍后再试。", 0));
  ASSERT_TRUE(PumpUntil([] { return DialogText() == "无法连接游戏服务器，请稍后再试。"; }));
  EXPECT_TRUE(DialogVisible());
  ASSERT_TRUE(PostWaitText(GetCommThreadId(), nullptr, 0));
  ASSERT_TRUE(PumpUntil([] { return !DialogVisible(); }));
}

TEST_F(CommThreadTest, ATimedTextHidesItselfAndHidesALaterUntimedOne) {
  Start();
  DWORD start = GetTickCount();
  ASSERT_TRUE(PostWaitText(GetCommThreadId(), "片刻", 1));
  ASSERT_TRUE(PumpUntil(DialogVisible));
  PumpFor(300);
  // Shown within the time-out and without one of its own: the running time-out hides it.
  ASSERT_TRUE(PostWaitText(GetCommThreadId(), "不会久留", 0));
  ASSERT_TRUE(PumpUntil([] { return DialogText() == "不会久留"; }));
  ASSERT_TRUE(PumpUntil([] { return !DialogVisible(); }, 3000));
  EXPECT_GE(GetTickCount() - start, 900u);
  EXPECT_EQ(GetCommThread()->Dialog().AutoHideTimer(), 0u);
  // The next untimed text stays.
  ASSERT_TRUE(PostWaitText(GetCommThreadId(), "留下", 0));
  ASSERT_TRUE(PumpUntil(DialogVisible));
  PumpFor(1200);
  EXPECT_TRUE(DialogVisible());
}

TEST_F(CommThreadTest, TakesTheSkinsColoursAndBackground) {
  const std::string folder = TempFolder();
  const std::string plain = folder + "plain.ini";
  WritePrivateProfileStringA("SKIN", "Name", "plain", plain.c_str());
  const std::string skinned = folder + "skin.ini";
  WritePrivateProfileStringA("BitmapResource", "CommDlgBK", "commdlg.bmp", skinned.c_str());
  WritePrivateProfileStringA("CommColors", "WaitBarfg", "200 0 0", skinned.c_str());
  WritePrivateProfileStringA("CommColors", "WaitBarbg", "0 0 80", skinned.c_str());
  WriteBmp(folder + "commdlg.bmp", 207, 45, RGB(20, 60, 140), RGB(230, 200, 60));

  host.skinPath = plain;
  Start();
  CCommDlg& dialog = GetCommThread()->Dialog();
  EXPECT_EQ(dialog.Background(), nullptr);
  EXPECT_EQ(dialog.WaitBar().Colors(), CWaitBar::MakeBands(0x1A462E, 0x429473, 3)) << "the default colours";

  // The frame's skin change, sent across threads with an issued copy of the path.
  // It answers that it took the copy, so the frame doesn't discard the block a second time.
  EXPECT_EQ(SendMessageA(GetCommDialogWindow(), WM_SKIN_CHANGE,
                         reinterpret_cast<WPARAM>(IssueText(skinned.c_str(), 260)), 0), 1);
  EXPECT_NE(dialog.Background(), nullptr);
  EXPECT_EQ(dialog.WaitBar().Colors(), CWaitBar::MakeBands(RGB(200, 0, 0), RGB(0, 0, 80), 3));

  ASSERT_TRUE(PostWaitText(GetCommThreadId(), "正在连接游戏服务器......", 0));
  ASSERT_TRUE(PumpUntil(DialogVisible));
  PumpFor(400);
  RECT area;
  GetWindowRect(GetCommDialogWindow(), &area);
  ScreenImage shot = CaptureScreen(area);
  SavePng(shot, ArtifactPath("comm_dialog.png"));
  ASSERT_GT(shot.width, 20);
  EXPECT_EQ(shot.At(3, 3), 0x143C8Cu) << "the background picture fills the dialog";

  // Back to a skin without a picture: the button-face colour again.
  SendMessageA(GetCommDialogWindow(), WM_SKIN_CHANGE, reinterpret_cast<WPARAM>(IssueText(plain.c_str(), 260)), 0);
  EXPECT_EQ(dialog.Background(), nullptr);
  RedrawWindow(GetCommDialogWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  PumpFor(200);
  shot = CaptureScreen(area);
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(shot.At(3, 3), (static_cast<std::uint32_t>(GetRValue(face)) << 16) | (GetGValue(face) << 8) | GetBValue(face));
}

// Whatever sender the message names (a window of this process, of another, or none): the hall
// may send with 0 or from any window of its own, and the application checks the reply itself.
TEST_F(CommThreadTest, HandsEveryQueryReplyToTheApplicationWhateverItsSender) {
  ASSERT_TRUE(IsOfAnotherProcess(WindowOfAnotherProcess()));
  CFrameProbe window;
  Start();
  const char payload[] = "reply bytes";
  COPYDATASTRUCT data = {14, sizeof payload, const_cast<char*>(payload)};
  auto send = [&](HWND from, COPYDATASTRUCT* what) {
    SendMessageA(GetCommDialogWindow(), WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(what));
  };
  send(window.m_hWnd, &data);
  send(WindowOfAnotherProcess(), &data);
  send(nullptr, &data);
  COPYDATASTRUCT other = {1, sizeof payload, const_cast<char*>(payload)};
  SetLogFileWriter(&RecordLog);
  send(window.m_hWnd, &other);
  SetLogFileWriter(nullptr);
  EXPECT_TRUE(LogHolds("hall record of an id the wait dialog does not take: dropped"));
  auto replies = host.Replies();
  ASSERT_EQ(replies.size(), 3u) << "every id 14, no other id";
  for (const auto& reply : replies)
    EXPECT_EQ(std::string(reply.begin(), reply.end()), std::string(payload, sizeof payload));
}

TEST_F(CommThreadTest, AStopWithMessagesQueuedFreesEachOfThemOnce) {
  CFrameProbe hall;
  host.block = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  Start();
  CFrameProbe frame;
  ASSERT_TRUE(PostCommTarget(frame.m_hWnd));
  // Hold the comm thread in a query reply, and queue behind it: a few messages it handles, the
  // quit, and more that arrive after the quit.
  std::thread sender([&] {
    const char payload[] = "hold";
    COPYDATASTRUCT data = {14, sizeof payload, const_cast<char*>(payload)};
    DWORD_PTR result = 0;
    SendMessageTimeoutA(GetCommDialogWindow(), WM_COPYDATA, reinterpret_cast<WPARAM>(hall.m_hWnd),
                        reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 5000, &result);
  });
  ASSERT_TRUE(PumpUntil([&] { return host.Replies().size() == 1; }));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(PostServerMessage(211100 + i, "before the quit"));
  ASSERT_TRUE(PostWaitText(GetCommThreadId(), "排队", 0));
  const OwnMessage quit{OwnMessage::Target::kThread, GetCommThreadId(), WM_COMMTHREAD_QUIT, 0, 0};
  ASSERT_TRUE(NoteOwnMessage(quit));
  ASSERT_TRUE(PostThreadMessageA(GetCommThreadId(), WM_COMMTHREAD_QUIT, 0, 0));
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(PostServerMessage(211200 + i, "after the quit"));
  ASSERT_TRUE(PostWaitText(GetCommThreadId(), "排队之后", 3));
  EXPECT_GT(LiveNetBlocks(), liveNet);
  SetEvent(host.block);
  StopCommThread();
  sender.join();
  EXPECT_TRUE(CommThreadStoppedCleanly());
  PumpFor(50);
  EXPECT_EQ(frame.codes.size(), 5u) << "what came before the quit was relayed, the rest freed";
  CloseHandle(host.block);
}

TEST_F(CommThreadTest, AThreadThatHangsIsTerminatedAndItsObjectKept) {
  CFrameProbe hall;
  host.block = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  Start();
  std::thread sender([&] {
    const char payload[] = "hang";
    COPYDATASTRUCT data = {14, sizeof payload, const_cast<char*>(payload)};
    DWORD_PTR result = 0;
    SendMessageTimeoutA(GetCommDialogWindow(), WM_COPYDATA, reinterpret_cast<WPARAM>(hall.m_hWnd),
                        reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 1000, &result);
  });
  ASSERT_TRUE(PumpUntil([&] { return host.Replies().size() == 1; }));
  SetCommThreadStopTimeoutForTesting(200);
  DWORD start = GetTickCount();
  StopCommThread();
  EXPECT_LT(GetTickCount() - start, 1500u);
  EXPECT_FALSE(CommThreadStoppedCleanly());
  EXPECT_EQ(GetCommThread(), nullptr);
  sender.join();
  SetEvent(host.block);
  CloseHandle(host.block);
  // Started again, it works as before.
  host.block = nullptr;
  Start();
  ASSERT_TRUE(PostWaitText(GetCommThreadId(), "再来", 0));
  ASSERT_TRUE(PumpUntil(DialogVisible));
}
