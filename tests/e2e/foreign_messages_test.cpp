// Another program on the same desktop, as this test's own process: it posts and sends every one
// of the client's own window and thread messages with forged words to a running trud.exe, and
// socket events with the socket handle swept, then checks at the stand-in server that the client
// sent nothing that those messages ask for (an answer for the user, a chat, a second EnterGame,
// a leave), that its connection stands and that it still lives and leaves by its own path.
#include "resources/resource_ids.h"
#include "tests/support/open_boxes.h"
#include "tests/support/play_session.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The client's own messages (the two that the hall's details and the game's leave use are
// checked by their own tests).
constexpr UINT kClientMessages[] = {
    0x0401,  // the dialog bar's first layout
    0x07E8,  // the exit answer
    0x07E9,  // a network message (two issued blocks)
    0x2B12,  // the network thread's ping
    0x854D, 0x854E, 0x8550,  // the comm thread's target, quit and wait text
    0x85B1,  // the game entered
    0x85B4,  // a skin change
    0x85B5, 0x85B6, 0x85B7, 0x85B8,  // the chat pane's line, input, face and link
    0x85B9, 0x85BA,  // a web link, an advert address
    0x8615, 0x8616, 0x8617, 0x8618,  // room data ready, enter game, notice downloaded, address opened
    0x867A,  // the see-cards answer
    0x8CBA,  // a result notice closed
};
// Words a forger would try: nothing, flags, the user ids at the table, the program's own image
// (readable memory), a wild pointer and all bits.
constexpr WPARAM kWParams[] = {0, 1, 2, 1000, 1001, 1002, 0x00400000, 0xDEADBEEF, 0xFFFFFFFF};
constexpr LPARAM kLParams[] = {0, 1, 0x00400000};

// The network library's socket message, and the words of Winsock's select events (event in the
// low half, error in the high half).
constexpr UINT kSocketNotify = 0x2B11;
constexpr WORD kFdRead = 0x01, kFdClose = 0x20;
constexpr WORD kConnectionReset = 10054, kNetworkDown = 10050;

// Requests that the forged messages would make the client send.
const char* const kForbiddenCodes[] = {
    "221052",  // a watcher granted the user's hand
    "400007",  // an exit agreed or refused
    "201210", "201211",  // a chat line or face
    "200110",  // EnterGame again
    "201120",  // a player's leave reported
};

struct ClientWindows {
  DWORD pid;
  std::vector<HWND> all;
};
BOOL CALLBACK NoteChild(HWND window, LPARAM found) {
  reinterpret_cast<ClientWindows*>(found)->all.push_back(window);
  return TRUE;
}
BOOL CALLBACK NoteTopLevel(HWND window, LPARAM found) {
  auto* windows = reinterpret_cast<ClientWindows*>(found);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != windows->pid) return TRUE;
  windows->all.push_back(window);
  EnumChildWindows(window, &NoteChild, found);
  return TRUE;
}
// The system's COM library keeps a message-only window in every thread that uses it, and takes
// words of the WM_USER range there as pointers of its own: that window is the system's, not the
// client's, and is left out.
bool IsSystemComWindow(HWND window) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  return std::string(name) == "OleMainThreadWndClass";
}

// Every window of the process: top-level and child windows, and the message-only ones.
std::vector<HWND> WindowsOf(DWORD pid) {
  ClientWindows windows{pid, {}};
  EnumWindows(&NoteTopLevel, reinterpret_cast<LPARAM>(&windows));
  for (HWND window = nullptr; (window = FindWindowExA(HWND_MESSAGE, window, nullptr, nullptr));) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == pid) windows.all.push_back(window);
  }
  std::vector<HWND> client;
  for (HWND window : windows.all)
    if (!IsSystemComWindow(window)) client.push_back(window);
  return client;
}

std::vector<DWORD> ThreadsOf(DWORD pid) {
  std::vector<DWORD> threads;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return threads;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
    if (entry.th32OwnerProcessID == pid) threads.push_back(entry.th32ThreadID);
  CloseHandle(snapshot);
  return threads;
}

