// Who may send a window of the library which message: the pointer and creation messages only
// from the window's own thread, at any depth inside another thread's message too, the system's
// copied records from any send, the reflected ones never as window messages; a view's initial
// update once. Sent in this thread, posted, sent from another thread and from another process
// (this program again, as the sender).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/classlib/classlib.h"
#include "tests/platform/classlib/classlib_test_ids.h"
#include "tests/support/message_pump.h"

namespace {

constexpr UINT WM_PLAIN = WM_APP + 40;
constexpr UINT WM_NESTED_CHECK = WM_APP + 41;
constexpr UINT kReflectedDrawItem = WM_REFLECT_BASE + WM_DRAWITEM;
constexpr UINT kReflectedCommand = WM_REFLECT_BASE + WM_COMMAND;
constexpr char kTargetVariable[] = "TRUD_GUARD_TARGET";

std::vector<std::string> g_drops;
void RecordDrop(const char* reason) { g_drops.emplace_back(reason); }
bool Dropped(const std::string& part) {
  for (const std::string& line : g_drops)
    if (line.find(part) != std::string::npos) return true;
  return false;
}

// What reached the window procedure, and how the library says it came.
struct Arrival {
  UINT message;
  WPARAM wParam;
  MessageOrigin origin;
  DWORD systemFlags;  // InSendMessageEx
};

class CProbeWnd : public CWnd {
 public:
  std::vector<Arrival> arrivals;
  CProbeWnd* nestedTarget = nullptr;
  std::function<void()> insideNestedCheck;  // run inside WM_NESTED_CHECK

  BOOL CreateProbe() { return CreateEx(0, nullptr, "probe", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr); }
  bool Took(UINT message, WPARAM wParam) const {
    for (const Arrival& a : arrivals)
      if (a.message == message && a.wParam == wParam) return true;
    return false;
  }
  const Arrival* Find(UINT message, WPARAM wParam) const {
    for (const Arrival& a : arrivals)
      if (a.message == message && a.wParam == wParam) return &a;
    return nullptr;
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NESTED_CHECK && nestedTarget) RunNested();
    if (message == WM_NESTED_CHECK && insideNestedCheck) insideNestedCheck();
    const bool probed = message == WM_PLAIN || message == WM_NOTIFY || message == WM_DRAWITEM ||
                        message == WM_MEASUREITEM || message == WM_COMPAREITEM || message == WM_DELETEITEM ||
                        message == WM_INITDIALOG || message == WM_WINDOWPOSCHANGING || message == WM_GETMINMAXINFO ||
                        message == WM_COPYDATA || message == kReflectedDrawItem || message == kReflectedCommand ||
                        (message == WM_CREATE && wParam != 0);
    if (!probed) return CWnd::WindowProc(message, wParam, lParam);
    arrivals.push_back({message, wParam, AfxCurrentMessageOrigin(), InSendMessageEx(nullptr)});
    return 0;
  }

 private:
  // Inside a message of another thread: this thread's own sends, and a posted message taken by a
  // loop of the handler.
  void RunNested() {
    NMHDR header{m_hWnd, 7, NM_CLICK};
    ::SendMessageA(nestedTarget->m_hWnd, WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&header));
    ::SendMessageA(nestedTarget->m_hWnd, WM_PLAIN, 2, 0);
    ::PostMessageA(nestedTarget->m_hWnd, WM_NOTIFY, 3, 0x41414141);
    ::PostMessageA(nestedTarget->m_hWnd, WM_PLAIN, 4, 0);
    PumpOnce();
  }
};

enum class How { kThisThread, kPosted, kOtherThread, kOtherProcess };
const char* NameOf(How how) {
  switch (how) {
    case How::kThisThread: return "sent by the window's thread";
    case How::kPosted: return "posted";
    case How::kOtherThread: return "sent by another thread";
    case How::kOtherProcess: return "sent by another program";
  }
  return "";
}

// What becomes of a post: taken, dropped, or refused by the system itself, which carries no
// post of most records with a pointer (the post then has nothing to show of the library).
enum class Post { kTaken, kDropped, kRefused };

