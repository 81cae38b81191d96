// User-interface threads and the application object. Each thread runs its own message loop:
// before a message is dispatched it is offered to PreTranslateMessage (thread messages to the
// thread's own message map, window messages from the target window up to its top-level
// window). There is no idle processing beyond dropping the thread's temporary wrappers
// whenever its queue runs empty.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/classlib/cl_msgmap.h"
#include "platform/classlib/cl_string.h"

class CCommandLineInfo;
class CSingleDocTemplate;
class CWnd;

class CWinThread : public CCmdTarget {
  DECLARE_DYNCREATE(CWinThread)

 public:
  CWinThread() = default;
  // A worker thread running proc(param) instead of a message loop.
  CWinThread(UINT (*proc)(void*), void* param) : m_pfnThreadProc(proc), m_pThreadParams(param) {}
  ~CWinThread() override;

  CWnd* m_pMainWnd = nullptr;
  HANDLE m_hThread = nullptr;
  DWORD m_nThreadID = 0;
  BOOL m_bAutoDelete = TRUE;  // the object deletes itself when its thread ends

  // Starts the thread (suspended when CREATE_SUSPENDED is in flags).
  BOOL CreateThread(DWORD flags = 0, UINT stackSize = 0);
  DWORD ResumeThread() { return ::ResumeThread(m_hThread); }
  BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostThreadMessageA(m_nThreadID, message, wParam, lParam);
  }

  virtual BOOL InitInstance() { return FALSE; }
  virtual int ExitInstance();
  virtual int Run();
  virtual BOOL PreTranslateMessage(MSG* msg);
  // Gets and dispatches one message; FALSE on WM_QUIT (which is posted again for the caller).
  virtual BOOL PumpMessage();

  // The thread's object (the application on the main thread), null on other threads.
  static CWinThread* Current();

 protected:
  friend UINT ThreadEntry(void* param);
  UINT (*m_pfnThreadProc)(void*) = nullptr;
  void* m_pThreadParams = nullptr;
  int m_exitCode = 0;

  DECLARE_MESSAGE_MAP()
};

class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)

 public:
  // The one application object; constructed statically on the main thread.
  explicit CWinApp(const char* appName = nullptr);
  ~CWinApp() override;

  const char* m_pszAppName = nullptr;
  HINSTANCE m_hInstance = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;
  const char* m_lpCmdLine = "";

  // Start-up, the message loop and shut-down of the program; the exit code.
  static int WinMain(HINSTANCE instance, const char* commandLine, int show);

  // The application owns its templates from here on.
  void AddDocTemplate(CSingleDocTemplate* docTemplate);
  // Every word of the process's command line after the program's own name, to info.
  void ParseCommandLine(CCommandLineInfo& info);
  // FileNew: a new document of the first template; FileNothing: nothing. FALSE when there is no
  // main window afterwards, and for the other commands (this library opens no files).
  BOOL ProcessShellCommand(CCommandLineInfo& info);
  virtual void OnFileNew();

  // The system draws its controls in 3-D by itself: kept for start-ups that ask for it.
  BOOL Enable3dControls() { return TRUE; }
  // The title of the program's message boxes: the application's name, else the program file's
  // name without its folder and extension.
  CString GetAppTitle() const;

 protected:
  std::vector<CSingleDocTemplate*> m_docTemplates;
};

CWinApp* AfxGetApp();
// A message box over the thread's active window (else the application's main window), with the
// application's title; the button that ended it.
int AfxMessageBox(const char* text, UINT type = MB_OK);
CWinThread* AfxGetThread();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);

// A user-interface thread of a class made by its run-time class (InitInstance runs on it).
CWinThread* AfxBeginThread(const struct CRuntimeClass* threadClass, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD flags = 0);
// A worker thread.
CWinThread* AfxBeginThread(UINT (*proc)(void*), void* param, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD flags = 0);
// Ends the calling thread's message loop with that exit code once the current message is done
// (C++ objects on the stack are unwound normally); deleteObject FALSE keeps the thread object.
void AfxEndThread(UINT exitCode, BOOL deleteObject = TRUE);

// The calling thread's PreTranslateMessage (the window walk on threads without an object).
BOOL AfxPreTranslateMessage(MSG* msg);
// Drops the calling thread's temporary window, device-context and GDI wrappers.
void AfxDeleteTempObjects();

// Where exceptions caught by the window procedure are reported (default: the debugger
// output). The text names the message.
using WndProcExceptionSink = void (*)(const char* text);
void AfxSetWndProcExceptionSink(WndProcExceptionSink sink);