// A full queue refuses a post: the forger waits for the client to drain it, and gives up for
// good once a queue stays full for 2 s (a client that stopped taking its messages). A post
// refused for another reason (a thread without a queue, a window gone) is skipped.
bool g_clientStuck = false;
std::string g_stuckAt;
template <typename Post>
void PostPatiently(Post post, const std::string& what) {
  if (g_clientStuck) return;
  for (int tries = 0; !post(); ++tries) {
    if (GetLastError() != ERROR_NOT_ENOUGH_QUOTA) return;
    if (tries == 100) {
      g_clientStuck = true;
      g_stuckAt = what + " error " + std::to_string(GetLastError());
      return;
    }
    Sleep(20);
  }
}
std::string Describe(HWND window, UINT message) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  char text[96];
  std::snprintf(text, sizeof text, "window %p (%s) message 0x%X", static_cast<void*>(window), name, message);
  return text;
}
void Forge(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(window)) return;
  PostPatiently([&] { return PostMessageA(window, message, wParam, lParam) != FALSE; }, Describe(window, message));
}

// The chat pane's input (a combo box of id 1).
HWND ChatInput(const std::vector<HWND>& windows) {
  for (HWND window : windows) {
    char name[32] = "";
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) == "ComboBox" && GetDlgCtrlID(window) == 1 && IsWindowVisible(window)) return window;
  }
  return nullptr;
}

bool Answers(HWND window) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) != 0;
}

// A client at a table that waits for its players (no round starts: every request after the entry
// is one to explain), its entry and the entry's notice download done.
class ForeignMessagesTest : public testing::Test {
 protected:
  void SetUp() override {
    TableScenario scenario;
    scenario.autoStart = false;
    scenario.lifetimeSeconds = 300;
    std::string error;
    ASSERT_TRUE(server.Start(ServerArgs(scenario), &error)) << error;
    ClientSeat seat;
    seat.lifetimeSeconds = 300;
    ASSERT_TRUE(client.Start(server.Port(), seat, &error)) << error;
    ASSERT_TRUE(log.WaitFor("enter client=1 ", {"user=1001"}, 30000));
    ASSERT_TRUE(client.WaitForWindow(20000));
    ASSERT_TRUE(WaitForClientLog("notice ")) << "the entry's notice download ended";
    pid = client.Pid();
    frame = client.MainWindow();
  }
  void TearDown() override { client.Stop(); }

