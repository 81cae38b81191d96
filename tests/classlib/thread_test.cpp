// A second user-interface thread owns its windows: its handle map knows them, the main
// thread's does not; thread messages reach its message map; it deletes itself at the end.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/classlib/classlib.h"

namespace {

constexpr UINT WM_PROBE_QUIT = WM_APP + 30;
constexpr UINT WM_PROBE_ASK = WM_APP + 31;

// Atomic because the probe thread writes these flags and the test's thread reads them.
std::atomic<bool> g_threadDeleted{false};
std::atomic<bool> g_ownMapKnowsWindow{false};
HANDLE g_ready = nullptr;

class CThreadWindow : public CWnd {
 protected:
  // A message sent from another thread is handled on the thread that owns the window, so the
  // returned id names the owner.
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
    // On failure g_ready stays unset, and the test's wait runs out after 5 s.
    if (!m_window.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr)) return FALSE;
    m_pMainWnd = &m_window;
    g_ownMapKnowsWindow = CWnd::FromHandlePermanent(m_window.m_hWnd) == &m_window;
    // Signalled last, so that m_pMainWnd and the flag are set before the test reads them.
    SetEvent(g_ready);
    return TRUE;
  }

 protected:
  void OnQuitProbe(WPARAM code, LPARAM) {
    // Must come before AfxEndThread, which ends this thread: only the thread that created a window
    // can destroy it.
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

}  // namespace

TEST(ThreadTest, UserInterfaceThreadOwnsItsWindowsAndEndsOnItsMessage) {
  g_ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(CProbeThread));
  ASSERT_NE(thread, nullptr);
  HANDLE handle = nullptr;
  // The thread object deletes itself at its end, so the test keeps its own handle for the wait and
  // the exit code, and copies the id now.
  DuplicateHandle(GetCurrentProcess(), thread->m_hThread, GetCurrentProcess(), &handle, 0, FALSE, DUPLICATE_SAME_ACCESS);
  DWORD threadId = thread->m_nThreadID;
  ASSERT_EQ(WaitForSingleObject(g_ready, 5000), WAIT_OBJECT_0);

  HWND hwnd = thread->m_pMainWnd->m_hWnd;
  EXPECT_TRUE(g_ownMapKnowsWindow);
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr) << "another thread's map";
  EXPECT_EQ(static_cast<DWORD>(SendMessageA(hwnd, WM_PROBE_ASK, 0, 0)), threadId) << "handled on its thread";

  // The 7 travels as WPARAM to OnQuitProbe, then through AfxEndThread to the exit code.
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
  // Starts suspended so that m_bAutoDelete is cleared before the worker can finish; otherwise the
  // object could be gone before m_hThread is read.
  CWinThread* thread = AfxBeginThread(&Worker, &input, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(thread, nullptr);
  thread->m_bAutoDelete = FALSE;
  thread->ResumeThread();
  ASSERT_EQ(WaitForSingleObject(thread->m_hThread, 5000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(thread->m_hThread, &code);
  EXPECT_EQ(code, 42u);
  // With automatic deletion off, the test owns the object.
  delete thread;
}
