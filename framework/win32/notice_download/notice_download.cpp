/*
 * Downloads a notice page on a worker thread and passes the result back through a shared,
 * reference-counted job. Start fills the job and launches NoticeThreadProc, which runs the
 * download, sets the job's flags, posts its address to the frame and gives up its share. The
 * frame's side checks that address with Find and collects the text with TakeNoticeText. The list
 * keeps its own share of each job until it is destroyed, so pointers in it stay valid until then.
 */
#include "framework/win32/notice_download/notice_download.h"

#include "framework/util/http_prefix.h"
#include "framework/win32/test_seams.h"
#include "netlib/core/text_log.h"
#include "platform/classlib/cl_internet.h"

#include <cstring>
#include <memory>

namespace {

constexpr DWORD kDefaultTimeoutMs = 20000;
volatile LONG g_connectTimeoutMs = kDefaultTimeoutMs;
volatile LONG g_receiveTimeoutMs = kDefaultTimeoutMs;
volatile LONG g_liveJobs = 0;

constexpr char kNoticeMark[] = "<notify>";
// Without the closing NUL: sizeof is 9, the mark 8 characters.
constexpr size_t kMarkLength = sizeof kNoticeMark - 1;
constexpr UINT kBlockSize = 1023;

// The braces zero the job, so done and finished start out unset.
NotifyJob* NewJob() {
  auto* job = new NotifyJob{};
  InterlockedIncrement(&g_liveJobs);
  return job;
}

// The last of the two holders frees the job.
void Release(NotifyJob* job) {
  // The decrement returns the new count, so exactly one holder sees 0 and deletes.
  if (InterlockedDecrement(&job->holders) == 0) {
    delete job;
    InterlockedDecrement(&g_liveJobs);
  }
}

// strncpy leaves no NUL when the text fills the buffer, hence the last line: a 70-character server
// keeps its first 63. Null becomes an empty text.
void CopyText(char* out, size_t size, const char* text) {
  std::strncpy(out, text ? text : "", size - 1);
  out[size - 1] = '\0';
}

// The block has no NUL, so the length is checked before the compare.
bool BeginsWithMark(const char* bytes, size_t n) {
  return n >= kMarkLength && _strnicmp(bytes, kNoticeMark, kMarkLength) == 0;
}

// The page into the file: FALSE when it does not begin with the mark or anything fails.
BOOL DownloadTo(CInternetFile& page, HANDLE file) {
  char block[kBlockSize];
  // The first bytes decide; a short first read is topped up until the mark can be judged.
  size_t have = 0;
  while (have < kMarkLength) {
    const UINT n = page.Read(block + have, kBlockSize - static_cast<UINT>(have));
    if (n == 0) break;
    have += n;
  }
  if (!BeginsWithMark(block, have)) return FALSE;
  for (;;) {
    DWORD written = 0;
    if (!::WriteFile(file, block, static_cast<DWORD>(have), &written, nullptr) || written != have) return FALSE;
    have = page.Read(block, kBlockSize);
    // The file is opened without being emptied, so an older, longer text would show through: 300
    // new bytes over 900 would leave 600 old ones. The cut must succeed for the download to count.
    if (have == 0) return ::SetEndOfFile(file);
  }
}

void RunDownload(NotifyJob* job) {
  std::string address = JoinWebAddress(job->server, job->path);
  EnsureHttpPrefix(address);
  CInternetSession session(nullptr, 1, INTERNET_OPEN_TYPE_PRECONFIG);
  session.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, static_cast<DWORD>(g_connectTimeoutMs));
  session.SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, static_cast<DWORD>(g_receiveTimeoutMs));
  // Declared after the session, so the page is closed before it.
  std::unique_ptr<CInternetFile> page;
  try {
    page.reset(session.OpenURL(address.c_str(), 1, INTERNET_FLAG_TRANSFER_ASCII));
  } catch (const CInternetException& e) {
    LogPrintf("notice %s: %lu", address.c_str(), static_cast<unsigned long>(e.m_dwError));
    return;
  }
  // Opened only once the address has answered, so a failed connection leaves the disk untouched.
  HANDLE file = ::CreateFileA(job->localFile, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    LogPrintf("notice file %s: %lu", job->localFile, static_cast<unsigned long>(GetLastError()));
    return;
  }
  BOOL complete = FALSE;
  try {
    complete = DownloadTo(*page, file);
  } catch (const CInternetException& e) {
    LogPrintf("notice %s: %lu while reading", address.c_str(), static_cast<unsigned long>(e.m_dwError));
  }
  ::CloseHandle(file);
  // Set after the file is closed, since an open handle without delete sharing would make
  // TakeNoticeText's deletion fail.
  if (complete) InterlockedExchange(&job->done, 1);
}

}  // namespace

