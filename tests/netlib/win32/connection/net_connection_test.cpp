#include "netlib/win32/connection/net_connection.h"  // first: it brings Winsock in before <windows.h>
#include "netlib/core/net_message_blocks.h"
#include "tests/support/net_receiver.h"
#include "netlib/core/test_seams.h"
#include "netlib/win32/connection/socket_window.h"
#include "tests/support/sockets_environment.h"
#include "tests/support/stand_in_server.h"

#include "netlib/core/codec_flags.h"
#include "base/system_settings.h"

#include <gtest/gtest.h>
#include <psapi.h>

#include <cstdio>
#include <thread>

namespace {
const auto* const kSockets = ::testing::AddGlobalTestEnvironment(new CSocketsEnvironment);

struct Outcome {
  BOOL ok;
  BOOL timedOut;
  DWORD code;
  std::vector<BYTE> data;
};

class NetConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(LoadSystemSettings(kSystemSettingsFile, settings, &error)) << error;
    ASSERT_TRUE(server.Start({}, &error)) << error;
  }
  void TearDown() override { connection.Close(); }

  BOOL Open(CNetConnection& c) {
    c.SetCodec(settings.connectionKey.data(), 128, CODEC_AES, 0);
    return c.Open("127.0.0.1", server.Port(), 10, nullptr, receiver.ThreadId(), FALSE, settings.greeting.c_str(), 21,
                  10000);
  }
  Outcome Request(CNetConnection& c, DWORD code, const std::vector<BYTE>& data, bool needReply = true,
                  DWORD timeoutMs = 5000) {
    NetRouting routing = {};
    routing.needReply = needReply;
    NetMessage request = {};
    request.header.code = code;
    request.dataLength = static_cast<int>(data.size());
    request.data = const_cast<BYTE*>(data.data());
    NetMessage reply = {};
    Outcome outcome = {};
    outcome.ok = c.Transact(routing, request, &reply, outcome.timedOut, timeoutMs, 0, 0, 1, nullptr, 0);
    outcome.code = reply.header.code;
    if (reply.dataLength > 0) outcome.data.assign(reply.data, reply.data + reply.dataLength);
    FreeMessageData(&reply);
    return outcome;
  }
  Outcome Request(DWORD code, const std::vector<BYTE>& data = {}, bool needReply = true, DWORD timeoutMs = 5000) {
    return Request(connection, code, data, needReply, timeoutMs);
  }
  void Rule(const std::string& line) { ASSERT_EQ(server.Command(line), "ok") << line; }

  SystemSettings settings;
  CStandInServer server;
  CNetReceiver receiver;
  CNetConnection connection{nullptr, 0, 0, 0, 1, kMaxPieceLimit};
};

std::vector<BYTE> Numbered(DWORD n, size_t size) {
  std::vector<BYTE> data(size, static_cast<BYTE>(n * 13));
  for (size_t i = 0; i < 4 && i < size; ++i) data[i] = static_cast<BYTE>(n >> (8 * i));
  return data;
}
}  // namespace

TEST_F(NetConnectionTest, GreetsFirstAndAnswersTheVersionCheck) {
  ASSERT_TRUE(Open(connection));
  EXPECT_TRUE(connection.IsConnected());
  Outcome version = Request(201001);
  ASSERT_TRUE(version.ok);
  EXPECT_EQ(version.code, 10u);
  ASSERT_EQ(version.data.size(), 28u);
  EXPECT_EQ(LoadLe32(version.data.data()), 3u);
  EXPECT_EQ(LoadLe32(version.data.data() + 4), 2u);

  // The first 25 bytes the server read were [u32 21] and the greeting with its NUL.
  auto greetings = server.LogLinesStarting("greeting client=1 ok");
  ASSERT_EQ(greetings.size(), 1u);
  EXPECT_EQ(LogField(greetings[0], "bytes"), GreetingLogBytes(settings.greeting));
  auto messages = server.LogLinesStarting("msg ");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(LogField(messages[0], "id"), "1");
  EXPECT_EQ(LogField(messages[0], "code"), "201001");
}

