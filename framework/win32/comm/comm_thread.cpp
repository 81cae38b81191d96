#include "netlib/win32/connection/net_connection.h"  // first: it brings Winsock in before <windows.h>

#include "framework/win32/comm/comm_thread.h"

#include "framework/win32/comm/app_messages.h"
#include "framework/app/issued_blocks.h"
#include "framework/app/own_messages.h"
#include "framework/win32/test_seams.h"
#include "netlib/core/net_message_blocks.h"
#include "netlib/core/text_log.h"
#include "resources/resource_ids.h"

#include <atomic>

IMPLEMENT_DYNCREATE(CGameCommThread, CWinThread)

BEGIN_MESSAGE_MAP(CGameCommThread, CWinThread)
  ON_THREAD_MESSAGE(WM_COMMTHREAD_SET_TARGET, OnSetTarget)
  ON_THREAD_MESSAGE(WM_COMMTHREAD_QUIT, OnQuit)
  ON_THREAD_MESSAGE(WM_NET_MESSAGE, OnNetMessage)
  ON_THREAD_MESSAGE(WM_COMMTHREAD_WAIT_TEXT, OnWaitText)
END_MESSAGE_MAP()

namespace {
constexpr DWORD kReadyTimeoutMs = 10000;

// Written only by StartCommThread and StopCommThread, on the UI thread.
CGameCommThread* g_commThread = nullptr;
DWORD g_stopTimeoutMs = 1000;
BOOL g_stoppedCleanly = TRUE;

// Waits for the thread to end while taking the messages that other threads send to this one:
// the comm thread destroys its windows as it ends, and the system may send this thread's
// windows a word about that (activation, focus) and wait for the answer.
bool WaitForThreadEnd(HANDLE thread, DWORD timeoutMs) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    const DWORD elapsed = ::GetTickCount() - start;
    if (elapsed >= timeoutMs) return ::WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
    const DWORD woke = ::MsgWaitForMultipleObjects(1, &thread, FALSE, timeoutMs - elapsed, QS_SENDMESSAGE);
    if (woke == WAIT_OBJECT_0) return true;
    if (woke != WAIT_OBJECT_0 + 1) return ::WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
    MSG msg;
    ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

// The thread's quit and its target come only from the client: any program can post a thread
// message to any thread id, and these two would end the thread or blind it.
OwnMessage CommThreadMessage(DWORD threadId, UINT message, WPARAM wParam) {
  return OwnMessage{OwnMessage::Target::kThread, threadId, message, wParam, 0};
}
bool PostOwnCommMessage(CGameCommThread* thread, UINT message, WPARAM wParam) {
  return PostNotedMessage(CommThreadMessage(thread->m_nThreadID, message, wParam),
                          [&] { return thread->PostThreadMessage(message, wParam, 0) != FALSE; });
}
bool IsOwnCommMessage(UINT message, WPARAM wParam, LPARAM lParam, const char* what) {
  if (lParam == 0 && TakeOwnMessage(CommThreadMessage(::GetCurrentThreadId(), message, wParam))) return true;
  LogPrintf("comm thread: %s that the client did not post was dropped", what);
  return false;
}

bool IsOwnWindow(HWND hwnd) {
  DWORD process = 0;
  return hwnd && ::IsWindow(hwnd) && ::GetWindowThreadProcessId(hwnd, &process) && process == ::GetCurrentProcessId();
}
}  // namespace

CGameCommThread::CGameCommThread() { m_dialog.SetHost(nullptr); }

BOOL CGameCommThread::InitInstance() {
  m_dialog.SetHost(m_host);
  const char* windowClass = AfxRegisterWndClass(0);
  BOOL ok = windowClass && m_hiddenWnd.CreateEx(0, windowClass, "", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                                CW_USEDEFAULT, nullptr, nullptr);
  if (ok) {
    m_pMainWnd = &m_hiddenWnd;
    ok = m_dialog.Create(IDD_COMM_DIALOG, &m_hiddenWnd);
  }
  if (!ok) LogPrintf("comm thread: its windows could not be made");
  m_started = ok;
  if (m_ready) ::SetEvent(m_ready);
  return ok;
}

int CGameCommThread::ExitInstance() {
  DropQueuedMessages();
  return CWinThread::ExitInstance();
}

void CGameCommThread::OnSetTarget(WPARAM wParam, LPARAM lParam) {
  if (!IsOwnCommMessage(WM_COMMTHREAD_SET_TARGET, wParam, lParam, "a target")) return;
  auto target = reinterpret_cast<HWND>(wParam);
  // Only a window of this process may receive the server's messages.
  if (target && !IsOwnWindow(target)) {
    LogPrintf("comm thread: target window %lu is not ours, ignored", static_cast<unsigned long>(wParam));
    return;
  }
  m_target = target;
}

void CGameCommThread::OnQuit(WPARAM wParam, LPARAM lParam) {
  if (!IsOwnCommMessage(WM_COMMTHREAD_QUIT, wParam, lParam, "a quit")) return;
  if (m_dialog.m_hWnd) m_dialog.DestroyWindow();
  if (m_hiddenWnd.m_hWnd) m_hiddenWnd.DestroyWindow();
  m_pMainWnd = nullptr;
  DropQueuedMessages();
  AfxEndThread(0, FALSE);
}

