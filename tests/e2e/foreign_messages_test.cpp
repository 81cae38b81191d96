// Another program on the same desktop, as this test's own process: it posts and sends every one
// of the client's own window and thread messages with forged words to a running trud.exe, and
// socket events with the socket handle swept, then checks at the stand-in server that the client
// sent nothing that those messages ask for (an answer for the user, a chat, a second EnterGame,
// a leave), that its connection stands and that it still lives and leaves by its own path.
#include "resources/resource_ids.h"
#include "tests/support/open_boxes.h"
#include "tests/support/play_session.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <cstdio>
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

TEST(ForeignMessagesTest, ForgedClientAndSocketMessagesNeitherCrashTheClientNorActForTheUser) {
  CStandInServer server;
  TableScenario scenario;
  scenario.autoStart = false;  // the table waits: every request after the entry is one to explain
  scenario.lifetimeSeconds = 300;
  std::string error;
  ASSERT_TRUE(server.Start(ServerArgs(scenario), &error)) << error;
  ClientSeat seat;
  seat.lifetimeSeconds = 300;
  CPlayClient client;
  ASSERT_TRUE(client.Start(server.Port(), seat, &error)) << error;
  CServerTimeline log(server);
  ASSERT_TRUE(log.WaitFor("enter client=1 ", {"user=1001"}, 30000));
  ASSERT_TRUE(client.WaitForWindow(20000));
  Sleep(3000);  // the entry's own requests and the notice download are done
  log.Poll();
  const size_t before = log.Lines().size();
  const DWORD pid = client.Pid();
  const HWND frame = client.MainWindow();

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
  const auto& lines = log.Lines();
  for (size_t i = before; i < sentinel; ++i) {
    const std::string& line = lines[i].text;
    EXPECT_NE(line.rfind("closed client=1 ", 0), 0u) << "the connection was dropped: " << line;
    EXPECT_NE(line.rfind("enter client=", 0), 0u) << line;
    if (line.rfind("msg client=1 ", 0) != 0) continue;
    for (const char* code : kForbiddenCodes)
      EXPECT_EQ(line.find(std::string("code=") + code), std::string::npos) << "sent for a forged message: " << line;
  }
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
TEST(ForeignMessagesTest, CommandsOfHiddenOrDisabledControlsAnswerNothingForTheUser) {
  CStandInServer server;
  TableScenario scenario;
  scenario.autoStart = false;  // the table waits for the user's start: every button request stands out
  scenario.lifetimeSeconds = 300;
  std::string error;
  ASSERT_TRUE(server.Start(ServerArgs(scenario), &error)) << error;
  ClientSeat seat;
  seat.lifetimeSeconds = 300;
  CPlayClient client;
  ASSERT_TRUE(client.Start(server.Port(), seat, &error)) << error;
  CServerTimeline log(server);
  ASSERT_TRUE(log.WaitFor("enter client=1 ", {"user=1001"}, 30000));
  ASSERT_TRUE(client.WaitForWindow(20000));
  const DWORD pid = client.Pid();
  const HWND frame = client.MainWindow();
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

}  // namespace