TEST_F(NetConnectionTest, EachOpenDrawsANewIdAndCloseLeavesZero) {
  ASSERT_TRUE(Open(connection));
  int first = connection.GetConnectionId();
  EXPECT_GT(first, 0);
  connection.Close();
  EXPECT_EQ(connection.GetConnectionId(), 0);
  EXPECT_FALSE(connection.IsConnected());
  EXPECT_FALSE(Request(201001).ok) << "a closed connection sends nothing";
  ASSERT_TRUE(Open(connection));
  EXPECT_NE(connection.GetConnectionId(), first);
  EXPECT_TRUE(Request(201001).ok) << "the reopened connection starts its counters again";
  connection.Close();
  EXPECT_EQ(connection.GetConnectionId(), 0);
  connection.Close();  // harmless when closed
}

TEST_F(NetConnectionTest, RefusedConnectFailsAtOnce) {
  SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof address;
  ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
  closesocket(probe);  // nothing listens on that port now
  DWORD start = GetTickCount();
  EXPECT_FALSE(connection.Open("127.0.0.1", ntohs(address.sin_port), 10, nullptr, receiver.ThreadId(), FALSE,
                               settings.greeting.c_str(), 21, 10000));
  EXPECT_LT(GetTickCount() - start, 5000u);
  EXPECT_EQ(connection.GetConnectionId(), 0);
}

TEST_F(NetConnectionTest, NotificationReachesTheNamedThreadWithItsData) {
  Rule("on 300001 notify 400001 data=0102030405 ; reply 10");
  ASSERT_TRUE(Open(connection));
  ASSERT_TRUE(Request(300001).ok);
  ASSERT_TRUE(receiver.WaitFor(400001, 1, 3000));
  auto messages = receiver.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].data, (std::vector<BYTE>{1, 2, 3, 4, 5}));
  EXPECT_EQ(messages[0].connectionId, static_cast<DWORD>(connection.GetConnectionId()));
  EXPECT_EQ(messages[0].receiverThread, receiver.ThreadId());
  EXPECT_EQ(messages[0].requestId, 1u);
}

TEST_F(NetConnectionTest, OneWayRequestReturnsOnceSent) {
  ASSERT_TRUE(Open(connection));
  Outcome outcome = Request(300003, {9, 9}, false);
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.code, 0u);
  EXPECT_TRUE(outcome.data.empty());
  ASSERT_TRUE(server.WaitForLog("msg ", 1, 3000));
  EXPECT_EQ(LogField(server.LogLinesStarting("msg ")[0], "need"), "0");
}

TEST_F(NetConnectionTest, LateReplyAfterATimeOutNeverReachesTheNextRequest) {
  Rule("on 300010 reply 11 delay=700");
  Rule("on 300011 reply 12 delay=1400");
  ASSERT_TRUE(Open(connection));
  Outcome first = Request(300010, {}, true, 200);
  EXPECT_FALSE(first.ok);
  EXPECT_TRUE(first.timedOut);
  // The reply to the first request comes while the second waits: it is not the second's.
  Outcome second = Request(300011, {}, true, 5000);
  ASSERT_TRUE(second.ok);
  EXPECT_EQ(second.code, 12u);
  EXPECT_EQ(receiver.Count(NETMSG_ERROR), 0u);
}