// Each message with a record the sender owns (zeroed), and whether the window takes it, by how
// it comes.
struct Case {
  UINT message;
  bool thisThread;
  Post posted;
  bool otherThread, otherProcess;
};
constexpr Case kCases[] = {
    {WM_NOTIFY, true, Post::kDropped, false, false},  // another program's never arrives: the system won't carry it
    {WM_DRAWITEM, true, Post::kRefused, false, false},
    {WM_MEASUREITEM, true, Post::kRefused, false, false},
    {WM_COMPAREITEM, true, Post::kRefused, false, false},
    {WM_DELETEITEM, true, Post::kRefused, false, false},
    {WM_CREATE, true, Post::kRefused, false, false},
    {WM_INITDIALOG, true, Post::kDropped, false, false},
    {WM_WINDOWPOSCHANGING, true, Post::kRefused, true, true},
    {WM_GETMINMAXINFO, true, Post::kRefused, true, true},
    {WM_COPYDATA, true, Post::kRefused, true, true},
    {kReflectedDrawItem, false, Post::kDropped, false, false},
    {kReflectedCommand, false, Post::kDropped, false, false},
    {WM_PLAIN, true, Post::kTaken, true, true},
};
// The words of each delivery: the case's index and how it came, so that every arrival is known.
WPARAM WordOf(size_t index, How how) { return 1 + index * 4 + static_cast<WPARAM>(how); }

// The record a sender passes: large enough for every record above, its first word pointing at
// nothing (the drawing and creation records' own words are then null).
struct SenderRecord {
  BYTE bytes[256] = {};
};

void SendCase(HWND target, size_t index, How how) {
  static SenderRecord record;
  COPYDATASTRUCT copy{7, sizeof record, &record};
  const LPARAM lParam = kCases[index].message == WM_COPYDATA ? reinterpret_cast<LPARAM>(&copy)
                                                              : reinterpret_cast<LPARAM>(&record);
  DWORD_PTR result = 0;
  ::SendMessageTimeoutA(target, kCases[index].message, WordOf(index, how), lParam, SMTO_NORMAL, 5000, &result);
}

// This program again as the other program: it sends every case to the window named in the
// variable and ends.
bool RunAsSender() {
  char target[32] = "";
  if (!GetEnvironmentVariableA(kTargetVariable, target, sizeof target)) return false;
  const auto window = reinterpret_cast<HWND>(std::strtoul(target, nullptr, 16));
  for (size_t i = 0; i < std::size(kCases); ++i) SendCase(window, i, How::kOtherProcess);
  return true;
}

bool SendFromAnotherProcess(HWND target, std::string* failure) {
  char program[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, program, sizeof program);
  std::string commandLine =
      std::string("\"") + program + "\" --gtest_filter=" + testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() +
      "." + testing::UnitTest::GetInstance()->current_test_info()->name();
  char word[32];
  std::snprintf(word, sizeof word, "%lx", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(target)));
  SetEnvironmentVariableA(kTargetVariable, word);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child = {};
  const BOOL started = CreateProcessA(program, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child);
  SetEnvironmentVariableA(kTargetVariable, nullptr);
  if (!started) {
    *failure = "the sender did not start";
    return false;
  }
  // The sends wait for this thread: it takes them while it waits for the sender's end.
  const bool ended = PumpUntil([&] { return WaitForSingleObject(child.hProcess, 0) == WAIT_OBJECT_0; }, 60000);
  if (!ended) TerminateProcess(child.hProcess, 1);
  DWORD code = 1;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  if (!ended || code != 0) *failure = "the sender did not end well";
  return ended && code == 0;
}

// Runs the send on another thread while this one takes its messages, until it returned.
void SendFromAnotherThread(const std::function<void()>& send) {
  std::atomic<bool> sent{false};
  std::thread other([&] {
    send();
    sent = true;
  });
  PumpUntil([&] { return sent.load(); }, 10000);
  other.join();
}

