#include "platform/classlib/cl_thread.h"

#include <process.h>

#include "platform/classlib/cl_dc.h"
#include "platform/classlib/cl_document.h"
#include "platform/classlib/cl_gdi.h"
#include "platform/classlib/cl_menu.h"
#include "platform/classlib/cl_ole.h"
#include "platform/classlib/detail/cl_message_guard.h"
#include "platform/classlib/detail/cl_thread_state.h"
#include "platform/classlib/cl_wnd.h"

IMPLEMENT_DYNCREATE(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

// The wrappers only borrow their handles: they let go before they are deleted.
void DropTemporaries(ThreadState& state) {
  for (auto& [hwnd, wnd] : state.tempWnds) wnd->m_hWnd = nullptr;
  for (auto& [hdc, dc] : state.tempDCs) dc->m_hDC = dc->m_hAttribDC = nullptr;
  for (auto& [key, object] : state.tempGdi) object->m_hObject = nullptr;
  for (auto& [menu, wrapper] : state.tempMenus) wrapper->m_hMenu = nullptr;
  state.tempWnds.clear();
  state.tempDCs.clear();
  state.tempGdi.clear();
  state.tempMenus.clear();
}

// Each thread's state lives on the heap behind a plain thread-local pointer. A thread-local
// object with a destructor is not safe here: with MinGW's emulated TLS its destructor can run
// after the storage it lives in was freed at the thread's end, writing into freed heap memory.
// Threads that the library starts free their state as they end; the program's others keep it.
thread_local ThreadState* t_threadState = nullptr;

void ReleaseThreadState() {
  if (!t_threadState) return;
  RemoveMessageHooks(*t_threadState);
  DropTemporaries(*t_threadState);
  delete t_threadState;
  t_threadState = nullptr;
}

CWinApp*& TheApp() {
  static CWinApp* app = nullptr;
  return app;
}

HINSTANCE& ResourceModule() {
  static HINSTANCE module = nullptr;
  return module;
}

}  // namespace

ThreadState& CurrentThreadState() {
  if (!t_threadState) t_threadState = new ThreadState;
  return *t_threadState;
}

void AfxDeleteTempObjects() { DropTemporaries(CurrentThreadState()); }

CWinApp* AfxGetApp() { return TheApp(); }
CWinThread* AfxGetThread() { return CurrentThreadState().thread; }
CWinThread* CWinThread::Current() { return CurrentThreadState().thread; }
HINSTANCE AfxGetInstanceHandle() {
  CWinApp* app = TheApp();
  return app && app->m_hInstance ? app->m_hInstance : GetModuleHandleA(nullptr);
}
HINSTANCE AfxGetResourceHandle() { return ResourceModule() ? ResourceModule() : AfxGetInstanceHandle(); }
void AfxSetResourceHandle(HINSTANCE module) { ResourceModule() = module; }

BOOL AfxPreTranslateMessage(MSG* msg) {
  if (CWinThread* thread = CurrentThreadState().thread) return thread->PreTranslateMessage(msg);
  return CWnd::WalkPreTranslateTree(msg);
}

// ---- threads ----

BEGIN_MESSAGE_MAP(CWinThread, CCmdTarget)
END_MESSAGE_MAP()

// The thread's state is not touched here: the application object outlives it.
CWinThread::~CWinThread() {
  if (m_hThread) CloseHandle(m_hThread);
}

UINT ThreadEntry(void* param) {
  auto* thread = static_cast<CWinThread*>(param);
  CurrentThreadState().thread = thread;
  int code = 0;
  if (thread->m_pfnThreadProc) {
    code = static_cast<int>(thread->m_pfnThreadProc(thread->m_pThreadParams));
  } else if (thread->InitInstance()) {
    code = thread->Run();
  } else {
    code = thread->ExitInstance();
  }
  CurrentThreadState().thread = nullptr;
  AfxDeleteTempObjects();
  if (thread->m_bAutoDelete) delete thread;
  ReleaseThreadState();
  return static_cast<UINT>(code);
}

namespace {
unsigned __stdcall RawThreadEntry(void* param) { return ThreadEntry(param); }
}  // namespace

BOOL CWinThread::CreateThread(DWORD flags, UINT stackSize) {
  unsigned id = 0;
  auto handle = _beginthreadex(nullptr, stackSize, &RawThreadEntry, this, flags & CREATE_SUSPENDED, &id);
  if (!handle) return FALSE;
  m_hThread = reinterpret_cast<HANDLE>(handle);
  m_nThreadID = id;
  return TRUE;
}

int CWinThread::ExitInstance() { return m_exitCode; }