// What each fault switch of the server makes of a request that waits for its reply.
TEST_F(NetConnectionTest, ServerFaultsGiveTheirOutcomes) {
  struct Case {
    const char* actions;
    bool replied;     // the request still gets its reply
    DWORD event;      // NETMSG_ERROR, NETMSG_CLOSED or 0
  };
  const Case cases[] = {
      {"reply 10 fault=badcrc", false, NETMSG_ERROR},
      {"reply 10 fault=badlength", true, NETMSG_ERROR},  // the item behind the bad one is still taken
      {"reply 10 fault=hugelength", false, NETMSG_ERROR},
      {"reply 10 id=1", false, NETMSG_ERROR},
      {"reply 10 id=-1", false, 0},
      {"noreply", false, 0},
      {"garbage ffffffff00", false, NETMSG_ERROR},
      {"reply 10 fault=closemid", false, NETMSG_CLOSED},
      {"reply 10 fault=split gap=300", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.actions);
    Rule(std::string("on 300020 ") + c.actions);
    receiver.Clear();
    ASSERT_TRUE(Open(connection));
    ASSERT_TRUE(Request(300021, {}, false).ok);  // so that the request below has id 2 and id-1 is valid
    Outcome outcome = Request(300020, {}, true, 1000);
    EXPECT_EQ(outcome.ok, c.replied);
    EXPECT_EQ(outcome.timedOut, !c.replied);
    if (c.event) {
      EXPECT_TRUE(receiver.WaitFor(c.event, 1, 3000));
    }
    Sleep(100);
    for (DWORD other : {NETMSG_ERROR, NETMSG_CLOSED}) {
      if (other != c.event) {
        EXPECT_EQ(receiver.Count(other), 0u) << other;
      }
    }
    connection.Close();
  }
}

TEST_F(NetConnectionTest, ItemSplitOverTwoReadsIsTakenApartAfterTheSecond) {
  Rule("on 300030 notify 400030 data=abcd fault=split gap=500 ; reply 10");
  ASSERT_TRUE(Open(connection));
  ASSERT_TRUE(Request(300030).ok) << "the reply queues behind the split notification";
  int reads = connection.GetReadNotifications();
  EXPECT_GE(reads, 2);
  ASSERT_TRUE(receiver.WaitFor(400030, 1, 3000));
  EXPECT_EQ(receiver.Messages()[0].data, (std::vector<BYTE>{0xAB, 0xCD}));
}

TEST_F(NetConnectionTest, ServerCloseIsReported) {
  ASSERT_TRUE(Open(connection));
  ASSERT_EQ(server.Command("close"), "ok 1");
  ASSERT_TRUE(receiver.WaitFor(NETMSG_CLOSED, 1, 3000));
  EXPECT_EQ(receiver.Messages()[0].connectionId, static_cast<DWORD>(connection.GetConnectionId()));
}

// The server closes (or resets) the connection 1 s into a request that would wait 10 s: once the
// socket confirms it, the wait ends as a time-out, well before its own, and the owner hears that
// the connection is lost (Wine reports the reset as a close too; Windows as an error). A request
// after it ends at once the same way.
TEST_F(NetConnectionTest, AServerThatGoesDuringTheWaitEndsItOnceTheSocketConfirms) {
  for (const char* rule : {"close delay=1000", "close delay=1000 reset"}) {
    SCOPED_TRACE(rule);
    Rule(std::string("on 300060 ") + rule);
    receiver.Clear();
    ASSERT_TRUE(Open(connection));
    DWORD start = GetTickCount();
    Outcome outcome = Request(300060, {}, true, 10000);
    EXPECT_LT(GetTickCount() - start, 5000u) << "ended by the close, not by the time-out";
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.timedOut);
    EXPECT_TRUE(receiver.WaitFor(NETMSG_CLOSED, 1, 3000) || receiver.Count(NETMSG_ERROR) > 0);
    start = GetTickCount();
    outcome = Request(201001, {}, true, 10000);
    EXPECT_LT(GetTickCount() - start, 5000u);
    EXPECT_FALSE(outcome.ok);
    connection.Close();
  }
}

