// The game connection's way through a proxy, under Wine: the timed proxy socket reaches the
// stand-in game server through each real proxy of proxy_peers.sh, gives its socket up to a
// CNetConnection, and the connection greets and runs the version check over it.
#include "netlib/win32/connection/net_connection.h"  // first: it brings Winsock in before <windows.h>
#include "netlib/core/net_message_blocks.h"
#include "tests/support/net_receiver.h"
#include "netlib/win32/connection/socket_window.h"
#include "tests/support/stand_in_server.h"
#include "netlib/win32/proxy/timed_proxy_socket.h"

#include "netlib/core/codec_flags.h"
#include "base/system_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/message_pump.h"
#include "tests/support/proxy_peers.h"
#include "tests/support/sockets_environment.h"

namespace {

const auto* const kSockets = testing::AddGlobalTestEnvironment(new CSocketsEnvironment);

// A version the client doesn't have itself, so that the reply can only be the server's.
constexpr DWORD kServerMajor = 3;
constexpr DWORD kServerMinor = 7;
constexpr DWORD kCheckVersion = 201001;

// The proxy socket, counting the notifications that still reach it once its socket is given up.
class WatchedProxySocket : public CTimedProxySocket {
 public:
  bool handedOver = false;
  int lateNotifications = 0;

 protected:
  void OnReceive(int errorCode) override {
    lateNotifications += handedOver;
    CTimedProxySocket::OnReceive(errorCode);
  }
  void OnSend(int errorCode) override {
    lateNotifications += handedOver;
    CTimedProxySocket::OnSend(errorCode);
  }
  void OnClose(int errorCode) override {
    lateNotifications += handedOver;
    CTimedProxySocket::OnClose(errorCode);
  }
};

// How to reach the server: a proxy of peers.txt, the host named to it, the credentials.
struct Route {
  const char* name;
  int type;
  const char* proxyPort;  // name in peers.txt
  const char* host;       // "@": the name only our SOCKS4A peer resolves
  const char* user;       // names in peers.txt, or null for none
  const char* password;
};

void PrintTo(const Route& r, std::ostream* os) { *os << r.name; }

class ProxyGameServer : public testing::TestWithParam<Route> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_peers.Loaded()) << "no " << ProxyPeers::File() << ": run through ctest (fixture proxy_peers)";
    const Route& r = GetParam();
    if (m_peers.Port(r.proxyPort) == 0) GTEST_SKIP() << r.proxyPort << " needs root to set up";
    std::string error;
    ASSERT_TRUE(LoadSystemSettings(kSystemSettingsFile, m_settings, &error)) << error;
    const std::string version = std::to_string(kServerMajor) + "." + std::to_string(kServerMinor);
    ASSERT_TRUE(m_server.Start({"--version", version}, &error)) << error;
    m_connection.SetCodec(m_settings.connectionKey.data(), 128, CODEC_AES, 0);
  }
  void TearDown() override { m_connection.Close(); }

  // The game connection's two steps: the proxy socket negotiates within 10 s, then the
  // connection takes its socket over and greets first. From Attach on the connection alone
  // owns the socket (its failure closes it too), so the proxy socket must let go of it before.
  BOOL ConnectThroughProxy(WatchedProxySocket& proxy, CNetConnection& connection) {
    const Route& r = GetParam();
    const std::string host = std::string(r.host) == "@" ? m_peers.Text("proxy_only_host") : r.host;
    const std::string user = r.user ? m_peers.Text(r.user) : "";
    const std::string password = r.password ? m_peers.Text(r.password) : "";
    proxy.handedOver = false;
    if (!proxy.ConnectWithTimeout(host.c_str(), m_server.Port(), r.type, "127.0.0.1", m_peers.Port(r.proxyPort),
                                  r.user ? user.c_str() : nullptr, r.password ? password.c_str() : nullptr, 10)) {
      ADD_FAILURE() << "proxy error " << proxy.GetProxyError();
      return FALSE;
    }
    m_handedOver = proxy.Detach();
    proxy.handedOver = true;
    return connection.Attach(m_handedOver, nullptr, m_receiver.ThreadId(), FALSE, m_settings.greeting.c_str(), 21,
                              10000, nullptr, 0, 5);
  }

  // The version check as the game connection sends it: empty body, waiting for the reply.
  void ExpectVersionCheck(CNetConnection& connection) {
    NetRouting routing = {};
    routing.needReply = 1;
    NetMessage request = {};
    request.header.code = kCheckVersion;
    NetMessage reply = {};
    BOOL timedOut = FALSE;
    const BOOL ok = connection.Transact(routing, request, &reply, timedOut, 15000, 0, 0, 1, nullptr, 0);
    std::vector<BYTE> data;
    if (reply.dataLength > 0) data.assign(reply.data, reply.data + reply.dataLength);
    FreeMessageData(&reply);
    ASSERT_TRUE(ok) << (timedOut ? "timed out" : "not sent");
    EXPECT_EQ(reply.header.code, 10u);
    ASSERT_EQ(data.size(), 28u);
    EXPECT_EQ(LoadLe32(data.data()), kServerMajor);
    EXPECT_EQ(LoadLe32(data.data() + 4), kServerMinor);
  }

  // The server read the greeting ([u32 21] and the 21 bytes) first, then the request.
  void ExpectServerLog(int client, DWORD requestId) {
    const std::string who = "client=" + std::to_string(client);
    const std::string greeting = GreetingLogBytes(m_settings.greeting);
    bool greeted = false;
    for (const std::string& line : m_server.LogLinesStarting("greeting " + who + " ok"))
      greeted |= LogField(line, "bytes") == greeting;
    EXPECT_TRUE(greeted) << "no good greeting from " << who;
    bool asked = false;
    for (const std::string& line : m_server.LogLinesStarting("msg " + who + " "))
      asked |= LogField(line, "code") == std::to_string(kCheckVersion) &&
               LogField(line, "id") == std::to_string(requestId);
    EXPECT_TRUE(asked) << "no version check from " << who;
  }

  const ProxyPeers& m_peers = ProxyPeers::Get();
  SystemSettings m_settings;
  CStandInServer m_server;
  CNetReceiver m_receiver;
  CNetConnection m_connection{nullptr, 0, 0, 0, 1, kMaxPieceLimit};
  SOCKET m_handedOver = INVALID_SOCKET;
};

