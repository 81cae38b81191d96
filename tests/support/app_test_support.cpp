/*
 * Provides what the application tests run on: captured log lines and shell calls, a temporary hall
 * folder, probe windows, a helper thread and a hall that answers questions with a signature.
 * Several fixtures install a process-wide hook or setting in their constructor and take it out in
 * their destructor, so two of the same kind must not overlap. Work for the helper thread is posted
 * to it and waited for, while other thread messages are kept under a lock for the tests. The
 * signing hall puts its windows on such a helper and sends its answers, enciphered, to the reply
 * window.
 */
#include "tests/support/app_test_support.h"

#include "framework/app/issued_blocks.h"

#include "framework/win32/app/game_app.h"
#include "framework/win32/util/hall_paths.h"
#include "framework/records/hall_payloads.h"
#include "netlib/core/text_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>

namespace {
// The log writer is a plain function without a context argument, so its lines go to globals; the
// lock lets threads other than the test's write them.
std::mutex g_logLock;
std::vector<std::string> g_logLines;

void RecordLogLine(const char*, const char* bytes, size_t length) {
  std::lock_guard<std::mutex> guard(g_logLock);
  // Takes exactly the given length and doesn't rely on a terminator.
  g_logLines.emplace_back(bytes, length);
}

constexpr UINT kRunTask = WM_APP + 77;
// Lives on the stack of Run, which stays blocked until done is set, so both pointers hold while
// the helper uses them.
struct Job {
  const std::function<void()>* task;
  HANDLE done;
};

// Empties the folder first, because RemoveDirectoryA only removes empty ones. A folder that isn't
// there is passed over quietly.
void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      // Following these two entries would recurse into the same folder or climb into its parent.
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

// The old lines go before the writer is installed, so none from an earlier recorder are counted.
CLogRecorder::CLogRecorder() {
  {
    std::lock_guard<std::mutex> guard(g_logLock);
    g_logLines.clear();
  }
  SetLogFileWriter(&RecordLogLine);
}

CLogRecorder::~CLogRecorder() { SetLogFileWriter(nullptr); }

// Returns a copy made under the lock, so the caller can go through it while logging continues.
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
  // There is a current test only while one is running, so this object must be made inside a test
  // or its fixture.
  std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  for (char& c : test)
    if (c == '/') c = '_';  // parameterised tests
  // The process id and the test name keep runs at the same time out of each other's folders.
  m_root = std::string(temp) + "trud_app_" + std::to_string(::GetCurrentProcessId()) + "_" + test;
  RemoveTree(m_root);
  // Parents come before children, since CreateDirectoryA makes one level at a time; the empty
  // entry is the root itself.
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
    // The result counts only if the handler sets handled; otherwise it is dropped and CWnd deals
    // with the message.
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
  // The wait releases the mutex so the thread can store its id. On return the queue exists too, so
  // messages can be posted to it at once.
  ready.wait(hold, [&] { return m_threadId != 0; });
}

CHelperThread::~CHelperThread() {
  ::PostThreadMessageA(m_threadId, WM_QUIT, 0, 0);
  // WM_QUIT makes GetMessageA return 0, which ends Loop and lets the join finish.
  m_thread.join();
}

// Must not be called on the helper thread itself: it would wait for a task that only its own loop
// can run.
void CHelperThread::Run(const std::function<void()>& task) {
  HANDLE done = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  Job job = {&task, done};
  ::PostThreadMessageA(m_threadId, kRunTask, reinterpret_cast<WPARAM>(&job), 0);
  ::WaitForSingleObject(done, INFINITE);
  ::CloseHandle(done);
}

void CHelperThread::Loop() {
  MSG message;
  // Stops on 0, for WM_QUIT, and also on -1, for an error.
  while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (!message.hwnd && message.message == kRunTask) {
      auto* job = reinterpret_cast<Job*>(message.wParam);
      (*job->task)();
      ::SetEvent(job->done);
      continue;
    }
    // Messages posted to a thread carry no window. They are kept here, since DispatchMessageA
    // would have no window procedure to give them to.
    if (!message.hwnd) {
      ThreadMessage kept = {message.message, "", message.wParam != 0, message.lParam};
      if (message.message == WM_COMMTHREAD_WAIT_TEXT && message.wParam) {
        // The application issues its wait texts through the registry; this helper takes them as
        // the comm thread does.
        if (auto* text = static_cast<char*>(TakeIssuedBlock(message.wParam))) {
          kept.text = text;
          FreeTakenBlock(text);
        }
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
  // Counts everything kept since the thread started, as messages are never removed. Returns false
  // if the time runs out first.
  return m_changed.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return m_messages.size() >= count; });
}

std::vector<CHelperThread::ThreadMessage> CHelperThread::Messages() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_messages;
}

LRESULT SendHallCopyData(HWND to, HWND from, ULONG_PTR id, const void* payload, size_t length) {
  CGameApp* app = GameApp();
  std::vector<BYTE> sent = EncipherHallData(payload, length, app->GetSharedSettings().hallKey);
  COPYDATASTRUCT data = {id, static_cast<DWORD>(sent.size()), sent.data()};
  // Sending blocks until the receiver has finished, so the local buffer stays valid for the whole
  // call.
  return ::SendMessageA(to, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&data));
}