  bool WaitForClientLog(const std::string& part) {
    for (int waited = 0; waited < 20000; waited += 100) {
      if (ClientLogHolds(part)) return true;
      Sleep(100);
    }
    return false;
  }
  bool ClientLogHolds(const std::string& part) const {
    for (const std::string& line : client.ClientLog())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  // In the server's lines [from, to): the connection stood, no second entry, and the client sent
  // nothing that a forged message asks for.
  void ExpectNothingForbiddenBetween(size_t from, size_t to) {
    const auto& lines = log.Lines();
    for (size_t i = from; i < to && i < lines.size(); ++i) {
      const std::string& line = lines[i].text;
      EXPECT_NE(line.rfind("closed client=1 ", 0), 0u) << "the connection was dropped: " << line;
      EXPECT_NE(line.rfind("enter client=", 0), 0u) << line;
      if (line.rfind("msg client=1 ", 0) != 0) continue;
      for (const char* code : kForbiddenCodes)
        EXPECT_EQ(line.find(std::string("code=") + code), std::string::npos) << "sent for a forged message: " << line;
    }
  }

  CStandInServer server;
  CServerTimeline log{server};
  CPlayClient client;
  DWORD pid = 0;
  HWND frame = nullptr;
};

TEST_F(ForeignMessagesTest, ForgedClientAndSocketMessagesNeitherCrashTheClientNorActForTheUser) {
  log.Poll();
  const size_t before = log.Lines().size();

  const std::vector<HWND> windows = WindowsOf(pid);
  const std::vector<DWORD> threads = ThreadsOf(pid);
  ASSERT_GT(windows.size(), 10u);
  ASSERT_GE(threads.size(), 3u) << "the UI thread, the comm thread and the network thread";

  for (HWND window : windows)
    for (UINT message : kClientMessages)
      for (WPARAM w : kWParams)
        for (LPARAM l : kLParams) Forge(window, message, w, l);
  ASSERT_TRUE(client.Running()) << "after the posted messages";
  // Sent from another process, the pointer messages reach the receiver while the sender waits.
  for (HWND window : windows)
    for (UINT message : {0x85B5u, 0x85B6u, 0x85B8u, 0x8618u})
      for (WPARAM w : kWParams) {
        DWORD_PTR result = 0;
        if (IsWindow(window) && !g_clientStuck &&
            !SendMessageTimeoutA(window, message, w, 0, SMTO_ABORTIFHUNG, 2000, &result) && IsWindow(window))
          g_clientStuck = GetLastError() == ERROR_TIMEOUT, g_stuckAt = "sent to " + Describe(window, message);
      }
  for (DWORD thread : threads)
    for (UINT message : kClientMessages)
      for (WPARAM w : kWParams)
        for (LPARAM l : kLParams)
          PostPatiently([&] { return PostThreadMessageA(thread, message, w, l) != FALSE; },
                        "thread " + std::to_string(thread) + " message " + std::to_string(message));
  // The socket's handle is a small number: every window of the process gets a close, a read and
  // the same with an error, for every handle up to 4096.
  const LPARAM events[] = {MAKELONG(kFdClose, 0), MAKELONG(kFdRead, 0), MAKELONG(kFdClose, kConnectionReset),
                           MAKELONG(kFdRead, kNetworkDown)};
  for (HWND window : windows) {
    if (IsWindowVisible(window)) continue;  // the network thread's window is hidden
    for (WPARAM socket = 0; socket < 4096; socket += 4)
      for (LPARAM event : events) Forge(window, kSocketNotify, socket, event);
  }

  EXPECT_FALSE(g_clientStuck) << "the client stopped taking its messages: " << g_stuckAt;
  // The user's own chat line, typed and sent after the forged messages: its request comes once
  // the client has taken everything queued before it.
  const HWND input = ChatInput(windows);
  ASSERT_NE(input, nullptr);
  DWORD_PTR done = 0;
  ASSERT_TRUE(SendMessageTimeoutA(input, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("sentinel"), SMTO_ABORTIFHUNG,
                                  5000, &done));
  ASSERT_TRUE(PostMessageA(GetParent(input), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0));
  ASSERT_TRUE(log.WaitFor("msg client=1 ", {"code=201211"}, 60000)) << "the user's own line went out";
  const size_t sentinel = log.Find("msg client=1 ", {"code=201211"}).front();
  ASSERT_TRUE(client.Running()) << "the client was ended by a forged message";
  EXPECT_TRUE(Answers(frame)) << "the client's window answers";
  EXPECT_TRUE(OpenBoxesOf(pid).empty()) << "no box (a disconnect, a failed entry) opened";
  log.Poll();
  ExpectNothingForbiddenBetween(before, sentinel);
  bool dropsLogged = false;
  for (const std::string& line : client.ClientLog())
    if (line.find("the client did not post it") != std::string::npos) dropsLogged = true;
  EXPECT_TRUE(dropsLogged) << "the forged messages were refused with a log line";

  // Still the client's own exit path: the leave report goes to the server.
  ASSERT_TRUE(client.Close(30000));
  log.Poll();
  EXPECT_FALSE(log.Find("msg client=1 ", {"code=201120"}).empty()) << "the client left through its connection";
}

// ---- commands of controls the user cannot click ----------------------------------------------

// Requests that a button of the table, the operate pane or a dialog would make the client send.
const char* const kButtonRequestCodes[] = {
    "201160",            // ready (the start button)
    "221050",            // a watcher's see-cards ask
    "221070",            // a bid or a pass in the bidding
    "221080", "223000",  // a play, a pass
    "401000", "401001",  // the show answers
    "400006",            // an exit request
    "201130", "201120", "201125",  // the questions and reports of leaving
};

// The child controls of a window (its own, not its children's), with their ids.
BOOL CALLBACK NoteOwnControl(HWND window, LPARAM found) {
  auto* controls = reinterpret_cast<std::pair<HWND, std::vector<HWND>>*>(found);
  const int id = GetDlgCtrlID(window);
  if (GetParent(window) == controls->first && id != 0 && id != -1 && id != 0xFFFF) controls->second.push_back(window);
  return TRUE;
}
std::vector<HWND> ControlsOf(HWND parent) {
  std::pair<HWND, std::vector<HWND>> controls{parent, {}};
  EnumChildWindows(parent, &NoteOwnControl, reinterpret_cast<LPARAM>(&controls));
  return controls.second;
}

// The client's dialogs, shown or hidden (a closed details dialog is only hidden).
std::vector<HWND> DialogsOf(DWORD pid) {
  std::vector<HWND> dialogs;
  for (HWND window : WindowsOf(pid)) {
    char name[16] = "";
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) == "#32770" && !(GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) dialogs.push_back(window);
  }
  return dialogs;
}