TEST_P(ProxyGameServer, PassesTheVersionCheck) {
  WatchedProxySocket proxy;
  ASSERT_TRUE(ConnectThroughProxy(proxy, m_connection));
  EXPECT_EQ(proxy.m_hSocket, INVALID_SOCKET);
  EXPECT_EQ(CAsyncSocket::FromHandle(m_handedOver), nullptr);
  EXPECT_EQ(m_connection.GetSocket(), m_handedOver);
  EXPECT_TRUE(m_connection.IsConnected());

  ExpectVersionCheck(m_connection);
  ExpectServerLog(1, 1);
  EXPECT_EQ(m_server.LogLinesStarting("connect ").size(), 1u) << "one connection, through the proxy";

  // Whatever was still queued for the proxy socket is dispatched here: none of it may reach it.
  PumpFor(100);
  EXPECT_EQ(proxy.lateNotifications, 0);
  EXPECT_EQ(m_receiver.Count(NETMSG_ERROR), 0u);
  EXPECT_EQ(m_receiver.Count(NETMSG_CLOSED), 0u);

  m_connection.Close();
  EXPECT_TRUE(m_server.WaitForLog("closed client=1 by-peer", 1, 5000)) << "the proxy relays the close";
}

const Route kSocks4{"Socks4", kProxySocks4, "socks", "127.0.0.1", nullptr, nullptr};
const Route kSocks4AName{"Socks4AName", kProxySocks4A, "socks4a", "@", nullptr, nullptr};
const Route kSocks5{"Socks5", kProxySocks5, "socks", "localhost", nullptr, nullptr};
const Route kSocks5Password{"Socks5Password", kProxySocks5, "socks_auth", "127.0.0.1", "socks_user", "socks_password"};
const Route kHttp{"Http", kProxyHttp, "http", "127.0.0.1", nullptr, nullptr};
const Route kHttpBasic{"HttpBasic", kProxyHttp, "http_auth", "localhost", "http_user", "http_password"};