BOOL CWinThread::PumpMessage() {
  // The messages are taken and dispatched wide: a typed double-byte character then reaches a
  // wide-character edit box whole. Taken as ANSI it comes as a lead and a trail byte, which
  // dispatching converts one at a time (under Wine a '?' each). ANSI windows get their messages
  // converted as before.
  MSG msg;
  BOOL got = GetMessageW(&msg, nullptr, 0, 0);
  if (got == 0 || got == -1) {
    m_exitCode = got == 0 ? static_cast<int>(msg.wParam) : -1;
    return FALSE;
  }
  if (!PreTranslateMessage(&msg)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  EndPostedMessage(CurrentThreadState());
  return TRUE;
}

int CWinThread::Run() {
  for (;;) {
    MSG peek;
    if (!PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE)) AfxDeleteTempObjects();
    if (!PumpMessage()) break;
  }
  return ExitInstance();
}

BOOL CWinThread::PreTranslateMessage(MSG* msg) {
  if (!msg->hwnd) {
    MsgArgs args{msg->message, msg->wParam, msg->lParam, 0};
    if (const MessageMapEntry* entry = FindEntry(msg->message, 0, 0)) return entry->thunk(this, args) ? TRUE : FALSE;
    return FALSE;
  }
  return CWnd::WalkPreTranslateTree(msg);
}

namespace {

// Starts the thread suspended so that its priority is set before it runs.
CWinThread* StartThread(CWinThread* thread, int priority, UINT stackSize, DWORD flags) {
  if (!thread->CreateThread(flags | CREATE_SUSPENDED, stackSize)) {
    delete thread;
    return nullptr;
  }
  SetThreadPriority(thread->m_hThread, priority);
  if (!(flags & CREATE_SUSPENDED)) thread->ResumeThread();
  return thread;
}

}  // namespace

CWinThread* AfxBeginThread(const CRuntimeClass* threadClass, int priority, UINT stackSize, DWORD flags) {
  CObject* object = threadClass ? threadClass->CreateObject() : nullptr;
  auto* thread = DYNAMIC_DOWNCAST(CWinThread, object);
  if (!thread) {
    delete object;
    return nullptr;
  }
  return StartThread(thread, priority, stackSize, flags);
}

CWinThread* AfxBeginThread(UINT (*proc)(void*), void* param, int priority, UINT stackSize, DWORD flags) {
  auto* thread = new CWinThread(proc, param);
  return StartThread(thread, priority, stackSize, flags);
}

void AfxEndThread(UINT exitCode, BOOL deleteObject) {
  if (CWinThread* thread = CurrentThreadState().thread; thread && !deleteObject) thread->m_bAutoDelete = FALSE;
  PostQuitMessage(static_cast<int>(exitCode));
}

// ---- the application ----

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName) {
  TheApp() = this;
  m_bAutoDelete = FALSE;
  m_nThreadID = GetCurrentThreadId();
  CurrentThreadState().thread = this;
}

CWinApp::~CWinApp() {
  for (CSingleDocTemplate* docTemplate : m_docTemplates) delete docTemplate;
  if (TheApp() == this) TheApp() = nullptr;
  if (CurrentThreadState().thread == this) CurrentThreadState().thread = nullptr;
}

int CWinApp::WinMain(HINSTANCE instance, const char* commandLine, int show) {
  CWinApp* app = TheApp();
  if (!app) return -1;
  app->m_hInstance = instance;
  app->m_lpCmdLine = commandLine ? commandLine : "";
  app->m_nCmdShow = show;
  // The chat pictures and the web control need OLE on this thread; without it they fail on
  // their own, so start-up goes on.
  if (!AfxOleInit()) OutputDebugStringA("OLE could not be initialised\n");
  int code = app->InitInstance() ? app->Run() : app->ExitInstance();
  AfxOleTerm();
  return code;
}

namespace {
CString ProgramTitle() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  CString name(path);
  name = name.Mid(name.ReverseFind('\\') + 1);
  const int dot = name.ReverseFind('.');
  return dot > 0 ? name.Left(dot) : name;
}
}  // namespace

CString CWinApp::GetAppTitle() const {
  return m_pszAppName && *m_pszAppName ? CString(m_pszAppName) : ProgramTitle();
}

int AfxMessageBox(const char* text, UINT type) {
  HWND owner = ::GetActiveWindow();
  CWinApp* app = AfxGetApp();
  if (!owner && app && app->m_pMainWnd) owner = app->m_pMainWnd->m_hWnd;
  const CString title = app ? app->GetAppTitle() : ProgramTitle();
  return ::MessageBoxA(owner, text, title, type);
}