// Any program on the desktop can post the socket message to the connection's window, and the
// socket handle is a small number: a close, a read or an error that the socket does not confirm
// leaves the connection as it was; the server's own close is still reported.
TEST_F(NetConnectionTest, SocketEventsThatTheSocketDoesNotConfirmChangeNothing) {
  ASSERT_TRUE(Open(connection));
  std::vector<HWND> windows;
  for (HWND w = nullptr; (w = FindWindowExA(nullptr, w, kSocketWindowClass, nullptr));) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == GetCurrentProcessId()) windows.push_back(w);
  }
  for (HWND w = nullptr; (w = FindWindowExA(HWND_MESSAGE, w, kSocketWindowClass, nullptr));) windows.push_back(w);
  ASSERT_FALSE(windows.empty());
  const int readsBefore = connection.GetReadNotifications();
  const auto socket = static_cast<WPARAM>(connection.GetSocket());
  for (HWND window : windows)
    for (LPARAM event : {WSAMAKESELECTREPLY(FD_CLOSE, 0), WSAMAKESELECTREPLY(FD_READ, 0),
                         WSAMAKESELECTREPLY(FD_CLOSE, WSAECONNRESET), WSAMAKESELECTREPLY(FD_READ, WSAENETDOWN),
                         WSAMAKESELECTREPLY(FD_WRITE, WSAECONNABORTED)})
      ASSERT_TRUE(PostMessageA(window, WM_SOCKET_NOTIFY, socket, event));
  Outcome version = Request(201001);
  EXPECT_TRUE(version.ok) << "the connection still answers";
  EXPECT_TRUE(connection.IsConnected());
  EXPECT_EQ(connection.GetReadNotifications(), readsBefore + 1) << "only the reply's read counts";
  for (const auto& m : receiver.Messages())
    EXPECT_TRUE(m.code != NETMSG_CLOSED && m.code != NETMSG_ERROR) << m.code;
  ASSERT_EQ(server.Command("close"), "ok 1");
  EXPECT_TRUE(receiver.WaitFor(NETMSG_CLOSED, 1, 3000));
}

TEST_F(NetConnectionTest, ThousandRequestsWithNotificationsMatchAndLeakNothing) {
  Rule("on 300040 notify 400040 size=8 ; reply 10 echo");
  NetBlockCounts before = GetNetBlockCounts();
  ASSERT_TRUE(Open(connection));
  for (DWORD i = 0; i < 1000; ++i) {
    std::vector<BYTE> body = Numbered(i, 16 + i % 200);
    Outcome outcome = Request(300040, body);
    ASSERT_TRUE(outcome.ok) << i;
    ASSERT_EQ(outcome.data, body) << i;
  }
  ASSERT_TRUE(receiver.WaitFor(400040, 1000, 10000));
  connection.Close();
  NetBlockCounts after = GetNetBlockCounts();
  EXPECT_EQ(after.issued - before.issued, 1000u);
  EXPECT_EQ(after.freed - before.freed, 1000u);
  EXPECT_EQ(server.LogLinesStarting("msg ").size(), 1000u);
}

TEST_F(NetConnectionTest, ReceiverTakesOnlyLivePairsOfThisProcess) {
  Rule("on 300050 notify 400050 ; reply 10");
  ASSERT_TRUE(Open(connection));
  // Forged words, as any program on the desktop could post them.
  NetRouting fakeRouting = {};
  NetMessage fakeMessage = {};
  PostThreadMessageA(receiver.ThreadId(), WM_NET_MESSAGE, reinterpret_cast<WPARAM>(&fakeRouting),
                     reinterpret_cast<LPARAM>(&fakeMessage));
  PostThreadMessageA(receiver.ThreadId(), WM_NET_MESSAGE, 0x1234, 0x5678);
  ASSERT_TRUE(Request(300050).ok);
  ASSERT_TRUE(receiver.WaitFor(400050, 1, 3000));
  for (int i = 0; i < 50 && receiver.Rejected() < 2; ++i) Sleep(20);
  EXPECT_EQ(receiver.Rejected(), 2u);
}

TEST_F(NetConnectionTest, CloseEndsARequestWaitingOnAnotherThread) {
  Rule("on 300060 noreply");
  ASSERT_TRUE(Open(connection));
  Outcome outcome = {};
  std::thread waiter([&] { outcome = Request(300060, {}, true, 20000); });
  ASSERT_TRUE(server.WaitForLog("msg ", 1, 3000));
  DWORD start = GetTickCount();
  connection.Close();
  waiter.join();
  EXPECT_LT(GetTickCount() - start, 3000u);
  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(outcome.timedOut);
}