// Runs the body inside a message that another thread sends the window, as a record of the hall
// comes: the system tells this thread's sends inside it from that thread's no more.
void InsideAnotherThreadsMessage(CProbeWnd& window, std::function<void()> body) {
  window.insideNestedCheck = std::move(body);
  SendFromAnotherThread([&] { ::SendMessageA(window.m_hWnd, WM_NESTED_CHECK, 0, 0); });
  window.insideNestedCheck = nullptr;
}

class MessageGuardTest : public testing::Test {
 protected:
  void SetUp() override {
    g_drops.clear();
    AfxSetMessageDropSink(&RecordDrop);
  }
  void TearDown() override { AfxSetMessageDropSink(nullptr); }
};

}  // namespace

TEST_F(MessageGuardTest, PointerMessagesComeOnlyFromTheWindowsThreadAndCopiedRecordsFromAnySend) {
  if (RunAsSender()) return;
  CProbeWnd probe;
  ASSERT_TRUE(probe.CreateProbe());
  for (size_t i = 0; i < std::size(kCases); ++i) {
    SendCase(probe.m_hWnd, i, How::kThisThread);
    const bool carried = ::PostMessageA(probe.m_hWnd, kCases[i].message, WordOf(i, How::kPosted), 0x41414141);
    EXPECT_EQ(carried, kCases[i].posted != Post::kRefused)
        << "message 0x" << std::hex << kCases[i].message << ": a post the row does not expect";
    PumpOnce();
    SendFromAnotherThread([&] { SendCase(probe.m_hWnd, i, How::kOtherThread); });
  }
  std::string failure;
  ASSERT_TRUE(SendFromAnotherProcess(probe.m_hWnd, &failure)) << failure;

  for (size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    const std::pair<How, bool> expected[] = {{How::kThisThread, c.thisThread},
                                             {How::kPosted, c.posted == Post::kTaken},
                                             {How::kOtherThread, c.otherThread},
                                             {How::kOtherProcess, c.otherProcess}};
    for (const auto& [how, taken] : expected)
      EXPECT_EQ(probe.Took(c.message, WordOf(i, how)), taken) << "message 0x" << std::hex << c.message << " " << NameOf(how);
  }
  EXPECT_TRUE(Dropped("WM_NOTIFY posted: dropped")) << "drops are reported";
  EXPECT_TRUE(Dropped("WM_DRAWITEM sent by another thread or program: dropped"));
  EXPECT_TRUE(Dropped("a reflected message of the class library as a window message: dropped"));

  // How a plain message came, as the library tells it; the system itself reports a send of
  // another thread of this process and one of another program alike, which is why both are
  // refused where only the window's own thread may send.
  const size_t plain = std::size(kCases) - 1;
  const Arrival* own = probe.Find(WM_PLAIN, WordOf(plain, How::kThisThread));
  const Arrival* posted = probe.Find(WM_PLAIN, WordOf(plain, How::kPosted));
  const Arrival* thread = probe.Find(WM_PLAIN, WordOf(plain, How::kOtherThread));
  const Arrival* process = probe.Find(WM_PLAIN, WordOf(plain, How::kOtherProcess));
  ASSERT_TRUE(own && posted && thread && process);
  EXPECT_EQ(own->origin, MessageOrigin::kThisThread);
  EXPECT_EQ(posted->origin, MessageOrigin::kPosted);
  EXPECT_EQ(thread->origin, MessageOrigin::kOtherThread);
  EXPECT_EQ(process->origin, MessageOrigin::kOtherThread);
  EXPECT_EQ(own->systemFlags, static_cast<DWORD>(ISMEX_NOSEND));
  EXPECT_EQ(posted->systemFlags, static_cast<DWORD>(ISMEX_NOSEND)) << "a post looks like a send of the thread itself";
  EXPECT_EQ(thread->systemFlags, static_cast<DWORD>(ISMEX_SEND));
  EXPECT_EQ(process->systemFlags, thread->systemFlags) << "the system does not tell another program's send apart";
}