CSigningHall::CSigningHall(CTestApp& app, const char* signature) : m_app(app), m_signature(signature) {
  SetHallQueryTimeoutForTesting(2000);
  // A window's messages run on the thread that created it, so both windows are made on the helper;
  // it can answer while the test thread waits.
  m_helper.Run([this] {
    m_reply = std::make_unique<CProbeWindow>([this](UINT message, WPARAM, LPARAM lParam, bool& handled) {
      if (message != WM_COPYDATA) return LRESULT(0);
      m_app.OnHallQueryReply(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
      handled = true;
      return LRESULT(TRUE);
    });
    m_reply->CreateMessageOnly();
    m_hall = std::make_unique<CProbeWindow>([this](UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
      if (message != kWmHallQuery) return LRESULT(0);
      ++m_questions;
      if (m_onQuestion) m_onQuestion();
      HallQueryReply answer{};
      answer.userId = m_app.GetUserId();
      // The question's lParam comes back as the token, which ties the answer to its question.
      answer.token = static_cast<std::uint32_t>(lParam);
      std::snprintf(answer.answer, sizeof answer.answer, "%s", m_signature.c_str());
      // wParam names the window to answer. If that is m_reply, it belongs to this same thread, so
      // its handler runs before the question itself returns.
      SendHallCopyData(reinterpret_cast<HWND>(wParam), m_hall->m_hWnd, CDS_QUERY_REPLY, &answer, sizeof answer);
      handled = true;
      return LRESULT(0);
    });
    m_hall->CreateMessageOnly();
  });
  // Run has returned, so both windows exist before the application learns their handles.
  m_app.replyWindow = m_reply->m_hWnd;
  m_app.HandOver().hallWindow = static_cast<int>(reinterpret_cast<INT_PTR>(m_hall->m_hWnd));
}

CSigningHall::~CSigningHall() {
  // The application lets go of the handles before the windows are destroyed.
  m_app.replyWindow = nullptr;
  m_app.HandOver().hallWindow = 0;
  // DestroyWindow works only on the thread that created the window, so the helper has to do it.
  m_helper.Run([this] {
    m_reply.reset();
    m_hall.reset();
  });
  SetHallQueryTimeoutForTesting(0);
}

namespace {
std::mutex g_shellLock;
std::vector<CShellRecorder::Call> g_shellCalls;
// ShellExecute reports success by a value above 32, so 42 reads as a success until a test sets
// something else.
INT_PTR g_shellResult = 42;
HINSTANCE WINAPI RecordShell(HWND, LPCSTR verb, LPCSTR file, LPCSTR params, LPCSTR, INT) {
  std::lock_guard<std::mutex> guard(g_shellLock);
  // Null strings are kept as empty ones, because std::string can't be built from a null pointer.
  g_shellCalls.push_back({verb ? verb : "", file ? file : "", params ? params : ""});
  return reinterpret_cast<HINSTANCE>(g_shellResult);
}
}  // namespace

CShellRecorder::CShellRecorder() {
  {
    std::lock_guard<std::mutex> guard(g_shellLock);
    g_shellCalls.clear();
    g_shellResult = 42;
  }
  SetShellRunnerForTesting(&RecordShell);
}

CShellRecorder::~CShellRecorder() { SetShellRunnerForTesting(nullptr); }

std::vector<CShellRecorder::Call> CShellRecorder::Calls() {
  std::lock_guard<std::mutex> guard(g_shellLock);
  return g_shellCalls;
}

void CShellRecorder::SetResult(INT_PTR result) {
  std::lock_guard<std::mutex> guard(g_shellLock);
  g_shellResult = result;
}

void WriteTestBitmap(const std::string& path, int width, int height, COLORREF colour, COLORREF corner) {
  // Bitmap rows are padded to a multiple of four bytes: a width of 7 needs 21 bytes and takes 24,
  // a width of 5 needs 15 and takes 16.
  const int rowBytes = (width * 3 + 3) & ~3;
  std::vector<unsigned char> pixels;
  for (int row = height - 1; row >= 0; --row) {  // bottom-up
    for (int x = 0; x < width; ++x) {
      // Halves round down: at 7 by 5 the corner colour covers 3 by 2 pixels, and a picture one
      // pixel wide or high has none.
      const COLORREF c = x < width / 2 && row < height / 2 ? corner : colour;
      // A 24-bit bitmap stores blue first, then green, then red.
      pixels.push_back(GetBValue(c));
      pixels.push_back(GetGValue(c));
      pixels.push_back(GetRValue(c));
    }
    pixels.resize(pixels.size() + static_cast<size_t>(rowBytes - width * 3), 0);
  }
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  file.bfType = 0x4D42;
  // The pixels follow straight after the two headers, 14 and 40 bytes, so at offset 54.
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  info.biSize = sizeof info;
  info.biWidth = width;
  // A positive height means that rows are stored from the bottom up, which matches the loop above.
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biSizeImage = static_cast<DWORD>(pixels.size());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info), sizeof info);
  out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
}