TEST_F(NetConnectionTest, PieceCutShortShutsTheConnection) {
  ASSERT_TRUE(Open(connection));
  ASSERT_EQ(server.Command("pause-read"), "ok");
  // Far more than the socket buffers hold: the send stalls mid-message and gives up.
  std::vector<BYTE> body(8u << 20, 0x5A);
  Outcome outcome = Request(300070, body, false);
  EXPECT_FALSE(outcome.ok);
  EXPECT_FALSE(outcome.timedOut);
  EXPECT_TRUE(receiver.WaitFor(NETMSG_ERROR, 1, 3000));
  EXPECT_FALSE(connection.IsConnected());
  EXPECT_FALSE(Request(201001).ok);
}

TEST_F(NetConnectionTest, MessagesOfSeveralPiecesGoAndComeWhole) {
  // Beyond one piece (4,000 bytes) and one read (4,096 bytes): the request goes out in several
  // pieces, and the reply and the notification come in over several reads, some of them short
  // while the rest of the message is still on its way.
  Rule("on 300080 reply 10 echo");
  Rule("on 300081 notify 400081 size=20000 ; reply 10");
  ASSERT_TRUE(Open(connection));
  for (size_t size : {size_t(4001), size_t(12000), size_t(40000)}) {
    std::vector<BYTE> body = Numbered(static_cast<DWORD>(size), size);
    Outcome outcome = Request(300080, body);
    ASSERT_TRUE(outcome.ok) << size;
    EXPECT_EQ(outcome.data, body) << size;
  }
  ASSERT_TRUE(Request(300081).ok);
  ASSERT_TRUE(receiver.WaitFor(400081, 1, 3000));
  auto messages = receiver.Messages();
  ASSERT_EQ(messages.size(), 1u);
  std::vector<BYTE> pattern(20000);  // the server's size= data
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<BYTE>((i * 7 + 3) & 0xFF);
  EXPECT_EQ(messages[0].data, pattern);
}

namespace {
// The most this process has held in memory so far.
size_t PeakMemory() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.PeakWorkingSetSize;
}
}  // namespace