void CGameCommThread::OnNetMessage(WPARAM wParam, LPARAM lParam) {
  NetRouting* routing = nullptr;
  NetMessage* message = nullptr;
  if (!TakeNetBlocks(wParam, static_cast<std::uintptr_t>(lParam), &routing, &message)) {
    LogPrintf("comm thread: a network message that the library did not post was dropped");
    return;
  }
  if (!m_target || !::IsWindow(m_target)) {
    FreeNetBlocks(routing, message);  // no frame yet: dropped
    return;
  }
  // The frame takes the pair from the registry in its turn, so it goes on as a pair issued anew.
  NetRouting* relayedRouting = nullptr;
  NetMessage* relayedMessage = nullptr;
  bool reissued = IssueNetBlocks(*routing, *message, &relayedRouting, &relayedMessage);
  FreeNetBlocks(routing, message);
  if (!reissued) return;
  if (!::PostMessageA(m_target, WM_NET_MESSAGE, reinterpret_cast<WPARAM>(relayedRouting),
                      reinterpret_cast<LPARAM>(relayedMessage)))
    FreeNetBlocks(relayedRouting, relayedMessage);
}

void CGameCommThread::OnWaitText(WPARAM wParam, LPARAM lParam) {
  if (!wParam) {
    if (m_dialog.m_hWnd) m_dialog.ShowWindow(SW_HIDE);
    return;
  }
  std::size_t size = 0;
  auto* block = static_cast<char*>(TakeIssuedBlock(wParam, &size));
  if (!block) {
    LogPrintf("comm thread: a wait text that the client did not post was dropped");
    return;
  }
  block[size - 1] = '\0';
  CString text(block);
  FreeTakenBlock(block);
  if (m_dialog.m_hWnd) m_dialog.Show(text, static_cast<int>(lParam));
}

void CGameCommThread::DropQueuedMessages() {
  MSG msg;
  while (::PeekMessageA(&msg, reinterpret_cast<HWND>(-1), WM_NET_MESSAGE, WM_NET_MESSAGE, PM_REMOVE)) {
    NetRouting* routing = nullptr;
    NetMessage* message = nullptr;
    if (TakeNetBlocks(msg.wParam, static_cast<std::uintptr_t>(msg.lParam), &routing, &message))
      FreeNetBlocks(routing, message);
  }
  while (::PeekMessageA(&msg, reinterpret_cast<HWND>(-1), WM_COMMTHREAD_WAIT_TEXT, WM_COMMTHREAD_WAIT_TEXT,
                        PM_REMOVE))
    if (msg.wParam) DiscardIssuedBlock(msg.wParam);
}

// ---- the UI thread's side ----

BOOL StartCommThread(CCommThreadHost* host) {
  if (g_commThread) return TRUE;
  CWinThread* started = AfxBeginThread(RUNTIME_CLASS(CGameCommThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  auto* thread = static_cast<CGameCommThread*>(started);
  if (!thread) return FALSE;
  // The object must outlive its thread, so that the stop can wait on its handle and delete it
  // once the thread ended (a terminated thread's object is kept).
  thread->m_bAutoDelete = FALSE;
  thread->m_host = host;
  thread->m_ready = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  thread->ResumeThread();
  HANDLE waits[2] = {thread->m_ready, thread->m_hThread};
  DWORD woke = thread->m_ready ? ::WaitForMultipleObjects(2, waits, FALSE, kReadyTimeoutMs) : WAIT_FAILED;
  g_commThread = thread;
  if (woke != WAIT_OBJECT_0 || !thread->m_started) {
    StopCommThread();
    return FALSE;
  }
  return TRUE;
}

void StopCommThread() {
  CGameCommThread* thread = g_commThread;
  if (!thread) return;
  g_commThread = nullptr;
  PostOwnCommMessage(thread, WM_COMMTHREAD_QUIT, 0);
  g_stoppedCleanly = WaitForThreadEnd(thread->m_hThread, g_stopTimeoutMs);
  if (!g_stoppedCleanly) {
    // The thread dies wherever it was: in the middle of its dialog, of one of its members, or of
    // a heap call. What it was using is left as it is; freeing it could corrupt the heap or
    // wait forever on a lock that the dead thread held.
    LogPrintf("comm thread did not end within %lu ms: terminated, its object kept",
              static_cast<unsigned long>(g_stopTimeoutMs));
    ::TerminateThread(thread->m_hThread, 0);
    ::WaitForSingleObject(thread->m_hThread, g_stopTimeoutMs);
    return;
  }
  if (thread->m_ready) ::CloseHandle(thread->m_ready);
  thread->m_ready = nullptr;
  delete thread;
}

BOOL CommThreadStoppedCleanly() { return g_stoppedCleanly; }
void SetCommThreadStopTimeoutForTesting(DWORD milliseconds) { g_stopTimeoutMs = milliseconds ? milliseconds : 1000; }

CGameCommThread* GetCommThread() { return g_commThread; }
DWORD GetCommThreadId() { return g_commThread ? g_commThread->m_nThreadID : 0; }
HWND GetCommDialogWindow() { return g_commThread ? g_commThread->Dialog().m_hWnd : nullptr; }

BOOL PostWaitText(DWORD commThreadId, const char* text, int seconds) {
  if (!commThreadId) return FALSE;
  char* copy = nullptr;
  if (text && !(copy = IssueText(text))) return FALSE;
  if (::PostThreadMessageA(commThreadId, WM_COMMTHREAD_WAIT_TEXT, reinterpret_cast<WPARAM>(copy), seconds)) return TRUE;
  if (copy) DiscardIssuedBlock(reinterpret_cast<std::uintptr_t>(copy));
  return FALSE;
}

BOOL PostCommTarget(HWND mainWindow) {
  CGameCommThread* thread = g_commThread;
  return thread && PostOwnCommMessage(thread, WM_COMMTHREAD_SET_TARGET, reinterpret_cast<WPARAM>(mainWindow));
}
