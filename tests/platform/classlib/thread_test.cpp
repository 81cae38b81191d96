// A second user-interface thread owns its windows: its handle map knows them, the main
// thread's does not; thread messages reach its message map; it deletes itself at the end, and
// its per-thread state goes without writing into freed memory.
#include <winsock2.h>  // before <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/classlib/cl_async_socket.h"
#include "platform/classlib/classlib.h"
#include "tests/support/test_paths.h"

namespace {

constexpr UINT WM_PROBE_QUIT = WM_APP + 30;
constexpr UINT WM_PROBE_ASK = WM_APP + 31;

std::atomic<bool> g_threadDeleted{false};
std::atomic<bool> g_ownMapKnowsWindow{false};
HANDLE g_ready = nullptr;

class CThreadWindow : public CWnd {
 protected:
  LRESULT OnAsk(WPARAM, LPARAM) { return static_cast<LRESULT>(GetCurrentThreadId()); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThreadWindow, CWnd)
  ON_MESSAGE(WM_PROBE_ASK, OnAsk)
END_MESSAGE_MAP()

class CProbeThread : public CWinThread {
  DECLARE_DYNCREATE(CProbeThread)

 public:
  ~CProbeThread() override { g_threadDeleted = true; }
  BOOL InitInstance() override {
    if (!m_window.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr)) return FALSE;
    m_pMainWnd = &m_window;
    g_ownMapKnowsWindow = CWnd::FromHandlePermanent(m_window.m_hWnd) == &m_window;
    SetEvent(g_ready);
    return TRUE;
  }

 protected:
  void OnQuitProbe(WPARAM code, LPARAM) {
    m_window.DestroyWindow();
    AfxEndThread(static_cast<UINT>(code));
  }
  DECLARE_MESSAGE_MAP()

 private:
  CThreadWindow m_window;
};

IMPLEMENT_DYNCREATE(CProbeThread, CWinThread)

BEGIN_MESSAGE_MAP(CProbeThread, CWinThread)
  ON_THREAD_MESSAGE(WM_PROBE_QUIT, OnQuitProbe)
END_MESSAGE_MAP()

UINT Worker(void* param) { return *static_cast<UINT*>(param) + 1; }

// Leaves what a thread can have in the library's per-thread state: a window, a temporary window
// wrapper, a temporary menu wrapper, a socket closed and one still open.
UINT UseThreadState(void*) {
  CWnd window;
  window.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
  CWnd::FromHandle(GetDesktopWindow());
  HMENU popup = CreatePopupMenu();
  CMenu::FromHandle(popup);
  CAsyncSocket closed;
  closed.Create();
  closed.Close();
  auto* open = new CAsyncSocket;  // the thread ends with it open
  open->Create();
  AfxDeleteTempObjects();
  CMenu::FromHandle(popup);  // a temporary that only the thread's end drops
  window.DestroyWindow();
  DestroyMenu(popup);
  return 0;
}

constexpr char kThreadEndChild[] = "TRUD_THREAD_END_CHILD";

}  // namespace

TEST(ThreadTest, UserInterfaceThreadOwnsItsWindowsAndEndsOnItsMessage) {
  g_ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(CProbeThread));
  ASSERT_NE(thread, nullptr);
  HANDLE handle = nullptr;
  DuplicateHandle(GetCurrentProcess(), thread->m_hThread, GetCurrentProcess(), &handle, 0, FALSE, DUPLICATE_SAME_ACCESS);
  DWORD threadId = thread->m_nThreadID;
  ASSERT_EQ(WaitForSingleObject(g_ready, 5000), WAIT_OBJECT_0);

  HWND hwnd = thread->m_pMainWnd->m_hWnd;
  EXPECT_TRUE(g_ownMapKnowsWindow);
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr) << "another thread's map";
  EXPECT_EQ(static_cast<DWORD>(SendMessageA(hwnd, WM_PROBE_ASK, 0, 0)), threadId) << "handled on its thread";

  ASSERT_TRUE(PostThreadMessageA(threadId, WM_PROBE_QUIT, 7, 0));
  ASSERT_EQ(WaitForSingleObject(handle, 5000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(handle, &code);
  EXPECT_EQ(code, 7u);
  EXPECT_TRUE(g_threadDeleted);
  EXPECT_FALSE(IsWindow(hwnd));
  CloseHandle(handle);
  CloseHandle(g_ready);
}

TEST(ThreadTest, WorkerThreadRunsItsFunction) {
  UINT input = 41;
  CWinThread* thread = AfxBeginThread(&Worker, &input, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(thread, nullptr);
  thread->m_bAutoDelete = FALSE;
  thread->ResumeThread();
  ASSERT_EQ(WaitForSingleObject(thread->m_hThread, 5000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(thread->m_hThread, &code);
  EXPECT_EQ(code, 42u);
  delete thread;
}

// Under Wine's heap checks (WINEDEBUG=warn+heap) freed blocks are filled and checked: a per-thread
// object whose destructor ran on the thread's freed storage (MinGW's emulated TLS frees it first)
// shows there, and the process faults or hangs in the thread's end. So the program runs this
// test again in a process of its own with those checks on, where threads of the library end.
TEST(ThreadTest, ThreadsEndWithoutWritingIntoFreedMemory) {
  if (GetEnvironmentVariableA(kThreadEndChild, nullptr, 0) > 0) {
    ASSERT_TRUE(AfxSocketInit());
    for (int i = 0; i < 4; ++i) {
      CWinThread* thread = AfxBeginThread(&UseThreadState, nullptr, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
      ASSERT_NE(thread, nullptr);
      thread->m_bAutoDelete = FALSE;
      thread->ResumeThread();
      ASSERT_EQ(WaitForSingleObject(thread->m_hThread, 10000), WAIT_OBJECT_0);
      delete thread;
    }
    return;
  }
  const std::string logPath = ArtifactPath("thread_end_heap_check.log");
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE log = CreateFileA(logPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(log, INVALID_HANDLE_VALUE);
  char program[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, program, sizeof program);
  std::string commandLine = std::string("\"") + program + "\" --gtest_filter=ThreadTest.ThreadsEndWithoutWritingIntoFreedMemory";
  SetEnvironmentVariableA(kThreadEndChild, "1");
  SetEnvironmentVariableA("WINEDEBUG", "warn+heap");
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = log;
  startup.hStdError = log;
  PROCESS_INFORMATION child = {};
  const BOOL started = CreateProcessA(program, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child);
  SetEnvironmentVariableA(kThreadEndChild, nullptr);
  SetEnvironmentVariableA("WINEDEBUG", nullptr);
  CloseHandle(log);
  ASSERT_TRUE(started);
  const DWORD waited = WaitForSingleObject(child.hProcess, 30000);
  if (waited != WAIT_OBJECT_0) TerminateProcess(child.hProcess, 1);
  DWORD code = 1;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  std::stringstream text;
  text << std::ifstream(logPath).rdbuf();
  EXPECT_EQ(waited, WAIT_OBJECT_0) << "the threads' end hung\n" << text.str();
  EXPECT_EQ(code, 0u) << text.str();
  EXPECT_EQ(text.str().find(":heap:"), std::string::npos) << text.str();
}