template <typename Done>
bool WaitUntil(Done done, int timeoutMs) {
  for (int waited = 0; !done(); waited += 50) {
    if (waited >= timeoutMs) return false;
    Sleep(50);
  }
  return true;
}

// Another program sends WM_COMMAND with the id of every control of the table view, the operate
// pane and the client's dialogs, while each control is hidden or disabled (it disables the live
// ones itself for the time, as a modal box would), to the control's window and to the frame, as
// a click (the control's handle) and as a menu command. The client stays up and sends nothing
// that those buttons ask for: no ready, play, pass, bid, show answer, exit request or leave, no
// question to the hall, no settings dialog.
TEST_F(ForeignMessagesTest, CommandsOfHiddenOrDisabledControlsAnswerNothingForTheUser) {
  // Entered: the start button shows.
  HWND start = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (start = FindClientControl(pid, IDC_TABLE_START)) != nullptr; }, 20000));
  const HWND table = GetParent(start);
  const HWND operate = GetParent(FindClientControl(pid, IDC_OPERATE_RULES));
  ASSERT_NE(GetDlgItem(table, IDC_TABLE_SHOW_YES), nullptr) << "the table view";
  ASSERT_NE(GetDlgItem(operate, IDC_OPERATE_EXIT), nullptr) << "the operate pane";
  // The details of a player, which the hall shows and the user closes again.
  ASSERT_EQ(client.Hall().Command("send 7 user=1001"), "ok");
  HWND details = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (details = FindClientDialog(pid, IDC_INFO_WIN_RATE)) != nullptr; }, 10000));
  DWORD_PTR result = 0;
  ASSERT_TRUE(SendMessageTimeoutA(details, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 5000, &result));
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(details); }, 5000)) << "the details dialog is closed";
  auto questions = [&](const char* user) {
    size_t n = 0;
    for (const std::string& line : client.Hall().LogLinesWith("msg=0x9108"))
      n += HallLogField(line, "lparam") == user ? 1 : 0;
    return n;
  };
  const size_t questionsBefore = questions("1001");
  log.Poll();
  const size_t before = log.Lines().size();

  std::vector<HWND> targets = {table, operate};
  for (HWND dialog : DialogsOf(pid)) targets.push_back(dialog);
  std::vector<HWND> disabled;
  for (HWND target : targets)
    for (HWND control : ControlsOf(target))
      if (IsWindowVisible(control) && IsWindowEnabled(control)) {
        EnableWindow(control, FALSE);
        disabled.push_back(control);
      }
  int commands = 0, unanswered = 0;
  for (HWND target : targets)
    for (HWND control : ControlsOf(target)) {
      const WPARAM click = MAKEWPARAM(GetDlgCtrlID(control), BN_CLICKED);
      for (HWND to : {target, frame})
        for (LPARAM from : {reinterpret_cast<LPARAM>(control), LPARAM{0}}) {
          ++commands;
          if (!SendMessageTimeoutA(to, WM_COMMAND, click, from, SMTO_ABORTIFHUNG, 5000, &result)) ++unanswered;
        }
    }
  for (HWND control : disabled) EnableWindow(control, TRUE);
  EXPECT_GT(commands, 200) << "the table's, the pane's and the dialogs' controls";
  EXPECT_EQ(unanswered, 0) << "every command returned at once: none opened a box or a dialog";
  ASSERT_TRUE(client.Running());
  EXPECT_EQ(FindClientDialog(pid, IDC_SET_SILENCE), nullptr) << "no settings dialog";
  EXPECT_TRUE(OpenBoxesOf(pid).empty());

  // The user's own chat line: its request comes once the client has taken everything before it.
  const HWND input = ChatInput(WindowsOf(pid));
  ASSERT_NE(input, nullptr);
  ASSERT_TRUE(SendMessageTimeoutA(input, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("sentinel"), SMTO_ABORTIFHUNG, 5000,
                                  &result));
  ASSERT_TRUE(PostMessageA(GetParent(input), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0));
  ASSERT_TRUE(log.WaitFor("msg client=1 ", {"code=201211"}, 60000)) << "the user's own line went out";
  log.Poll();
  const auto& lines = log.Lines();
  for (size_t i = before; i < lines.size(); ++i) {
    const std::string& line = lines[i].text;
    EXPECT_NE(line.rfind("closed client=1 ", 0), 0u) << "the connection was dropped: " << line;
    if (line.rfind("msg client=1 ", 0) != 0) continue;
    for (const char* code : kButtonRequestCodes)
      EXPECT_EQ(line.find(std::string("code=") + code), std::string::npos) << "sent for a forged command: " << line;
  }
  // The closed dialog's 刷新 asked the hall nothing: the hall hears the user's own refresh of
  // another record, and no question before it.
  ASSERT_EQ(client.Hall().Command("send 7 user=1002"), "ok");
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(details) != FALSE; }, 10000));
  ASSERT_TRUE(SendMessageTimeoutA(details, WM_COMMAND, MAKEWPARAM(IDC_INFO_REFRESH, STN_CLICKED),
                                  reinterpret_cast<LPARAM>(GetDlgItem(details, IDC_INFO_REFRESH)), SMTO_ABORTIFHUNG,
                                  5000, &result));
  ASSERT_TRUE(WaitUntil([&] { return questions("1002") == 1; }, 10000)) << "the user's own refresh";
  EXPECT_EQ(questions("1001"), questionsBefore) << "asked for the closed dialog's record";

  bool dropsLogged = false;
  for (const std::string& line : client.ClientLog())
    dropsLogged |= line.find("dropped: its control is hidden or disabled") != std::string::npos;
  EXPECT_TRUE(dropsLogged) << "the commands were refused with a log line";

  EXPECT_TRUE(Answers(frame));
  ASSERT_TRUE(client.Close(30000));
}

