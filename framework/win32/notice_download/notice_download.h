// The room's notices: a download of the notice text from the room's notice server into a file
// of the temp folder, on a thread of its own, reported to the frame by WM_NOTICE_DOWNLOADED.
// The frame's notice downloads go through one CNoticeDownloads: one download at a time (a poll
// while one runs is skipped), and a job lives until both the frame and its thread are done
// with it, so a thread that outlasts the frame never touches freed memory.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// To the frame, from the download thread: wParam the NotifyJob, lParam 0.
constexpr UINT WM_NOTICE_DOWNLOADED = 0x8617;

// One download, shared by the frame and its thread.
struct NotifyJob {
  HWND frame;
  volatile LONG done;  // set by the thread when the file was written completely
  char server[64];     // the notice server's base address
  char path[260];      // the address's path ("/notify/game/%d.txt")
  char localFile[260];
  volatile LONG finished;  // set by the thread as it lets go of the job
  volatile LONG holders;   // the frame and the thread while it runs
};

// The download of one job (the thread's procedure): the page at the server, '/' and the path
// (JoinWebAddress; with "http://" in front when it has none) is written to the local file when
// it begins with "<notify>" (in any case); done is set once the whole page is in the file. Any
// error ends the download without done. The frame is told at the end while it is a window.
DWORD WINAPI NoticeThreadProc(void* job);

class CNoticeDownloads {
 public:
  CNoticeDownloads() = default;
  // Jobs whose thread still runs are left to it.
  ~CNoticeDownloads();
  CNoticeDownloads(const CNoticeDownloads&) = delete;
  CNoticeDownloads& operator=(const CNoticeDownloads&) = delete;

  // A new job for the frame, kept until this object goes, and its thread; FALSE (with a log
  // line) while the last download still runs, or when no thread could be started.
  BOOL Start(HWND frame, const char* server, const char* path, const char* localFile);
  // The job behind a WM_NOTICE_DOWNLOADED word: one of this object's whose thread is done with
  // it; null for anything else.
  NotifyJob* Find(WPARAM word) const;
  BOOL IsRunning() const;
  size_t GetJobCount() const { return m_jobs.size(); }

  // The text of a finished job's file up to its first NUL; the file is deleted. FALSE (file
  // untouched) for a job that is not done.
  static BOOL TakeNoticeText(NotifyJob* job, std::string& text);
  // Jobs alive in the process: those of every CNoticeDownloads, and those left to their thread.
  static long GetLiveJobCount();

 private:
  std::vector<NotifyJob*> m_jobs;
  NotifyJob* m_last = nullptr;
};
