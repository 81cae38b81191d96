#include "tests/support/net_receiver.h"

#include "netlib/win32/connection/net_connection.h"
#include "netlib/core/net_message_blocks.h"

#include <chrono>

CNetReceiver::CNetReceiver() {
  std::mutex started;
  std::condition_variable ready;
  std::unique_lock<std::mutex> hold(started);
  m_thread = std::thread([&] {
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists from here on
    {
      std::lock_guard<std::mutex> guard(started);
      m_threadId = GetCurrentThreadId();
    }
    ready.notify_one();
    Run();
  });
  ready.wait(hold, [&] { return m_threadId != 0; });
}

CNetReceiver::~CNetReceiver() {
  PostThreadMessageA(m_threadId, WM_QUIT, 0, 0);
  m_thread.join();
}

void CNetReceiver::Run() {
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (message.message != WM_NET_MESSAGE) continue;
    NetRouting* routing = nullptr;
    NetMessage* net = nullptr;
    std::lock_guard<std::mutex> guard(m_lock);
    if (!TakeNetBlocks(message.wParam, static_cast<std::uintptr_t>(message.lParam), &routing, &net)) {
      ++m_rejected;
    } else {
      ReceivedMessage copy = {net->header.code, routing->requestId, routing->connectionId, GetCurrentThreadId(), {}};
      if (net->dataLength > 0) copy.data.assign(net->data, net->data + net->dataLength);
      m_messages.push_back(std::move(copy));
      FreeNetBlocks(routing, net);
    }
    m_changed.notify_all();
  }
}

bool CNetReceiver::WaitFor(DWORD code, size_t count, DWORD timeoutMs) {
  std::unique_lock<std::mutex> hold(m_lock);
  return m_changed.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] {
    size_t n = 0;
    for (const auto& m : m_messages) n += m.code == code;
    return n >= count;
  });
}

std::vector<ReceivedMessage> CNetReceiver::Messages() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_messages;
}

size_t CNetReceiver::Count(DWORD code) {
  std::lock_guard<std::mutex> guard(m_lock);
  size_t n = 0;
  for (const auto& m : m_messages) n += m.code == code;
  return n;
}

size_t CNetReceiver::Rejected() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_rejected;
}

void CNetReceiver::Clear() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_messages.clear();
}
