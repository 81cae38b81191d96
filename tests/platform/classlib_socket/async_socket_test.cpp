// CAsyncSocket under Wine: two ends in this one thread, talking over 127.0.0.1.
#include "platform/classlib/cl_async_socket.h"

#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/message_pump.h"

namespace {

using testing::ElementsAre;

// Notes every notification it gets, in order, as "name:error".
class RecordingSocket : public CAsyncSocket {
 public:
  std::vector<std::string> events;
  std::string received;
  std::unique_ptr<RecordingSocket> accepted;

  bool Saw(const std::string& event) const {
    for (const auto& e : events) {
      if (e == event) return true;
    }
    return false;
  }

 protected:
  void Note(const char* name, int error) { events.push_back(std::string(name) + ":" + std::to_string(error)); }
  void OnConnect(int error) override { Note("connect", error); }
  void OnSend(int error) override { Note("send", error); }
  void OnClose(int error) override { Note("close", error); }
  // The event is noted before the read, so it shows even when Receive fails. One call takes at
  // most 256 bytes and appends them, so text that arrives in pieces still adds up in received; a
  // result of 0 or less adds nothing.
  void OnReceive(int error) override {
    Note("receive", error);
    char buffer[256];
    int n = Receive(buffer, sizeof buffer);
    if (n > 0) received.append(buffer, n);
  }
  // Each accept event replaces the socket held from an earlier one. When Accept fails the pointer
  // goes back to null, and ConnectPair then times out on it instead of using an unconnected
  // socket.
  void OnAccept(int error) override {
    Note("accept", error);
    accepted = std::make_unique<RecordingSocket>();
    if (!Accept(*accepted)) accepted.reset();
  }
};

UINT LocalPort(CAsyncSocket& socket) {
  SOCKADDR_IN address = {};
  int length = sizeof address;
  EXPECT_TRUE(socket.GetSockName(reinterpret_cast<SOCKADDR*>(&address), &length));
  return ntohs(address.sin_port);
}

class AsyncSocket : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AfxSocketInit());
    // Port 0 lets the system pick a free port; LocalPort then reads back which one it was, for the
    // clients to connect to.
    ASSERT_TRUE(m_listener.Create(0, SOCK_STREAM, CAsyncSocket::kAllEvents, "127.0.0.1"));
    ASSERT_TRUE(m_listener.Listen());
    m_port = LocalPort(m_listener);
  }

  // Connects m_client to the listener and waits until both ends can write.
  void ConnectPair() {
    ASSERT_TRUE(m_client.Create());
    // A false return with WSAEWOULDBLOCK means the connection is under way, not refused; its
    // outcome comes as a connect event once messages are pumped.
    EXPECT_FALSE(m_client.Connect("127.0.0.1", m_port));
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
    ASSERT_TRUE(PumpUntil([&] {
      return m_client.Saw("send:0") && m_listener.accepted && m_listener.accepted->Saw("send:0");
    }, 5000));
  }

  RecordingSocket m_listener;
  RecordingSocket m_client;
  UINT m_port = 0;
};

TEST_F(AsyncSocket, NotifiesConnectThenSendThenReceiveThenClose) {
  ConnectPair();
  RecordingSocket& server = *m_listener.accepted;
  ASSERT_EQ(server.Send("hello", 5), 5);
  ASSERT_TRUE(PumpUntil([&] { return m_client.received == "hello"; }, 5000));
  // The server closes only after "hello" has been read, so the client's receive comes before its
  // close in the exact order checked below.
  server.Close();
  ASSERT_TRUE(PumpUntil([&] { return m_client.Saw("close:0"); }, 5000));
  EXPECT_THAT(m_client.events, ElementsAre("connect:0", "send:0", "receive:0", "close:0"));
  EXPECT_THAT(m_listener.events, ElementsAre("accept:0"));
}

TEST_F(AsyncSocket, ARefusedConnectionReportsItsError) {
  const UINT port = m_port;
  m_listener.Close(); // nothing listens there now
  ASSERT_TRUE(m_client.Create());
  m_client.Connect("127.0.0.1", port);
  ASSERT_TRUE(PumpUntil([&] { return !m_client.events.empty(); }, 5000));
  // With WSAECONNREFUSED being 10061, the first event reads "connect:10061".
  EXPECT_EQ(m_client.events.front(), "connect:" + std::to_string(WSAECONNREFUSED));
}

TEST_F(AsyncSocket, AHostThatDoesNotResolveFailsAtOnce) {
  ASSERT_TRUE(m_client.Create());
  EXPECT_FALSE(m_client.Connect("no-such-host.invalid", 80));
  EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEINVAL);
}

TEST_F(AsyncSocket, AReadEventForBytesAlreadyTakenIsNotPassedOn) {
  ConnectPair();
  ASSERT_EQ(m_listener.accepted->Send("ab", 2), 2);
  // Take the bytes before the read event is dispatched: the event then carries no news.
  DWORD waiting = 0;
  // Up to 200 waits of 10 ms, about two seconds. Sleep dispatches no messages, so the read event
  // stays queued, and FIONREAD counts the bytes without taking them. Pumping here would let
  // OnReceive read them first.
  for (int i = 0; i < 200 && waiting != 2; ++i) {
    Sleep(10);
    ASSERT_TRUE(m_client.IOCtl(FIONREAD, &waiting));
  }
  ASSERT_EQ(waiting, 2u);
  char buffer[4];
  ASSERT_EQ(m_client.Receive(buffer, sizeof buffer), 2);
  PumpFor(200);
  EXPECT_FALSE(m_client.Saw("receive:0"));
}

TEST_F(AsyncSocket, DetachedSocketNotifiesTheObjectItIsAttachedTo) {
  ConnectPair();
  // Detach gives up the handle without closing it: the connection lives on and taker can go on
  // with it.
  SOCKET handle = m_client.Detach();
  ASSERT_NE(handle, INVALID_SOCKET);
  EXPECT_EQ(m_client.m_hSocket, INVALID_SOCKET);
  EXPECT_EQ(CAsyncSocket::FromHandle(handle), nullptr);

  RecordingSocket taker;
  ASSERT_TRUE(taker.Attach(handle));
  EXPECT_EQ(CAsyncSocket::FromHandle(handle), &taker);
  ASSERT_EQ(m_listener.accepted->Send("moved", 5), 5);
  ASSERT_TRUE(PumpUntil([&] { return taker.received == "moved"; }, 5000));
  EXPECT_TRUE(m_client.received.empty());
}

TEST_F(AsyncSocket, ClosedSocketGetsNoMoreNotifications) {
  ConnectPair();
  ASSERT_EQ(m_listener.accepted->Send("x", 1), 1);
  m_listener.accepted->Close();
  m_client.Close();
  // Nothing was pumped since the Send, so the count holds only what ConnectPair brought;
  // notifications for the "x" or the close would show up as growth during PumpFor.
  const size_t seen = m_client.events.size();
  PumpFor(200);
  EXPECT_EQ(m_client.events.size(), seen);
}

}  // namespace