// A 0 restores the default of 20000 ms.
void SetNoticeDownloadTimeoutsForTesting(DWORD connectMs, DWORD receiveMs) {
  InterlockedExchange(&g_connectTimeoutMs, static_cast<LONG>(connectMs ? connectMs : kDefaultTimeoutMs));
  InterlockedExchange(&g_receiveTimeoutMs, static_cast<LONG>(receiveMs ? receiveMs : kDefaultTimeoutMs));
}

DWORD WINAPI NoticeThreadProc(void* parameter) {
  auto* job = static_cast<NotifyJob*>(parameter);
  // An exception must not leave a thread procedure; caught here, it also lets the job still be
  // finished and released.
  try {
    RunDownload(job);
  } catch (...) {
    LogPrintf("notice download of %s failed", job->path);
  }
  // Finished before the frame hears of it: the frame takes only a job its thread has let go.
  const HWND frame = job->frame;
  InterlockedExchange(&job->finished, 1);
  // Posted before the release, while the thread's share keeps the address from being reused.
  if (::IsWindow(frame)) ::PostMessageA(frame, WM_NOTICE_DOWNLOADED, reinterpret_cast<WPARAM>(job), 0);
  Release(job);
  return 0;
}

CNoticeDownloads::~CNoticeDownloads() {
  for (NotifyJob* job : m_jobs) Release(job);
}

// Checking the last job is enough, because Start refuses a new one until it has finished.
BOOL CNoticeDownloads::IsRunning() const { return m_last && !m_last->finished; }

BOOL CNoticeDownloads::Start(HWND frame, const char* server, const char* path, const char* localFile) {
  if (IsRunning()) {
    LogPrintf("notice poll skipped: the last download still runs");
    return FALSE;
  }
  NotifyJob* job = NewJob();
  job->frame = frame;
  CopyText(job->server, sizeof job->server, server);
  CopyText(job->path, sizeof job->path, path);
  CopyText(job->localFile, sizeof job->localFile, localFile);
  // Both shares are counted before the thread exists, as it may finish and release at once.
  job->holders = 2;
  HANDLE thread = ::CreateThread(nullptr, 0, &NoticeThreadProc, job, 0, nullptr);
  if (!thread) {
    LogPrintf("notice download: no thread (%lu)", static_cast<unsigned long>(GetLastError()));
    // Deleted directly: with no thread to give up the second share, Release would only bring the
    // count to 1.
    delete job;
    InterlockedDecrement(&g_liveJobs);
    return FALSE;
  }
  ::CloseHandle(thread);
  m_jobs.push_back(job);
  m_last = job;
  return TRUE;
}

// The word is only compared, never followed, until it matches a job in the list.
NotifyJob* CNoticeDownloads::Find(WPARAM word) const {
  for (NotifyJob* job : m_jobs)
    if (reinterpret_cast<WPARAM>(job) == word) return job->finished ? job : nullptr;
  return nullptr;
}

BOOL CNoticeDownloads::TakeNoticeText(NotifyJob* job, std::string& text) {
  if (!job || !job->done) return FALSE;
  HANDLE file = ::CreateFileA(job->localFile, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  text.clear();
  char block[4096];
  DWORD n = 0;
  while (::ReadFile(file, block, sizeof block, &n, nullptr) && n > 0) text.append(block, n);
  ::CloseHandle(file);
  ::DeleteFileA(job->localFile);
  const size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return TRUE;
}

long CNoticeDownloads::GetLiveJobCount() { return g_liveJobs; }