TEST_F(MessageGuardTest, InsideAnotherThreadsMessageTheThreadsOwnSendsAreStillItsOwn) {
  CProbeWnd outer, inner;
  ASSERT_TRUE(outer.CreateProbe());
  ASSERT_TRUE(inner.CreateProbe());
  outer.nestedTarget = &inner;
  InsideAnotherThreadsMessage(outer, nullptr);

  ASSERT_TRUE(inner.Took(WM_NOTIFY, 1)) << "a control's notification sent inside the other thread's message";
  const Arrival* plain = inner.Find(WM_PLAIN, 2);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->origin, MessageOrigin::kThisThread);
  EXPECT_EQ(plain->systemFlags, static_cast<DWORD>(ISMEX_SEND)) << "the system reports the outer message's sender";
  EXPECT_FALSE(inner.Took(WM_NOTIFY, 3)) << "a posted notification, taken by the handler's own loop";
  const Arrival* posted = inner.Find(WM_PLAIN, 4);
  ASSERT_NE(posted, nullptr);
  EXPECT_EQ(posted->origin, MessageOrigin::kPosted);
}

namespace {

// A window or dialog of the library that counts its creation, its initialisation and the
// notifications it takes.
template <typename Base>
class CCreationProbe : public Base {
 public:
  using Base::Base;
  int creations = 0, initialisations = 0, notifications = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CREATE) ++creations;
    if (message == WM_INITDIALOG) ++initialisations;
    if (message == WM_NOTIFY) ++notifications;
    return Base::WindowProc(message, wParam, lParam);
  }
};

// Modal, it takes a post of its own in its loop, sends itself a notification there and ends.
class CCreationProbeDialog : public CCreationProbe<CDialog> {
 public:
  CCreationProbeDialog() : CCreationProbe<CDialog>(IDD_PROBE) {}
  bool endsItselfFromItsLoop = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_INITDIALOG && endsItselfFromItsLoop) PostMessage(WM_PLAIN);
    if (message == WM_PLAIN && endsItselfFromItsLoop) {
      NMHDR header{m_hWnd, IDC_PROBE_BUTTON, NM_CLICK};
      SendMessage(WM_NOTIFY, IDC_PROBE_BUTTON, reinterpret_cast<LPARAM>(&header));
      EndDialog(IDOK);
      return 0;
    }
    return CCreationProbe<CDialog>::WindowProc(message, wParam, lParam);
  }
};

// A procedure in front of a window of the library, as the skin library puts one: it sends much
// of its own before it passes a drawing record on.
struct ChattyProcedure {
  static WNDPROC libraryProc;
  static HWND listener;  // a window of the library that its sends go to
  static HWND plain;     // and a system control
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DRAWITEM) {
      for (int i = 0; i < 100; ++i) {
        ::SendMessageA(listener, WM_PLAIN, 1000 + i, 0);
        ::SendMessageA(plain, WM_GETTEXTLENGTH, 0, 0);
      }
    }
    return ::CallWindowProcA(libraryProc, hwnd, message, wParam, lParam);
  }
};
WNDPROC ChattyProcedure::libraryProc = nullptr;
HWND ChattyProcedure::listener = nullptr;
HWND ChattyProcedure::plain = nullptr;

}  // namespace