// ---- pointer, initialisation and large messages ----
// The class library's notifications and owner-draw records with wild pointers, its initial
// update 500 times over, and records of up to 8 MiB, to every window of the client; it also keeps
// the windows it had.

// The client at its waiting table, for the cases below: also the windows it had before them.
class ForeignMessagesAtATable : public ForeignMessagesTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ForeignMessagesTest::SetUp());
    // The windows that the client makes by itself once: the score board's browser makes its
    // document window for its first page, and each skin button its tooltip with the first message
    // through its thread's loop (as under the user's mouse). The user's own chat line then marks
    // when the client has taken those messages.
    ASSERT_TRUE(WaitForWindowOfClass("Shell DocObject View"));
    for (HWND window : WindowsOf(pid)) Forge(window, WM_NULL, 0, 0);
    ASSERT_NO_FATAL_FAILURE(SendOwnChatLine());
    log.Poll();
    before = log.Lines().size();
    windows = WindowsOf(pid);
    ASSERT_GT(windows.size(), 10u);
  }
  bool WaitForWindowOfClass(const std::string& name) {
    for (int waited = 0; waited < 20000; waited += 100) {
      for (HWND window : WindowsOf(pid)) {
        char found[64] = "";
        GetClassNameA(window, found, sizeof found);
        if (name == found) return true;
      }
      Sleep(100);
    }
    return false;
  }
  // The user types a chat line and sends it; its request comes once the client has taken
  // everything queued before it. The index of its line at the server.
  void SendOwnChatLine(size_t* index = nullptr) {
    // The chat pane sends one line in two seconds.
    while (m_lineSentAt && GetTickCount() - m_lineSentAt < 2100) Sleep(100);
    const size_t lines = log.Find("msg client=1 ", {"code=201211"}).size();
    const HWND input = ChatInput(WindowsOf(pid));
    ASSERT_NE(input, nullptr);
    DWORD_PTR done = 0;
    ASSERT_TRUE(SendMessageTimeoutA(input, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("sentinel"), SMTO_ABORTIFHUNG,
                                    5000, &done));
    ASSERT_TRUE(PostMessageA(GetParent(input), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0));
    m_lineSentAt = GetTickCount();
    for (int waited = 0; log.Find("msg client=1 ", {"code=201211"}).size() == lines; waited += 100) {
      ASSERT_LT(waited, 60000) << "the user's own line went out";
      Sleep(100);
      log.Poll();
    }
    if (index) *index = log.Find("msg client=1 ", {"code=201211"}).back();
  }

  // After the forged messages: until the user's own chat line the client sent nothing that they
  // ask for and dropped no connection; it still runs and answers, opened no box, has the windows
  // it had, and leaves by its own path.
  void ExpectTheClientUntouched() {
    EXPECT_FALSE(g_clientStuck) << "the client stopped taking its messages: " << g_stuckAt;
    ASSERT_TRUE(client.Running()) << "the client was ended by a forged message";
    size_t sentinel = 0;
    ASSERT_NO_FATAL_FAILURE(SendOwnChatLine(&sentinel));
    ASSERT_TRUE(client.Running());
    EXPECT_TRUE(Answers(frame)) << "the client's window answers";
    EXPECT_TRUE(OpenBoxesOf(pid).empty()) << "no box (a disconnect, a failed entry) opened";
    const std::vector<HWND> now = WindowsOf(pid);
    std::string made;
    for (HWND window : now)
      if (std::find(windows.begin(), windows.end(), window) == windows.end()) made += " " + Describe(window, 0);
    EXPECT_EQ(now.size(), windows.size()) << "the client's windows; new:" << made;
    ExpectNothingForbiddenBetween(before, sentinel);
    ASSERT_TRUE(client.Close(30000));
    log.Poll();
    EXPECT_FALSE(log.Find("msg client=1 ", {"code=201120"}).empty()) << "the client left through its connection";
  }

  // A send from this program; a client that takes none within the time has stopped.
  void SendForged(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT timeoutMs = 5000) {
    DWORD_PTR result = 0;
    if (IsWindow(window) && !g_clientStuck &&
        !SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, timeoutMs, &result) &&
        GetLastError() == ERROR_TIMEOUT && IsWindow(window)) {
      g_clientStuck = true;
      g_stuckAt = "sent to " + Describe(window, message);
    }
  }

  size_t before = 0;
  std::vector<HWND> windows;

 private:
  DWORD m_lineSentAt = 0;
};

