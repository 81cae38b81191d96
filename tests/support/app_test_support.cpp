#include "tests/support/app_test_support.h"

#include "framework/hall_paths.h"
#include "framework/hall_payloads.h"
#include "netlib/text_log.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {
std::mutex g_logLock;
std::vector<std::string> g_logLines;

void RecordLogLine(const char*, const char* bytes, size_t length) {
  std::lock_guard<std::mutex> guard(g_logLock);
  g_logLines.emplace_back(bytes, length);
}

constexpr UINT kRunTask = WM_APP + 77;
struct Job {
  const std::function<void()>* task;
  HANDLE done;
};

void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      const std::string path = folder + "\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path);
      else ::DeleteFileA(path.c_str());
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
  }
  ::RemoveDirectoryA(folder.c_str());
}
}  // namespace

CLogRecorder::CLogRecorder() {
  {
    std::lock_guard<std::mutex> guard(g_logLock);
    g_logLines.clear();
  }
  SetLogFileWriter(&RecordLogLine);
}

CLogRecorder::~CLogRecorder() { SetLogFileWriter(nullptr); }

std::vector<std::string> CLogRecorder::Lines() {
  std::lock_guard<std::mutex> guard(g_logLock);
  return g_logLines;
}

bool CLogRecorder::Contains(const std::string& part) {
  for (const std::string& line : Lines())
    if (line.find(part) != std::string::npos) return true;
  return false;
}

CHallFolder::CHallFolder() {
  char temp[MAX_PATH] = {};
  ::GetTempPathA(MAX_PATH, temp);
  std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  for (char& c : test)
    if (c == '/') c = '_';  // parameterised tests
  m_root = std::string(temp) + "trud_app_" + std::to_string(::GetCurrentProcessId()) + "_" + test;
  RemoveTree(m_root);
  for (const char* sub : {"", "\\hall", "\\hall\\Share", "\\hall\\Share\\Image", "\\hall\\Share\\Image\\portrait"})
    ::CreateDirectoryA((m_root + sub).c_str(), nullptr);
  ::WritePrivateProfileStringA("SYSTEM", "ExePath", (HallDir() + "Hall.exe").c_str(), (m_root + "\\fenq.ini").c_str());
  SetHallIniFolderForTesting(m_root.c_str());
}

CHallFolder::~CHallFolder() {
  SetHallIniFolderForTesting(nullptr);
  RemoveTree(m_root);
}

LRESULT CProbeWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_handler) {
    bool handled = false;
    LRESULT result = m_handler(message, wParam, lParam, handled);
    if (handled) return result;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

CHelperThread::CHelperThread() {
  std::mutex started;
  std::condition_variable ready;
  std::unique_lock<std::mutex> hold(started);
  m_thread = std::thread([&] {
    MSG message;
    ::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists from here on
    {
      std::lock_guard<std::mutex> guard(started);
      m_threadId = ::GetCurrentThreadId();
    }
    ready.notify_one();
    Loop();
  });
  ready.wait(hold, [&] { return m_threadId != 0; });
}

CHelperThread::~CHelperThread() {
  ::PostThreadMessageA(m_threadId, WM_QUIT, 0, 0);
  m_thread.join();
}

void CHelperThread::Run(const std::function<void()>& task) {
  HANDLE done = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  Job job = {&task, done};
  ::PostThreadMessageA(m_threadId, kRunTask, reinterpret_cast<WPARAM>(&job), 0);
  ::WaitForSingleObject(done, INFINITE);
  ::CloseHandle(done);
}

void CHelperThread::Loop() {
  MSG message;
  while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (!message.hwnd && message.message == kRunTask) {
      auto* job = reinterpret_cast<Job*>(message.wParam);
      (*job->task)();
      ::SetEvent(job->done);
      continue;
    }
    if (!message.hwnd) {
      ThreadMessage kept = {message.message, "", message.wParam != 0, message.lParam};
      if (message.message == WM_COMMTHREAD_WAIT_TEXT && message.wParam) {
        char* text = reinterpret_cast<char*>(message.wParam);
        kept.text = text;
        delete[] text;
      }
      std::lock_guard<std::mutex> guard(m_lock);
      m_messages.push_back(kept);
      m_changed.notify_all();
      continue;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
}

bool CHelperThread::WaitForMessages(size_t count, DWORD timeoutMs) {
  std::unique_lock<std::mutex> hold(m_lock);
  return m_changed.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return m_messages.size() >= count; });
}

std::vector<CHelperThread::ThreadMessage> CHelperThread::Messages() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_messages;
}

LRESULT SendHallCopyData(HWND to, HWND from, ULONG_PTR id, const void* payload, size_t length) {
  CGameApp* app = DYNAMIC_DOWNCAST(CGameApp, AfxGetApp());
  std::vector<BYTE> sent = EncipherHallData(payload, length, app->GetSharedSettings().hallKey);
  COPYDATASTRUCT data = {id, static_cast<DWORD>(sent.size()), sent.data()};
  return ::SendMessageA(to, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&data));
}