// The details dialog and the boxes that a record of the hall opens are made inside its send: the
// creation of every window there, the system's controls that the library made included, runs.
TEST_F(MessageGuardTest, WindowsMadeInsideAnotherThreadsMessageRunTheirCreation) {
  CProbeWnd outer;
  ASSERT_TRUE(outer.CreateProbe());
  CCreationProbe<CWnd> window;
  CToolTipCtrl tip;
  CCreationProbeDialog modeless, modal;
  modal.endsItselfFromItsLoop = true;
  INT_PTR modalResult = 0;
  int tools = -1;
  InsideAnotherThreadsMessage(outer, [&] {
    window.CreateEx(0, nullptr, "window", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr);
    // The system's tooltip builds itself at its creation: it holds no tool without it.
    if (tip.Create(&outer)) {
      tip.AddTool(&outer, "tip", nullptr, 1);
      tools = tip.GetToolCount();
    }
    modeless.Create(IDD_PROBE, &outer);
    modalResult = modal.DoModal();
  });

  EXPECT_EQ(window.creations, 1) << "a window of the library";
  EXPECT_EQ(tools, 1) << "a system control that the library made";
  EXPECT_EQ(modeless.creations, 1);
  EXPECT_EQ(modeless.initialisations, 1) << "a modeless dialog";
  EXPECT_EQ(modalResult, IDOK);
  EXPECT_EQ(modal.creations, 1);
  EXPECT_EQ(modal.initialisations, 1) << "a modal box";
  EXPECT_EQ(modal.notifications, 1) << "a notification sent inside a post that the box's own loop took";
  EXPECT_EQ(g_drops, std::vector<std::string>{}) << "no drop";
  modeless.DestroyWindow();
}

// A send of this thread that reaches the library only after a hundred others, at any depth, is
// still this thread's; one of a third thread that comes the same way is not.
TEST_F(MessageGuardTest, ASendPassedOnAfterManyOthersInsideAnotherThreadsMessageIsStillTheThreadsOwn) {
  CProbeWnd outer, drawn, listener;
  ASSERT_TRUE(outer.CreateProbe());
  ASSERT_TRUE(drawn.CreateProbe());
  ASSERT_TRUE(listener.CreateProbe());
  HWND plain = ::CreateWindowExA(0, "Static", "plain", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  ChattyProcedure::listener = listener.m_hWnd;
  ChattyProcedure::plain = plain;
  ChattyProcedure::libraryProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(drawn.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ChattyProcedure::Proc)));
  DRAWITEMSTRUCT record{};
  InsideAnotherThreadsMessage(outer, [&] {
    ::SendMessageA(drawn.m_hWnd, WM_DRAWITEM, 5, reinterpret_cast<LPARAM>(&record));
    SendFromAnotherThread([&] { ::SendMessageA(drawn.m_hWnd, WM_DRAWITEM, 6, reinterpret_cast<LPARAM>(&record)); });
    InsideAnotherThreadsMessage(listener, [&] {
      ::SendMessageA(drawn.m_hWnd, WM_DRAWITEM, 7, reinterpret_cast<LPARAM>(&record));
    });
  });
  ::SetWindowLongPtrA(drawn.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ChattyProcedure::libraryProc));
  ::DestroyWindow(plain);

  const Arrival* own = drawn.Find(WM_DRAWITEM, 5);
  ASSERT_NE(own, nullptr) << "this thread's record, passed on after 200 sends";
  EXPECT_EQ(own->origin, MessageOrigin::kThisThread);
  EXPECT_FALSE(drawn.Took(WM_DRAWITEM, 6)) << "a third thread's record, sent inside the other thread's message";
  const Arrival* deeper = drawn.Find(WM_DRAWITEM, 7);
  ASSERT_NE(deeper, nullptr) << "this thread's record inside a message of another thread inside one of a third";
  EXPECT_EQ(deeper->origin, MessageOrigin::kThisThread);
  EXPECT_TRUE(listener.Took(WM_PLAIN, 1099));
}

TEST_F(MessageGuardTest, APostedNotificationIsEmptiedBeforeAnyWindowOfTheThreadReadsIt) {
  // The system's own list control reads a notification's record as its header's: a forged
  // pointer there would end the process.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
  ASSERT_TRUE(InitCommonControlsEx(&controls));
  CProbeWnd parent;
  ASSERT_TRUE(parent.CreateProbe());
  HWND list = ::CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 40, 40, parent.m_hWnd,
                                nullptr, nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(::PostMessageA(list, WM_NOTIFY, 0, 0x41414141));
  ASSERT_TRUE(::PostMessageA(parent.m_hWnd, WM_NOTIFY, 0, 0x41414141));
  PumpOnce();
  EXPECT_TRUE(Dropped("WM_NOTIFY posted: dropped"));
  EXPECT_FALSE(parent.Took(WM_NOTIFY, 0));
  EXPECT_TRUE(::IsWindow(list));
}

