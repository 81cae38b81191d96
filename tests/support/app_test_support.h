// What the tests of the application class share: a test application with the hooks that the
// frame and the comm thread fill in later, the hall's folders for one test, a log recorder,
// message-only windows and a helper thread that owns windows and takes thread messages.
#pragma once

#include "framework/win32/app/game_app.h"
#include "framework/win32/test_seams.h"
#include "tests/support/message_pump.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CTestApp : public CGameApp {
 public:
  CTestApp() : CGameApp("trud", 21310, 3, 2) {}
  HWND chatPane = nullptr;
  HWND replyWindow = nullptr;
  std::vector<BYTE> tableInfo;

  void* GetTableInfoBuffer() override { return tableInfo.empty() ? nullptr : tableInfo.data(); }
  int GetTableInfoBufferSize() override { return static_cast<int>(tableInfo.size()); }

 protected:
  HWND GetChatPaneWindow() override { return chatPane; }
  HWND GetHallReplyWindow() override { return replyWindow; }
};

// The log's lines while the object lives.
class CLogRecorder {
 public:
  CLogRecorder();
  ~CLogRecorder();
  std::vector<std::string> Lines();
  bool Contains(const std::string& part);
};

// The hall's shared ini in a folder of this test's own, naming a hall program in its "hall"
// folder, with the portrait folder made.
class CHallFolder {
 public:
  CHallFolder();
  ~CHallFolder();
  const std::string& Root() const { return m_root; }
  std::string HallDir() const { return m_root + "\\hall\\"; }

 private:
  std::string m_root;
};

// A message-only window whose messages go to a function first (handled = true keeps them).
class CProbeWindow : public CWnd {
 public:
  using Handler = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam, bool& handled)>;
  explicit CProbeWindow(Handler handler = nullptr) : m_handler(std::move(handler)) {}
  ~CProbeWindow() override { DestroyWindow(); }
  BOOL CreateMessageOnly() { return CreateEx(0, nullptr, "probe", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr); }
  void SetHandler(Handler handler) { m_handler = std::move(handler); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  Handler m_handler;
};

// A thread with a message loop: runs tasks (which may own windows) and keeps the thread
// messages it is posted, the way the comm thread takes its wait texts (heap text, seconds).
class CHelperThread {
 public:
  struct ThreadMessage {
    UINT message;
    std::string text;  // the wait text of WM_COMMTHREAD_WAIT_TEXT, freed here
    bool hadText;
    LPARAM lParam;
  };
  CHelperThread();
  ~CHelperThread();
  DWORD ThreadId() const { return m_threadId; }
  // Runs the task on the thread and waits for it.
  void Run(const std::function<void()>& task);
  bool WaitForMessages(size_t count, DWORD timeoutMs);
  std::vector<ThreadMessage> Messages();

 private:
  void Loop();

  std::thread m_thread;
  DWORD m_threadId = 0;
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<ThreadMessage> m_messages;
};

// Sends a WM_COPYDATA with the payload enciphered under the hall key, as the hall does.
LRESULT SendHallCopyData(HWND to, HWND from, ULONG_PTR id, const void* payload, size_t length);

// The hall's signature of signed links: a hall window on a thread of its own that answers every
// question at once with the signature, and the reply window that the application waits on
// (the comm thread's, in the program). Installed on the application while the object lives.
class CSigningHall {
 public:
  CSigningHall(CTestApp& app, const char* signature);
  ~CSigningHall();
  int Questions() const { return m_questions; }
  HWND Window() const { return m_hall->m_hWnd; }
  void ResetQuestions() { m_questions = 0; }
  // Runs on the hall's thread as each question comes, before the answer; set it before asking.
  void SetQuestionHook(std::function<void()> hook) { m_onQuestion = std::move(hook); }

 private:
  CTestApp& m_app;
  std::string m_signature;
  std::function<void()> m_onQuestion;
  CHelperThread m_helper;
  std::unique_ptr<CProbeWindow> m_reply, m_hall;
  std::atomic<int> m_questions{0};
};

// What the application hands the shell to open (the browser seam) while the object lives;
// every call answers `result`.
class CShellRecorder {
 public:
  struct Call {
    std::string verb, file, params;
  };
  CShellRecorder();
  ~CShellRecorder();
  std::vector<Call> Calls();
  void SetResult(INT_PTR result);
};

// A 24-bit BMP of width x height pixels in one colour, its top-left quarter in another.
void WriteTestBitmap(const std::string& path, int width, int height, COLORREF colour, COLORREF corner);
