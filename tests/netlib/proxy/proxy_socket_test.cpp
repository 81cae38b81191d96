// The proxy sockets under Wine against real proxies on 127.0.0.1: danted (SOCKS4, SOCKS5 with
// and without user name), tinyproxy (HTTP CONNECT with and without Basic credentials) and our own
// SOCKS4A peer, a target server that greets and echoes, and a server that accepts and stays
// silent. proxy_peers.sh starts them (a ctest fixture) and writes their ports to peers.txt.
#include "netlib/win32/proxy/timed_proxy_socket.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/support/message_pump.h"
#include "tests/support/proxy_peers.h"

namespace {

// Must match the 13 bytes the target server sends first, including the line break.
const char kGreeting[] = "TRUD-TARGET\r\n";

// Reads what the target sent until `text` has come, pumping the socket's notifications.
bool ReceiveText(CAsyncSocket& socket, const std::string& text, std::string* got) {
  // Callers reuse the same string, and text left from the previous call would spoil the
  // comparison.
  got->clear();
  return PumpUntil(
      [&] {
        char buffer[256];
        int n;
        while ((n = socket.Receive(buffer, sizeof buffer)) > 0) got->append(buffer, n);
        // Waits for at least the expected length, as the text may come in several pieces. Surplus
        // bytes end the wait too, and the comparison behind it then fails, so bytes of the
        // negotiation that leaked through would be noticed.
        return got->size() >= text.size();
      },
      5000) &&
         *got == text;
}

// Once connected, the target's greeting comes through and an echo goes both ways.
void ExpectTargetReached(CAsyncSocket& socket) {
  std::string got;
  // The greeting has to be read first, or it would be mixed with the echo. Arriving unchanged, it
  // also shows that the negotiation took none of the target's bytes.
  EXPECT_TRUE(ReceiveText(socket, kGreeting, &got)) << "got \"" << got << "\"";
  ASSERT_EQ(socket.Send("ping", 4), 4);
  EXPECT_TRUE(ReceiveText(socket, "ping", &got)) << "got \"" << got << "\"";
}

class ProxySocketTest : public testing::Test {
 protected:
  void SetUp() override {
    // MFC's sockets need this before the first one is created. A fatal failure in SetUp keeps the
    // test body from running.
    ASSERT_TRUE(AfxSocketInit());
    ASSERT_TRUE(ProxyPeers::Get().Loaded()) << "no " << ProxyPeers::File()
                                            << ": run through ctest (fixture proxy_peers)";
  }
  // Bound when the fixture is constructed, before SetUp checks that the peers were loaded.
  const ProxyPeers& m_peers = ProxyPeers::Get();
};

// ---- each proxy type, good and wrong credentials ----------------------------------------------

struct ThroughProxy {
  const char* name;
  int type;
  const char* proxyPort; // name in peers.txt
  const char* host;      // target host; "@" for the name only the proxy resolves
  const char* user;      // name in peers.txt, a literal after "=", or null for none
  // Read in the same way as user.
  const char* password;
  int error;             // the proxy error expected; 0: the target is reached
};

void PrintTo(const ThroughProxy& c, std::ostream* os) { *os << c.name; }

// Uses WithParamInterface because ProxySocketTest already derives from testing::Test;
// TestWithParam would bring in that base a second time.
class Proxies : public ProxySocketTest, public testing::WithParamInterface<ThroughProxy> {
 protected:
  // "=wrong" gives the literal "wrong", while "socks_user" is looked up in peers.txt. The spec
  // must not be null, so the test checks for that before it calls.
  std::string Credential(const char* spec) const {
    if (spec[0] == '=') return spec + 1;
    return m_peers.Text(spec);
  }
};

TEST_P(Proxies, ReachTheTargetOrFailWithTheirError) {
  const ThroughProxy& c = GetParam();
  // Port 0 marks a proxy that was not set up on this machine, which skips the case instead of
  // failing it.
  if (m_peers.Port(c.proxyPort) == 0) GTEST_SKIP() << c.proxyPort << " needs root to set up";
  const std::string host = std::string(c.host) == "@" ? m_peers.Text("proxy_only_host") : c.host;
  // The strings are kept in locals so that the pointers from c_str() stay valid during the call. A
  // missing credential is passed as a null pointer, not as an empty string.
  const std::string user = c.user ? Credential(c.user) : "";
  const std::string password = c.password ? Credential(c.password) : "";
  CTimedProxySocket socket;
  const BOOL ok = socket.ConnectWithTimeout(host.c_str(), m_peers.Port("target"), c.type, "127.0.0.1",
                                            m_peers.Port(c.proxyPort), c.user ? user.c_str() : nullptr,
                                            c.password ? password.c_str() : nullptr, 10);
  // Checked before the result, so that an unexpected failure reports its proxy error first.
  EXPECT_EQ(socket.GetProxyError(), c.error);
  if (c.error == 0) {
    ASSERT_TRUE(ok);
    EXPECT_EQ(socket.GetPendingOperation(), kProxyOperationNone);
    ExpectTargetReached(socket);
  } else {
    EXPECT_FALSE(ok);
    // A failed attempt must leave no open socket behind.
    EXPECT_EQ(socket.m_hSocket, INVALID_SOCKET);
  }
}

// "@" is a name that does not resolve on this side, so Socks4ANameForTheProxy can only succeed if
// the name itself travels to the proxy. With "localhost", plain SOCKS4 works because the address
// is looked up before the request. SOCKS5 tells refused credentials from missing ones, as the
// password proxy finds no acceptable method among those offered without them. HTTP has one error
// for both, since the status line is all that is judged.
INSTANTIATE_TEST_SUITE_P(
    Real, Proxies,
    testing::Values(
        ThroughProxy{"Socks4Address", kProxySocks4, "socks", "127.0.0.1", nullptr, nullptr, 0},
        ThroughProxy{"Socks4NameResolvedHere", kProxySocks4, "socks", "localhost", nullptr, nullptr, 0},
        ThroughProxy{"Socks4ANameForTheProxy", kProxySocks4A, "socks4a", "@", nullptr, nullptr, 0},
        ThroughProxy{"Socks4AResolvedHereToDante", kProxySocks4A, "socks", "localhost", nullptr, nullptr, 0},
        ThroughProxy{"Socks5", kProxySocks5, "socks", "127.0.0.1", nullptr, nullptr, 0},
        // Credentials offered to a proxy that wants none: it picks "no authentication".
        ThroughProxy{"Socks5CredentialsNotNeeded", kProxySocks5, "socks", "localhost", "=someone", "=x", 0},
        ThroughProxy{"Socks5Password", kProxySocks5, "socks_auth", "127.0.0.1", "socks_user", "socks_password", 0},
        ThroughProxy{"Socks5WrongPassword", kProxySocks5, "socks_auth", "127.0.0.1", "socks_user", "=wrong",
                     kProxyErrorSocks5AuthRefused},
        ThroughProxy{"Socks5UnknownUser", kProxySocks5, "socks_auth", "127.0.0.1", "=nobody-here",
                     "socks_password", kProxyErrorSocks5AuthRefused},
        ThroughProxy{"Socks5NoCredentials", kProxySocks5, "socks_auth", "127.0.0.1", nullptr, nullptr,
                     kProxyErrorSocks5NoMethod},
        ThroughProxy{"Http", kProxyHttp, "http", "localhost", nullptr, nullptr, 0},
        ThroughProxy{"HttpBasic", kProxyHttp, "http_auth", "localhost", "http_user", "http_password", 0},
        ThroughProxy{"HttpBasicWrongPassword", kProxyHttp, "http_auth", "127.0.0.1", "http_user", "=wrong",
                     kProxyErrorNegotiation},
        ThroughProxy{"HttpBasicMissing", kProxyHttp, "http_auth", "127.0.0.1", nullptr, nullptr,
                     kProxyErrorNegotiation}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- proxies that are down, that hang, and targets they can't reach -------------------------------

class EachType : public ProxySocketTest, public testing::WithParamInterface<int> {};

TEST_P(EachType, AProxyThatIsDownCannotBeReached) {
  CTimedProxySocket socket;
  EXPECT_FALSE(socket.ConnectWithTimeout("127.0.0.1", m_peers.Port("target"), GetParam(), "127.0.0.1",
                                         m_peers.Port("down"), nullptr, nullptr, 10));
  // No proxy answered at all, which is a different error from a proxy that answers and refuses.
  EXPECT_EQ(socket.GetProxyError(), kProxyErrorUnreachable);
  EXPECT_EQ(socket.m_hSocket, INVALID_SOCKET);
}

TEST_P(EachType, AProxyThatSaysNothingEndsAtTheTimeOut) {
  CTimedProxySocket socket;
  const ULONGLONG start = GetTickCount64();
  // The last argument is the time-out in seconds, here 1, as the bounds in milliseconds below
  // show.
  EXPECT_FALSE(socket.ConnectWithTimeout("127.0.0.1", m_peers.Port("target"), GetParam(), "127.0.0.1",
                                         m_peers.Port("silent"), nullptr, nullptr, 1));
  const ULONGLONG elapsed = GetTickCount64() - start;
  // The lower bound proves that the call waited and did not fail at once. It is a little under
  // 1000 because the tick count moves in coarse steps.
  EXPECT_GE(elapsed, 950u);
  EXPECT_LT(elapsed, 6000u);
  EXPECT_EQ(socket.m_hSocket, INVALID_SOCKET);
}

std::string TypeName(const testing::TestParamInfo<int>& info) {
  // Indexed by the value of the proxy type, so the order must follow those constants, and a new
  // type needs its name added here.
  static const char* const kNames[] = {"None", "Socks4", "Socks4A", "Socks5", "Http"};
  return kNames[info.param];
}

// Without a proxy there is nothing that could be down or silent, so kProxyNone is left out.
INSTANTIATE_TEST_SUITE_P(Real, EachType, testing::Values(kProxySocks4, kProxySocks4A, kProxySocks5, kProxyHttp),
                         TypeName);

// Ticks every 100 ms for 8 s, then stops: a wait that restarts on every message would end only
// then, well after its time-out.
int g_ticks = 0;
void CALLBACK Tick(HWND, UINT, UINT_PTR timer, DWORD) {
  // 80 ticks of 100 ms make the 8 s. A timer without a window gets its id from the system, which
  // passes it in here.
  if (++g_ticks >= 80) KillTimer(nullptr, timer);
}

TEST_F(ProxySocketTest, MessagesDuringTheWaitDoNotExtendIt) {
  // The timer has no window, so its messages go to this thread's queue, and Tick runs only when
  // the waiting call dispatches them.
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, Tick);
  CTimedProxySocket socket;
  const ULONGLONG start = GetTickCount64();
  EXPECT_FALSE(socket.ConnectWithTimeout("127.0.0.1", m_peers.Port("target"), kProxySocks5, "127.0.0.1",
                                         m_peers.Port("silent"), nullptr, nullptr, 1));
  const ULONGLONG elapsed = GetTickCount64() - start;
  // The wait normally ends long before the 80th tick, so the timer is still running and would go
  // on into the following tests.
  KillTimer(nullptr, timer);
  EXPECT_GT(g_ticks, 3); // the wait did see the messages
  // Lies between the time-out of 1 s and the 8 s of ticking, so a wait that each message restarts
  // would exceed it.
  EXPECT_LT(elapsed, 6000u);
}

TEST_F(ProxySocketTest, AQuitMessageEndsTheWaitAndIsPostedAgain) {
  // Posted before the connect, so the message is already waiting when the pumping starts.
  PostQuitMessage(7);
  CTimedProxySocket socket;
  EXPECT_FALSE(socket.ConnectWithTimeout("127.0.0.1", m_peers.Port("target"), kProxySocks5, "127.0.0.1",
                                         m_peers.Port("silent"), nullptr, nullptr, 30));
  EXPECT_EQ(socket.m_hSocket, INVALID_SOCKET);
  MSG msg;
  // Removes the message as well as checking it, or it would end the next test's wait. The exit
  // code 7 must have survived being posted again.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(ProxySocketTest, ATargetTheProxyCannotReachIsARefusal) {
  // The proxies themselves work here and only the target port is closed. The error is therefore
  // kProxyErrorNegotiation, not kProxyErrorUnreachable.
  for (int type : {kProxySocks4, kProxySocks5, kProxyHttp}) {
    CTimedProxySocket socket;
    const char* proxy = type == kProxyHttp ? "http" : "socks";
    EXPECT_FALSE(socket.ConnectWithTimeout("127.0.0.1", m_peers.Port("down"), type, "127.0.0.1",
                                           m_peers.Port(proxy), nullptr, nullptr, 10));
    EXPECT_EQ(socket.GetProxyError(), kProxyErrorNegotiation) << "type " << type;
  }
}

TEST_F(ProxySocketTest, Socks4CannotPassANameThatDoesNotResolve) {
  CTimedProxySocket socket;
  // The port belongs to the SOCKS4A peer, which could resolve this name. The type decides all the
  // same: a SOCKS4 request has no place for a name.
  EXPECT_FALSE(socket.ConnectWithTimeout(m_peers.Text("proxy_only_host").c_str(), m_peers.Port("target"),
                                         kProxySocks4, "127.0.0.1", m_peers.Port("socks4a"), nullptr, nullptr, 10));
  EXPECT_EQ(socket.GetProxyError(), kProxyErrorSocks4CannotResolve);
}

TEST_F(ProxySocketTest, AHostThatWouldInjectHeadersIsRefused) {
  CTimedProxySocket socket;
  // The line break would end the request line and turn the rest into a header, so the name is
  // refused as a target.
  EXPECT_FALSE(socket.ConnectWithTimeout("localhost\r\nX-Injected: 1", m_peers.Port("target"), kProxyHttp,
                                         "127.0.0.1", m_peers.Port("http"), nullptr, nullptr, 10));
  EXPECT_EQ(socket.GetProxyError(), kProxyErrorNegotiation);
}

TEST_F(ProxySocketTest, NoProxyConnectsDirectly) {
  CTimedProxySocket socket;
  // The empty proxy address and port 0 play no part with kProxyNone.
  ASSERT_TRUE(socket.ConnectWithTimeout("127.0.0.1", m_peers.Port("target"), kProxyNone, "", 0, nullptr,
                                        nullptr, 10));
  ExpectTargetReached(socket);
}

// ---- the plain proxy socket: sending while negotiating, listening through the proxy -------------

class RecordingProxySocket : public CProxySocket {
 public:
  int failures = 0;
  // -1 means that no failure has been reported yet.
  int failedOperation = -1;
  bool bound = false;
  DWORD boundAddress = 0;
  UINT boundPort = 0;
  bool accepted = false;

 protected:
  // Only notes the event; the test calls Accept itself once it has seen the flag.
  void OnAccept(int) override { accepted = true; }
  void OnProxyFailure(int operation) override {
    // Counted instead of flagged, so that a second call for the same failure can be seen.
    ++failures;
    failedOperation = operation;
  }
  void OnProxyBound(DWORD address, UINT port) override {
    bound = true;
    // The address is in network byte order and the port in host order: Listening puts the first
    // into sin_addr as it is and passes the second through htons.
    boundAddress = address;
    boundPort = port;
  }
};

TEST_F(ProxySocketTest, NothingGoesOutOrInWhileTheNegotiationRuns) {
  RecordingProxySocket socket;
  socket.SetProxyServer(kProxySocks5, "127.0.0.1", m_peers.Port("silent"));
  ASSERT_TRUE(socket.Create());
  // An asynchronous connect reports FALSE with WSAEWOULDBLOCK while it is under way, so this is
  // not a failure.
  EXPECT_FALSE(socket.Connect("127.0.0.1", m_peers.Port("target")));
  EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
  // Gives the connection to the proxy time to be made. The proxy never answers, so the negotiation
  // stays open for the checks below.
  PumpFor(200);
  EXPECT_EQ(socket.GetPendingOperation(), kProxyOperationConnect);
  // Data sent now would land in the middle of the negotiation, and a Receive let through could
  // take the proxy's reply away from it. Both look to the caller like a socket that is not ready
  // yet.
  EXPECT_EQ(socket.Send("x", 1), SOCKET_ERROR);
  EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
  char buffer[4];
  EXPECT_EQ(socket.Receive(buffer, sizeof buffer), SOCKET_ERROR);
  EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
}

TEST_F(ProxySocketTest, AFailedNegotiationClosesThenCallsTheFailureOnce) {
  RecordingProxySocket socket;
  socket.SetProxyServer(kProxySocks5, "127.0.0.1", m_peers.Port("socks_auth"));
  if (m_peers.Port("socks_auth") == 0) GTEST_SKIP() << "needs root to set up";
  ASSERT_TRUE(socket.Create());
  // The result is ignored because the outcome comes later, through OnProxyFailure.
  socket.Connect("127.0.0.1", m_peers.Port("target"));
  ASSERT_TRUE(PumpUntil([&] { return socket.failures > 0; }, 5000));
  // Keeps pumping after the first failure so that a second call would have time to arrive.
  PumpFor(100);
  EXPECT_EQ(socket.failures, 1);
  EXPECT_EQ(socket.failedOperation, kProxyOperationConnect);
  EXPECT_EQ(socket.GetProxyError(), kProxyErrorSocks5NoMethod);
  EXPECT_EQ(socket.m_hSocket, INVALID_SOCKET);
}

class Listening : public ProxySocketTest, public testing::WithParamInterface<int> {};

TEST_P(Listening, ThroughTheProxyAcceptsThePeer) {
  RecordingProxySocket socket;
  socket.SetProxyServer(GetParam(), "127.0.0.1", m_peers.Port("socks"));
  ASSERT_TRUE(socket.Create());
  // Names the address the peer is expected from; the port comes from the proxy.
  socket.ListenViaProxy(inet_addr("127.0.0.1"));
  // A failure ends the wait as well, so the assertion below can report the proxy error without
  // sitting out the time.
  ASSERT_TRUE(PumpUntil([&] { return socket.bound || socket.failures > 0; }, 5000));
  ASSERT_TRUE(socket.bound) << "proxy error " << socket.GetProxyError();
  ASSERT_NE(socket.boundPort, 0u);

  // The remote peer connects to the port the proxy bound for us.
  RecordingProxySocket peer;
  // No proxy is set on this socket, so it connects straight to the port the proxy opened.
  ASSERT_TRUE(peer.Create());
  SOCKADDR_IN at = {};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = socket.boundAddress;
  at.sin_port = htons(static_cast<u_short>(socket.boundPort));
  // Completes while the messages are pumped below, so its result says nothing yet.
  peer.Connect(reinterpret_cast<SOCKADDR*>(&at), sizeof at);
  // This second event comes from the proxy's second reply, sent when the peer has connected.
  ASSERT_TRUE(PumpUntil([&] { return socket.accepted || socket.failures > 0; }, 5000));
  ASSERT_TRUE(socket.accepted) << "proxy error " << socket.GetProxyError();

  RecordingProxySocket connection;
  ASSERT_TRUE(socket.Accept(connection));
  // The peer's data arrives over the same connection that carried the negotiation. Accept hands
  // that connection over, and the listening socket is left without a handle.
  EXPECT_EQ(socket.m_hSocket, INVALID_SOCKET);
  ASSERT_EQ(peer.Send("bound", 5), 5);
  std::string got;
  // The bytes went from the peer to the proxy's port and on to the accepted socket, which shows
  // that the relay works.
  EXPECT_TRUE(ReceiveText(connection, "bound", &got)) << "got \"" << got << "\"";
}

// HTTP is left out because CONNECT can't listen; the negotiator refuses that request before
// anything is sent.
INSTANTIATE_TEST_SUITE_P(Real, Listening, testing::Values(kProxySocks4, kProxySocks5), TypeName);

}  // namespace