namespace {

std::vector<std::pair<UINT, WPARAM>> g_plainArrivals;
LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_APP) g_plainArrivals.emplace_back(message, wParam);
  return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

// The reflected range lies inside WM_APP, where the system's windows and other libraries' keep
// messages of their own: only the library's windows lose a post of it.
TEST_F(MessageGuardTest, APostedReflectedMessageIsEmptiedOnlyForTheLibrarysWindows) {
  WNDCLASSA plainClass{};
  plainClass.lpfnWndProc = &PlainProc;
  plainClass.hInstance = ::GetModuleHandleA(nullptr);
  plainClass.lpszClassName = "GuardTestPlain";
  ::RegisterClassA(&plainClass);
  HWND plain = ::CreateWindowExA(0, "GuardTestPlain", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  CProbeWnd library;
  ASSERT_TRUE(library.CreateProbe());
  g_plainArrivals.clear();
  ASSERT_TRUE(::PostMessageA(plain, kReflectedCommand, 11, 0));
  ASSERT_TRUE(::PostThreadMessageA(::GetCurrentThreadId(), kReflectedCommand, 12, 0));
  ASSERT_TRUE(::PostMessageA(library.m_hWnd, kReflectedCommand, 13, 0));
  std::vector<std::pair<UINT, WPARAM>> threadMessages;
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!msg.hwnd && (msg.message == kReflectedCommand || msg.message == WM_NULL))
      threadMessages.emplace_back(msg.message, msg.wParam);  // WM_NULL: emptied
    ::DispatchMessageW(&msg);
  }
  ::DestroyWindow(plain);

  const std::vector<std::pair<UINT, WPARAM>> toPlain = {{kReflectedCommand, 11}};
  EXPECT_EQ(g_plainArrivals, toPlain) << "a plain window of the thread";
  const std::vector<std::pair<UINT, WPARAM>> toThread = {{kReflectedCommand, 12}};
  EXPECT_EQ(threadMessages, toThread) << "a thread message";
  EXPECT_FALSE(library.Took(kReflectedCommand, 13)) << "a window of the library";
  EXPECT_TRUE(Dropped("a reflected message of the class library posted: dropped"));
}

TEST_F(MessageGuardTest, ARecordNoWindowTakesIsReported) {
  CWnd plain;
  ASSERT_TRUE(plain.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  char data[16] = {};
  COPYDATASTRUCT copy{1, sizeof data, data};
  EXPECT_EQ(plain.SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)), 0);
  EXPECT_TRUE(Dropped("WM_COPYDATA to a window that takes none: dropped"));
}

namespace {

class CUpdateCountingView : public CView {
 public:
  int updates = 0;
  void OnInitialUpdate() override { ++updates; }
};

}  // namespace

TEST_F(MessageGuardTest, AViewHasItsInitialUpdateOnceFromItsOwnThread) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  auto* view = new CUpdateCountingView;  // deletes itself with its window
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 50, 50), &parent, AFX_IDW_PANE_FIRST));

  ASSERT_TRUE(view->PostMessage(WM_INITIALUPDATE));
  PumpOnce();
  SendFromAnotherThread([&] { ::SendMessageA(view->m_hWnd, WM_INITIALUPDATE, 0, 0); });
  EXPECT_EQ(view->updates, 0) << "posted, or sent by another thread";

  view->SendMessage(WM_INITIALUPDATE);
  EXPECT_EQ(view->updates, 1);
  for (int i = 0; i < 5; ++i) view->SendMessage(WM_INITIALUPDATE);
  EXPECT_EQ(view->updates, 1) << "the view keeps what its update built";
  EXPECT_TRUE(Dropped("WM_INITIALUPDATE posted: dropped"));
  EXPECT_TRUE(Dropped("WM_INITIALUPDATE sent by another thread or program: dropped"));
  EXPECT_TRUE(Dropped("WM_INITIALUPDATE to a view that had its initial update: dropped"));
}