// The words a forged record carries where the receiver would follow them: a wild pointer.
constexpr ULONG_PTR kWild = 0x41414141;

TEST_F(ForeignMessagesAtATable, ForgedNotificationsAndOwnerDrawRecordsNeitherCrashTheClientNorActForTheUser) {
  constexpr UINT kReflectBase = 0xBC00;  // the class library's reflected messages
  const UINT pointerMessages[] = {WM_NOTIFY, WM_DRAWITEM, WM_MEASUREITEM, WM_COMPAREITEM, WM_DELETEITEM,
                                  WM_CREATE, WM_INITDIALOG, WM_GETMINMAXINFO, WM_WINDOWPOSCHANGING,
                                  WM_NCCALCSIZE, kReflectBase + WM_NOTIFY, kReflectBase + WM_DRAWITEM,
                                  kReflectBase + WM_MEASUREITEM, kReflectBase + WM_COMMAND,
                                  kReflectBase + 0x0019 /* WM_CTLCOLOR */};
  // Posted: the system refuses to post most of these; the rest reach the client's queues.
  const LPARAM postedWords[] = {static_cast<LPARAM>(kWild), 1, 0x00400000};
  for (HWND window : windows)
    for (UINT message : pointerMessages)
      for (LPARAM l : postedWords) Forge(window, message, static_cast<WPARAM>(GetDlgCtrlID(window)), l);
  ASSERT_TRUE(client.Running()) << "after the posted messages";

  // Sent: each window gets the records of its own children, as their notifications and drawing
  // would be, with wild words where the receiver would follow them; the system copies the
  // records into the client.
  for (HWND window : windows) {
    std::vector<HWND> items{window};
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) items.push_back(child);
    for (HWND item : items) {
      const UINT id = static_cast<UINT>(GetDlgCtrlID(item));
      struct {
        NMHDR header;
        ULONG_PTR wild[16];
      } notify{{item, id, static_cast<UINT>(NM_DBLCLK)}, {}};
      for (ULONG_PTR& word : notify.wild) word = kWild;
      for (UINT code : {static_cast<UINT>(NM_DBLCLK), static_cast<UINT>(NM_RCLICK), static_cast<UINT>(NM_CUSTOMDRAW),
                        static_cast<UINT>(NM_CLICK)}) {
        notify.header.code = code;
        SendForged(window, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&notify));
      }
      for (UINT type : {static_cast<UINT>(ODT_BUTTON), static_cast<UINT>(ODT_MENU), static_cast<UINT>(ODT_LISTBOX)}) {
        DRAWITEMSTRUCT draw{type, id, 0, ODA_DRAWENTIRE, 0, item, reinterpret_cast<HDC>(kWild), {0, 0, 20, 20}, kWild};
        SendForged(window, WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&draw));
        MEASUREITEMSTRUCT measure{type, id, 0, 20, 20, kWild};
        SendForged(window, WM_MEASUREITEM, id, reinterpret_cast<LPARAM>(&measure));
        DELETEITEMSTRUCT remove{type, id, 0, item, kWild};
        SendForged(window, WM_DELETEITEM, id, reinterpret_cast<LPARAM>(&remove));
        COMPAREITEMSTRUCT compare{type, id, item, 0, kWild, 1, kWild, 0};
        SendForged(window, WM_COMPAREITEM, id, reinterpret_cast<LPARAM>(&compare));
      }
    }
    CREATESTRUCTA create{reinterpret_cast<void*>(kWild), nullptr, nullptr, nullptr, 0, 0, 10, 10, WS_CHILD, "", "", 0};
    SendForged(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create));
    SendForged(window, WM_INITDIALOG, 0, static_cast<LPARAM>(kWild));
    for (UINT message : {kReflectBase + WM_NOTIFY, kReflectBase + WM_DRAWITEM, kReflectBase + WM_COMMAND})
      SendForged(window, message, 0, static_cast<LPARAM>(kWild));
  }
  EXPECT_TRUE(ClientLogHolds("WM_NOTIFY posted: dropped")) << "the posted ones were refused with a log line";
  EXPECT_TRUE(ClientLogHolds("WM_DRAWITEM sent by another thread or program: dropped")) << "and the sent ones";
  ExpectTheClientUntouched();
}

