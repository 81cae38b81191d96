// The comm thread: a second user-interface thread that receives the network library's
// messages and relays them to the main frame, and owns the wait dialog, which keeps painting
// while the UI thread blocks in a connect or a request. The UI thread reaches it only through
// the functions at the end of this header.
#pragma once

#include "framework/win32/comm/comm_dlg.h"
#include "platform/classlib/classlib.h"

// What the comm thread needs of the application (CGameApp). Set before the thread starts, read
// on it.
class CCommThreadHost {
 public:
  virtual ~CCommThreadHost() = default;
  // The chosen skin.ini, empty without a skin.
  virtual CString GetSkinPath() const = 0;
  // A query reply (WM_COPYDATA id 14) as it came (enciphered), whatever sender its wParam names;
  // on the comm thread.
  virtual BOOL OnHallQueryReply(const COPYDATASTRUCT* data) = 0;
};

class CGameCommThread : public CWinThread {
  DECLARE_DYNCREATE(CGameCommThread)

 public:
  CGameCommThread();
  BOOL InitInstance() override;
  int ExitInstance() override;

  CCommDlg& Dialog() { return m_dialog; }
  HWND Target() const { return m_target; }

 protected:
  friend BOOL StartCommThread(CCommThreadHost* host);
  friend void StopCommThread();
  void OnSetTarget(WPARAM wParam, LPARAM lParam);
  void OnQuit(WPARAM wParam, LPARAM lParam);
  void OnNetMessage(WPARAM wParam, LPARAM lParam);
  void OnWaitText(WPARAM wParam, LPARAM lParam);
  // Frees what the messages still queued for this thread carry.
  void DropQueuedMessages();

  CWnd m_hiddenWnd;
  HWND m_target = nullptr;
  CCommDlg m_dialog;
  CCommThreadHost* m_host = nullptr;
  HANDLE m_ready = nullptr;  // set once InitInstance is done, whatever its outcome
  BOOL m_started = FALSE;

  DECLARE_MESSAGE_MAP()
};

// Starts the process's one comm thread and waits until it can take messages; FALSE when it
// could not be started. The thread object is kept until StopCommThread.
BOOL StartCommThread(CCommThreadHost* host);
// Asks the thread to end, waits up to the stop time-out for it, and deletes the thread object
// once it ended; a thread that hangs is terminated and its object kept (the dead thread may have
// been in the middle of using it). Nothing when no thread runs.
void StopCommThread();
// Whether it ended by itself within the time-out on the last stop (the time-out is a seam of
// framework/win32/test_seams.h).
BOOL CommThreadStoppedCleanly();

CGameCommThread* GetCommThread();
DWORD GetCommThreadId();   // 0 while none runs
HWND GetCommDialogWindow();  // the wait dialog, null while none runs

// Posts an issued copy of the text (a null text hides the dialog) to the comm thread of that id;
// seconds > 0 hides it after that long. FALSE when nothing was posted (no thread).
BOOL PostWaitText(DWORD commThreadId, const char* text, int seconds);
// Tells the comm thread the main frame, to which it relays the server's messages from now on.
BOOL PostCommTarget(HWND mainWindow);
