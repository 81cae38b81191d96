// The thread a connection names for its WM_NET_MESSAGE posts: it takes each posted pair the
// way the client's comm thread does, keeps a copy for the test and frees the blocks.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

struct ReceivedMessage {
  DWORD code;
  DWORD requestId;
  DWORD connectionId;
  DWORD receiverThread;  // the thread that took it
  std::vector<BYTE> data;
};

class CNetReceiver {
 public:
  CNetReceiver();
  ~CNetReceiver();
  DWORD ThreadId() const { return m_threadId; }
  // Waits until `count` messages with the code have come; false after timeoutMs.
  bool WaitFor(DWORD code, size_t count, DWORD timeoutMs);
  std::vector<ReceivedMessage> Messages();
  size_t Count(DWORD code);
  size_t Rejected();  // posts whose blocks were not a live pair of this process
  void Clear();

 private:
  void Run();

  std::thread m_thread;
  DWORD m_threadId = 0;
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<ReceivedMessage> m_messages;
  size_t m_rejected = 0;
};