// A peer that sends too much, in any form, gets the error the protocol defines for it; the
// client never holds much more than the message limit, and the next connection works.
TEST_F(NetConnectionTest, HostilePeersEndInTheirDefinedErrorsWithinBoundedMemory) {
  struct Case {
    const char* name;
    const char* actions;  // the rule of request 300090
    bool replied;         // the request gets its reply
    DWORD event;          // NETMSG_ERROR, or 0 for none
    bool keyless;         // the request goes out before the connection has its key
  };
  const Case cases[] = {
      {"notification of twice the limit", "notify 400090 size=2097152 ; reply 10", true, NETMSG_ERROR, false},
      {"reply of twice the limit", "reply 10 size=2097152", false, NETMSG_ERROR, false},
      {"zlib bomb notification", "notify 400090 size=16777216 fault=zlibbomb ; reply 10", true, 0, false},
      {"zlib bomb reply", "reply 10 size=16777216 fault=zlibbomb", false, 0, false},
      // 1,000 pieces of 4,000 bytes: four times the limit, which the message passes at its 263rd. (10,000,
      // 40 MB, made the reply's arrival within its 10 s a measure of how fast Wine reads under load.)
      {"1,000 pieces that never end", "notify 400090 fault=unfinished pieces=1000 ; reply 10", true, NETMSG_ERROR,
       false},
      {"reply before the key is set", "reply 10 data=0102", false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rule(std::string("on 300090 ") + c.actions);
    receiver.Clear();
    const size_t peakBefore = PeakMemory();
    ASSERT_TRUE(Open(connection));
    if (c.keyless) connection.SetCodec(nullptr, 0, 0, 0);
    Outcome outcome = Request(300090, {}, true, c.replied ? 10000 : 1500);
    EXPECT_EQ(outcome.ok, c.replied);
    EXPECT_EQ(outcome.timedOut, !c.replied);
    if (c.event) {
      EXPECT_TRUE(receiver.WaitFor(c.event, 1, 3000));
    }
    Sleep(100);
    EXPECT_EQ(receiver.Count(400090), 0u) << "nothing of the message is delivered";
    if (!c.event) {
      EXPECT_EQ(receiver.Count(NETMSG_ERROR), 0u);
    }
    EXPECT_LE(receiver.Count(NETMSG_ERROR), 1u) << "one error for one message";
    EXPECT_LT(PeakMemory() - peakBefore, size_t(24) << 20);
    connection.Close();
    ASSERT_TRUE(Open(connection));
    EXPECT_TRUE(Request(201001).ok) << "the next connection works";
    connection.Close();
  }
}

// Requests on one thread while another closes the connection: each request is answered or
// fails, none hangs or touches what Close let go, and requests after Close fail at once.
// Everything here is counted, not timed, so that it holds on a slow machine as on a fast one.
// One thread requests: a connection awaits one reply at a time, and a reply to a request that
// another thread's request has overtaken is dropped as late.
TEST_F(NetConnectionTest, TransactAgainstCloseOnAnotherThread) {
  Rule("on 300100 reply 10 echo");
  // Far longer than any answer takes: a request that waits it out was not woken by Close.
  constexpr DWORD kLostWakeMs = 60000;
  int answered = 0, failed = 0, unwoken = 0, mismatches = 0, wanted = 0;
  for (int round = 0; round < 60; ++round) {
    ASSERT_TRUE(Open(connection));
    // The requester's figures are read on the test's own thread once it ended; the two counts
    // that the wait below watches are shared while it runs.
    int roundUnwoken = 0, roundMismatches = 0;
    volatile LONG roundAnswered = 0, roundFailed = 0;
    std::thread requester([&] {
      const std::vector<BYTE> body = Numbered(static_cast<DWORD>(round), 64);
      for (;;) {
        const DWORD sent = GetTickCount();
        Outcome outcome = Request(300100, body, true, kLostWakeMs);
        if (!outcome.ok) {
          if (GetTickCount() - sent >= kLostWakeMs) ++roundUnwoken;
          InterlockedIncrement(&roundFailed);
          break;
        }
        if (outcome.data != body) ++roundMismatches;
        InterlockedIncrement(&roundAnswered);
      }
    });
    // Close comes after a number of answers that differs from round to round, while requests
    // are still going out, so that a slow machine races as often as a fast one. A request that
    // fails before it stops the wait (and the round's figures show it).
    const LONG target = 20 + (round % 7) * 10;
    wanted += target;
    while (InterlockedCompareExchange(&roundAnswered, 0, 0) < target &&
           InterlockedCompareExchange(&roundFailed, 0, 0) == 0)
      Sleep(1);
    EXPECT_EQ(InterlockedCompareExchange(&roundFailed, 0, 0), 0) << "a request failed before Close, round " << round;
    connection.Close();
    requester.join();
    EXPECT_FALSE(Request(300100).ok) << "after Close nothing is sent";
    answered += roundAnswered;
    failed += roundFailed;
    unwoken += roundUnwoken;
    mismatches += roundMismatches;
  }
  EXPECT_EQ(failed, 60) << "every round's requester ended on a failed request";
  EXPECT_EQ(unwoken, 0) << "Close woke every request that waited for its answer";
  EXPECT_EQ(mismatches, 0) << "a reply that is not its request's echo";
  EXPECT_GE(answered, wanted) << "requests raced with every close";
}

namespace {
// A connection whose network thread is kept busy in a read notification as long as asked.
class StallingConnection : public CNetConnection {
 public:
  StallingConnection() : CNetConnection(nullptr, 0, 0, 0, 1, kMaxPieceLimit) {}
  ~StallingConnection() override { Close(); }
  volatile LONG stallMs = 0;
  volatile LONG stalled = 0;

 protected:
  BOOL OnReadable() override {
    if (LONG ms = InterlockedExchange(&stallMs, 0)) {
      InterlockedExchange(&stalled, 1);
      Sleep(static_cast<DWORD>(ms));
    }
    return CNetConnection::OnReadable();
  }
};
}  // namespace

// Close waits 200 ms for a network thread that is busy; the thread then ends on its own with
// its own socket and events, and the next open of the same object is untouched by it.
TEST_F(NetConnectionTest, CloseLeavesABusyNetworkThreadToEndOnItsOwn) {
  StallingConnection stalling;
  ASSERT_TRUE(Open(stalling));
  stalling.stallMs = 1500;
  ASSERT_EQ(server.Command("notify 400110"), "ok 1");
  for (int i = 0; i < 300 && !stalling.stalled; ++i) Sleep(10);
  ASSERT_TRUE(stalling.stalled);
  DWORD start = GetTickCount();
  stalling.Close();
  EXPECT_LT(GetTickCount() - start, 1000u) << "the UI does not wait for the stuck thread";
  EXPECT_EQ(stalling.GetConnectionId(), 0);
  ASSERT_TRUE(server.WaitForLog("closed client=1 by-peer", 1, 3000)) << "the server sees the close at once";

  ASSERT_TRUE(Open(stalling));
  EXPECT_TRUE(Request(stalling, 201001, {}).ok);
  Sleep(1700);  // the old thread ends meanwhile
  Outcome after = Request(stalling, 201001, {});
  EXPECT_TRUE(after.ok) << "the old thread's end left the new socket's notifications alone";
  EXPECT_EQ(receiver.Count(NETMSG_ERROR), 0u);
}

// Opening an open connection first closes the earlier open.
TEST_F(NetConnectionTest, OpenTwiceClosesTheFirstOpen) {
  ASSERT_TRUE(Open(connection));
  int first = connection.GetConnectionId();
  ASSERT_TRUE(Open(connection));
  EXPECT_NE(connection.GetConnectionId(), first);
  ASSERT_TRUE(server.WaitForLog("closed client=1 by-peer", 1, 3000));
  EXPECT_TRUE(Request(201001).ok);
}

// A close or error event that cannot be posted (the receiver thread is gone) is kept for the
// owner to ask; notifications that cannot be posted are dropped with a log line.
TEST_F(NetConnectionTest, AnUndeliveredCloseIsKeptForTheOwner) {
  DWORD gone = 0;
  std::thread([&] { gone = GetCurrentThreadId(); }).join();
  connection.SetCodec(settings.connectionKey.data(), 128, CODEC_AES, 0);
  ASSERT_TRUE(connection.Open("127.0.0.1", server.Port(), 10, nullptr, gone, FALSE, settings.greeting.c_str(), 21,
                              10000));
  EXPECT_EQ(connection.GetUndeliveredEvent(), 0u);
  ASSERT_EQ(server.Command("close"), "ok 1");
  for (int i = 0; i < 300 && connection.GetUndeliveredEvent() == 0; ++i) Sleep(10);
  EXPECT_EQ(connection.GetUndeliveredEvent(), static_cast<DWORD>(NETMSG_CLOSED));
}

// Memory running out on the network thread (here: a reassembly beyond what may be allocated)
// breaks the connection with an error event instead of ending the process.
TEST_F(NetConnectionTest, AllocationFailureOnTheNetworkThreadReportsAnError) {
  Rule("on 300120 notify 400120 size=600000 ; reply 10");
  ASSERT_TRUE(Open(connection));
  SetByteBufferAllocationLimit(256 * 1024);
  Outcome outcome = Request(300120, {}, true, 3000);
  ASSERT_TRUE(receiver.WaitFor(NETMSG_ERROR, 1, 5000));
  SetByteBufferAllocationLimit(0);
  EXPECT_FALSE(outcome.ok);
  EXPECT_FALSE(connection.IsConnected());
  EXPECT_EQ(receiver.Count(400120), 0u);
  connection.Close();
  ASSERT_TRUE(Open(connection));
  EXPECT_TRUE(Request(201001).ok);
}