TEST_F(ForeignMessagesAtATable, PostedInitialUpdatesDoNotRebuildThePanes) {
  constexpr UINT kInitialUpdate = 0x0364;
  for (int round = 0; round < 500; ++round)
    for (HWND window : windows) Forge(window, kInitialUpdate, 0, 0);
  for (HWND window : windows) SendForged(window, kInitialUpdate, 0, 0);
  EXPECT_TRUE(ClientLogHolds("WM_INITIALUPDATE posted: dropped")) << "refused with a log line";
  ExpectTheClientUntouched();
}

TEST_F(ForeignMessagesAtATable, LargeRecordsToEveryWindowAreDroppedAndThePlayGoesOn) {
  // Records of up to 8 MiB, with ids the client takes (the room snapshot, the user's details,
  // a query's answer) and one it doesn't, named as from no window, from the client's frame or
  // from the hall's window.
  const size_t sizes[] = {1536 * 1024, 2560 * 1024, 4 << 20, 8 << 20};
  const ULONG_PTR ids[] = {1, 7, 14, 0x12345};
  const HWND hall = client.Hall().Window();
  const HWND senders[] = {nullptr, frame, hall};
  std::vector<char> bytes(sizes[std::size(sizes) - 1], 'x');
  size_t turn = 0;  // each window gets every size; the ids and senders go round across windows
  for (HWND window : windows)
    for (size_t size : sizes) {
      COPYDATASTRUCT copy{ids[(turn + turn / std::size(sizes)) % std::size(ids)], static_cast<DWORD>(size), bytes.data()};
      const HWND sender = senders[turn++ % std::size(senders)];
      SendForged(window, WM_COPYDATA, reinterpret_cast<WPARAM>(sender), reinterpret_cast<LPARAM>(&copy), 20000);
      ASSERT_TRUE(client.Running()) << Describe(window, WM_COPYDATA) << " with " << size << " bytes ended the client";
    }
  EXPECT_TRUE(ClientLogHolds("WM_COPYDATA to a window that takes none: dropped")) << "refused with a log line";
  ExpectTheClientUntouched();
}

}  // namespace