std::string RouteName(const testing::TestParamInfo<Route>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Real, ProxyGameServer,
                         testing::Values(kSocks4, kSocks4AName, kSocks5, kSocks5Password, kHttp, kHttpBasic),
                         RouteName);

// As the game connection does on every connect: the same proxy socket and connection again.
// Each socket is closed once, by the connection: a socket made after the close may get the old
// handle value, and the proxy socket going away must leave it alone.
class ProxyHandOver : public ProxyGameServer {};

TEST_P(ProxyHandOver, ReconnectsWithTheSameObjects) {
  SOCKET fresh = INVALID_SOCKET;
  {
    WatchedProxySocket proxy;
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE(round);
      m_connection.Close();
      ASSERT_TRUE(ConnectThroughProxy(proxy, m_connection));
      ExpectVersionCheck(m_connection);
      ExpectServerLog(round, 1);  // new peer counters on every open
    }
    m_connection.Close();
    ASSERT_TRUE(m_server.WaitForLog("closed client=2 by-peer", 1, 5000));
    fresh = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_NE(fresh, INVALID_SOCKET);
    PumpFor(100);
    EXPECT_EQ(proxy.lateNotifications, 0);
  }
  int type = 0;
  int size = sizeof type;
  EXPECT_EQ(getsockopt(fresh, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &size), 0)
      << "a socket closed behind its owner's back (error " << WSAGetLastError() << ")";
  closesocket(fresh);
}

// A connection whose network thread selects the socket's notifications only once the server's
// notification, sent right after the greeting, waits in the socket.
class LateSelectingConnection : public CNetConnection {
 public:
  explicit LateSelectingConnection(CStandInServer& server)
      : CNetConnection(nullptr, 0, 0, 0, 1, kMaxPieceLimit), m_server(server) {}
  // The network thread calls into this class: it must end before this part of the object goes.
  ~LateSelectingConnection() override { Close(); }
  bool pushed = false;

 protected:
  HWND CreateSocketWindow() override {
    if (m_server.WaitForLog("greeting client=1 ok", 1, 5000) && m_server.Command("notify 400001 data=0102") == "ok 1") {
      u_long waiting = 0;
      for (int i = 0; i < 300 && waiting == 0; ++i) {
        Sleep(10);
        ioctlsocket(GetSocket(), FIONREAD, &waiting);
      }
      pushed = waiting > 0;
    }
    return CNetConnection::CreateSocketWindow();
  }

 private:
  CStandInServer& m_server;
};

// Between the proxy socket letting go and the network thread's select nobody watches the socket:
// what the server sent meanwhile is read once the connection watches it.
TEST_P(ProxyHandOver, BytesThatCameBeforeTheSelectAreRead) {
  LateSelectingConnection connection(m_server);
  connection.SetCodec(m_settings.connectionKey.data(), 128, CODEC_AES, 0);
  WatchedProxySocket proxy;
  ASSERT_TRUE(ConnectThroughProxy(proxy, connection));
  ASSERT_TRUE(connection.pushed) << "the notification did not arrive before the select";
  ASSERT_TRUE(m_receiver.WaitFor(400001, 1, 3000));
  EXPECT_EQ(m_receiver.Messages()[0].data, (std::vector<BYTE>{1, 2}));
  EXPECT_EQ(m_receiver.Messages()[0].connectionId, static_cast<DWORD>(connection.GetConnectionId()));
  ExpectVersionCheck(connection);
}

INSTANTIATE_TEST_SUITE_P(Real, ProxyHandOver, testing::Values(kSocks5Password, kHttpBasic), RouteName);

}  // namespace
