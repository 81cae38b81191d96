// The proxy negotiation without a socket: the bytes of every request and the verdict on every reply.
#include "netlib/proxy/proxy_negotiator.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>


namespace {

using Bytes = std::vector<BYTE>;

// Takes ints so that values such as 0xFF can be written without a cast; each is cut to its low
// byte, so a case has to keep its values within 0 to 255.
Bytes B(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) out.push_back(static_cast<BYTE>(v));
  return out;
}

// The terminating zero of a literal is not copied. Where a protocol wants one, the case adds it
// with Cat(B("name"), B({0})).
Bytes B(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The first argument is taken by value and extended, so shared constants such as kSocks5Granted
// stay unchanged and calls can be nested.
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Lays the four bytes in memory in reading order, which is network byte order on any machine.
// Expected messages can therefore list 10, 1, 2, 3 just as the address is written.
DWORD Address(BYTE a, BYTE b, BYTE c, BYTE d) {
  const BYTE bytes[4] = {a, b, c, d};
  DWORD value;
  std::memcpy(&value, bytes, 4);
  return value;
}

const DWORD kTarget = Address(10, 1, 2, 3);

// The arguments of SetProxy in one value, so that a case can give them as one braced group. The
// cases leave user and password empty when authenticate is false.
struct Setup {
  int type;
  bool authenticate;
  std::string user;
  std::string password;
};

// A negotiator with its first message sent, as the socket has it once the proxy took that message.
ProxyNegotiator Started(const Setup& s, int operation = kProxyOperationConnect,
                        const std::string& host = "", DWORD address = kTarget, WORD port = 443) {
  ProxyNegotiator n;
  n.SetProxy(s.type, s.authenticate, s.user, s.password);
  n.Begin(operation, host, address, port);
  Bytes first;
  int error = 0;
  // Has to be EXPECT, because the ASSERT macros return without a value and can't be used in a
  // function that returns something.
  EXPECT_TRUE(n.BuildFirstMessage(first, error));
  // Moves the negotiator on to waiting for a reply. Feeding a reply to a negotiator that has not
  // got past its first message gives kFailed, as AReplyBeforeTheFirstMessageFails checks.
  n.FirstMessageSent();
  return n;
}

// Feeds the reply in pieces of at most `chunk` bytes, never more than the negotiator wants, as the
// socket reads. Returns the first verdict other than "need more" (or the last one); with
// `throughSends` a message to send counts as sent and the reply goes on.
ProxyVerdict FeedReply(ProxyNegotiator& n, const Bytes& reply, std::size_t chunk = 1000,
                       bool throughSends = false) {
  ProxyVerdict verdict;
  std::size_t at = 0;
  while (at < reply.size()) {
    // BytesWanted is asked again before each piece, because it changes as the negotiator learns
    // more about the reply. Even with a chunk of 1000, a piece never crosses the limit the
    // negotiator sets.
    std::size_t take = std::min({chunk, reply.size() - at, n.BytesWanted()});
    // Nothing more is wanted, so the rest of the reply stays unread. Without this break the loop
    // would never end, since `at` would stop moving.
    if (take == 0) break;
    verdict = n.Feed(reply.data() + at, take);
    at += take;
    // Only the first message has to be reported as sent. After kSend the negotiator takes the next
    // reply bytes directly, so going on is enough.
    if (verdict.kind == ProxyVerdict::kSend && throughSends) continue;
    if (verdict.kind != ProxyVerdict::kNeedMore) break;
  }
  // A reply that runs out early ends here with the verdict on its last piece, which is what the
  // kNeedMore cases look at.
  return verdict;
}

// ---- requests --------------------------------------------------------------------------------

struct RequestCase {
  // Also becomes the name of the generated test, so it must be unique within its suite and hold
  // only letters, digits and underscores.
  const char* name;
  Setup setup;
  int operation;
  std::string host;
  // 0 stands for a host that was not resolved, which leaves only the name to pass to the proxy.
  DWORD address;
  WORD port;
  Bytes expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RequestCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class FirstMessage : public testing::TestWithParam<RequestCase> {};

TEST_P(FirstMessage, HasTheProtocolsBytes) {
  const RequestCase& c = GetParam();
  ProxyNegotiator n;
  n.SetProxy(c.setup.type, c.setup.authenticate, c.setup.user, c.setup.password);
  n.Begin(c.operation, c.host, c.address, c.port);
  Bytes message;
  int error = -1;
  ASSERT_TRUE(n.BuildFirstMessage(message, error));
  // The message is also printed as text, which makes a wrong HTTP request readable; for the SOCKS
  // types the byte comparison is the useful part.
  EXPECT_EQ(message, c.expected) << std::string(message.begin(), message.end());
}

INSTANTIATE_TEST_SUITE_P(
    AllTypes, FirstMessage,
    testing::Values(
        RequestCase{"Socks4Connect", {kProxySocks4, false, "", ""}, kProxyOperationConnect, "h", kTarget, 443,
                    B({4, 1, 0x01, 0xBB, 10, 1, 2, 3, 0})},
        RequestCase{"Socks4Bind", {kProxySocks4, false, "", ""}, kProxyOperationListen, "", kTarget, 0,
                    B({4, 2, 0, 0, 10, 1, 2, 3, 0})},
        RequestCase{"Socks4AResolvedGoesAsSocks4", {kProxySocks4A, false, "", ""}, kProxyOperationConnect,
                    "h", kTarget, 80, B({4, 1, 0, 80, 10, 1, 2, 3, 0})},
        RequestCase{"Socks4AName", {kProxySocks4A, false, "", ""}, kProxyOperationConnect, "game.example",
                    0, 21310, Cat(B({4, 1, 0x53, 0x3E, 0, 0, 0, 1, 0}), Cat(B("game.example"), B({0})))},
        RequestCase{"Socks5NoAuth", {kProxySocks5, false, "", ""}, kProxyOperationConnect, "", kTarget, 1,
                    B({5, 1, 0})},
        RequestCase{"Socks5Auth", {kProxySocks5, true, "u", "p"}, kProxyOperationConnect, "", kTarget, 1,
                    B({5, 2, 2, 0})},
        RequestCase{"HttpPlain", {kProxyHttp, false, "", ""}, kProxyOperationConnect, "h", kTarget, 443,
                    B("CONNECT h:443 HTTP/1.1\r\nHost: h:443\r\n\r\n")},
        // Only the proxy's header, and standard Base64: "user:pas" is 8 bytes, "u:p" 3 bytes (no "=").
        RequestCase{"HttpAuth", {kProxyHttp, true, "user", "pas"}, kProxyOperationConnect, "h", kTarget, 443,
                    B("CONNECT h:443 HTTP/1.1\r\nHost: h:443\r\nProxy-Authorization: Basic dXNlcjpwYXM=\r\n\r\n")},
        RequestCase{"HttpAuthFullGroup", {kProxyHttp, true, "u", "p"}, kProxyOperationConnect, "h", kTarget, 8080,
                    B("CONNECT h:8080 HTTP/1.1\r\nHost: h:8080\r\nProxy-Authorization: Basic dTpw\r\n\r\n")},
        // The address form has no host text: the dotted address stands in.
        RequestCase{"HttpAddressForm", {kProxyHttp, false, "", ""}, kProxyOperationConnect, "", kTarget, 443,
                    B("CONNECT 10.1.2.3:443 HTTP/1.1\r\nHost: 10.1.2.3:443\r\n\r\n")}),
    [](const auto& info) { return std::string(info.param.name); });

// Holds no credentials and no port: the refusals depend on type, operation and target alone, so
// the test passes the same values for those in every case.
struct RefusedRequestCase {
  const char* name;
  int type;
  int operation;
  std::string host;
  DWORD address;
  int error;
};

void PrintTo(const RefusedRequestCase& c, std::ostream* os) { *os << c.name; }

class FirstMessageRefused : public testing::TestWithParam<RefusedRequestCase> {};

TEST_P(FirstMessageRefused, GivesTheError) {
  const RefusedRequestCase& c = GetParam();
  ProxyNegotiator n;
  n.SetProxy(c.type, false, "", "");
  n.Begin(c.operation, c.host, c.address, 80);
  Bytes message;
  // Starts at -1 so that a refusal which forgets to set the error shows up as a mismatch.
  int error = -1;
  EXPECT_FALSE(n.BuildFirstMessage(message, error));
  EXPECT_EQ(error, c.error);
}

// The host is written into the text of the CONNECT request, where a line break would start a new
// header and a blank would split the request line. The long name has 256 characters, one above the
// limit. The SOCKS4A name is built with an explicit length of 3, as the literal would otherwise
// stop at its zero byte; on the wire that zero would end the name after "a". CONNECT only opens
// outgoing connections, so HTTP has no way to listen.
INSTANTIATE_TEST_SUITE_P(
    BadTargets, FirstMessageRefused,
    testing::Values(
        RefusedRequestCase{"Socks4CannotPassNames", kProxySocks4, kProxyOperationConnect, "h", 0,
                           kProxyErrorSocks4CannotResolve},
        RefusedRequestCase{"HttpHeaderInjection", kProxyHttp, kProxyOperationConnect,
                           "h:1 HTTP/1.1\r\nX-Evil: 1\r\n", 0, kProxyErrorNegotiation},
        RefusedRequestCase{"HttpBlank", kProxyHttp, kProxyOperationConnect, "a b", 0, kProxyErrorNegotiation},
        RefusedRequestCase{"HttpLongName", kProxyHttp, kProxyOperationConnect, std::string(256, 'a'), 0,
                           kProxyErrorNegotiation},
        RefusedRequestCase{"HttpCannotListen", kProxyHttp, kProxyOperationListen, "", kTarget,
                           kProxyErrorNegotiation},
        RefusedRequestCase{"Socks4ANameWithNul", kProxySocks4A, kProxyOperationConnect, std::string("a\0b", 3),
                           0, kProxyErrorNegotiation},
        RefusedRequestCase{"UnknownType", 9, kProxyOperationConnect, "h", kTarget, kProxyErrorNegotiation}),
    [](const auto& info) { return std::string(info.param.name); });

// Both sides of the length limit are checked, 255 and 256. The colon is refused because the
// request appends ":port" itself, so "a:80" would yield two ports; that also rules out bracketed
// IPv6 addresses.
TEST(ProxyTargetHost, AcceptsNamesAndDottedAddressesUpTo255) {
  EXPECT_TRUE(IsValidProxyTargetHost("localhost"));
  EXPECT_TRUE(IsValidProxyTargetHost("game-1.example_zone.cn"));
  EXPECT_TRUE(IsValidProxyTargetHost("192.168.0.1"));
  EXPECT_TRUE(IsValidProxyTargetHost(std::string(255, 'a')));
  EXPECT_FALSE(IsValidProxyTargetHost(std::string(256, 'a')));
  EXPECT_FALSE(IsValidProxyTargetHost(""));
  for (const char* bad : {"a\rb", "a\nb", "a:80", "a/b", "a b", "a\tb", "[::1]"}) {
    EXPECT_FALSE(IsValidProxyTargetHost(bad)) << bad;
  }
}

// ---- replies ---------------------------------------------------------------------------------

const Setup kSocks4{kProxySocks4, false, "", ""};
const Setup kSocks5{kProxySocks5, false, "", ""};
// The only setup here that offers the password method, so the cases that go through the user name
// exchange need it.
const Setup kSocks5Auth{kProxySocks5, true, "u", "p"};
const Setup kHttp{kProxyHttp, false, "", ""};

const Bytes kSocks5Granted = B({5, 0, 0, 1, 127, 0, 0, 1, 0x1F, 0x90});

struct ReplyCase {
  const char* name;
  Setup setup;
  Bytes reply;
  ProxyVerdict::Kind kind;
  // The cases write the codes as plain numbers, so renumbering an error constant makes them fail.
  // It is 0 for kConnected and kNeedMore.
  int error;
};

void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

class Reply : public testing::TestWithParam<ReplyCase> {};

// Each reply whole, then split into single bytes: the verdict must not depend on how it arrives.
TEST_P(Reply, HasItsVerdictHoweverItArrives) {
  const ReplyCase& c = GetParam();
  // A negotiator keeps its progress, so each way of splitting gets a new one.
  for (std::size_t chunk : {std::size_t{1000}, std::size_t{1}}) {
    ProxyNegotiator n = Started(c.setup);
    // Reply cases hold everything the proxy says in one run of bytes, so the messages to send in
    // between have to be passed over.
    ProxyVerdict v = FeedReply(n, c.reply, chunk, true);
    EXPECT_EQ(v.kind, c.kind) << "chunk " << chunk;
    EXPECT_EQ(v.error, c.error) << "chunk " << chunk;
    if (c.kind == ProxyVerdict::kConnected) {
      // Once connected, the next bytes on the socket belong to the target, so the negotiator must
      // not ask for them.
      EXPECT_EQ(n.BytesWanted(), 0u);
    }
  }
}

// A SOCKS4 reply has 8 bytes. The first must be 0, not the 4 of the request, which is why {4, 90,
// ...} fails although 90 means granted. The codes 91 to 93 all give the same error. Short stops
// after 5 bytes and has no verdict yet.
INSTANTIATE_TEST_SUITE_P(
    Socks4, Reply,
    testing::Values(ReplyCase{"Granted", kSocks4, B({0, 90, 0, 0, 0, 0, 0, 0}), ProxyVerdict::kConnected, 0},
                    ReplyCase{"Rejected91", kSocks4, B({0, 91, 0, 0, 0, 0, 0, 0}), ProxyVerdict::kFailed, 2},
                    ReplyCase{"NoIdent92", kSocks4, B({0, 92, 0, 0, 0, 0, 0, 0}), ProxyVerdict::kFailed, 2},
                    ReplyCase{"IdentMismatch93", kSocks4, B({0, 93, 0, 0, 0, 0, 0, 0}), ProxyVerdict::kFailed, 2},
                    ReplyCase{"WrongVersion", kSocks4, B({4, 90, 0, 0, 0, 0, 0, 0}), ProxyVerdict::kFailed, 2},
                    ReplyCase{"Short", kSocks4, B({0, 90, 0, 0, 0}), ProxyVerdict::kNeedMore, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// AuthGranted in steps: {5, 2} picks the password method and the credentials go out; {1, 0}
// accepts them and the request goes out; the 10 bytes of kSocks5Granted connect. In AuthRefused
// the status is 1 instead of 0, giving error 5. A method that was not offered fails with 4, and a
// password asked for when none is set with 6. The address type decides how long the connect reply
// is, so the unknown type 7 has to fail: its end can't be found.
INSTANTIATE_TEST_SUITE_P(
    Socks5, Reply,
    testing::Values(
        ReplyCase{"NoAuthGranted", kSocks5, Cat(B({5, 0}), kSocks5Granted), ProxyVerdict::kConnected, 0},
        ReplyCase{"MethodReplyNotVersion5", kSocks5, B({4, 0}), ProxyVerdict::kFailed, 3},
        ReplyCase{"NoAcceptableMethod", kSocks5, B({5, 0xFF}), ProxyVerdict::kFailed, 3},
        ReplyCase{"MethodNotOffered", kSocks5, B({5, 1}), ProxyVerdict::kFailed, 4},
        ReplyCase{"PasswordAskedNoneSet", kSocks5, B({5, 2}), ProxyVerdict::kFailed, 6},
        // Offered password and none; the proxy takes none: straight to the request.
        ReplyCase{"AuthOfferedNoneChosen", kSocks5Auth, Cat(B({5, 0}), kSocks5Granted), ProxyVerdict::kConnected, 0},
        ReplyCase{"AuthGranted", kSocks5Auth, Cat(B({5, 2, 1, 0}), kSocks5Granted), ProxyVerdict::kConnected, 0},
        ReplyCase{"AuthRefused", kSocks5Auth, B({5, 2, 1, 1}), ProxyVerdict::kFailed, 5},
        ReplyCase{"ShortMethodReply", kSocks5, B({5}), ProxyVerdict::kNeedMore, 0},
        ReplyCase{"ShortConnectReply", kSocks5, B({5, 0, 5, 0, 0, 1, 127, 0, 0}), ProxyVerdict::kNeedMore, 0},
        ReplyCase{"GeneralFailure", kSocks5, B({5, 0, 5, 1, 0, 1, 0, 0, 0, 0, 0, 0}), ProxyVerdict::kFailed, 2},
        ReplyCase{"ConnectionRefused", kSocks5, B({5, 0, 5, 5, 0, 1, 0, 0, 0, 0, 0, 0}), ProxyVerdict::kFailed, 2},
        ReplyCase{"ReplyNotVersion5", kSocks5, B({5, 0, 4, 0, 0, 1, 0, 0, 0, 0, 0, 0}), ProxyVerdict::kFailed, 2},
        ReplyCase{"UnknownAddressType", kSocks5, B({5, 0, 5, 0, 0, 7, 0, 0, 0, 0}), ProxyVerdict::kFailed, 2},
        // A name of 9 bytes: complete after 16 bytes.
        ReplyCase{"NameReply", kSocks5, Cat(B({5, 0, 5, 0, 0, 3, 9}), Cat(B("proxyhost"), B({0, 80}))),
                  ProxyVerdict::kConnected, 0},
        ReplyCase{"NameReplyShort", kSocks5, Cat(B({5, 0, 5, 0, 0, 3, 9}), B("proxyhost")),
                  ProxyVerdict::kNeedMore, 0},
        // IPv6: 4 + 16 + 2 bytes.
        ReplyCase{"IPv6Reply", kSocks5, Cat(B({5, 0, 5, 0, 0, 4}), Bytes(18, 0)), ProxyVerdict::kConnected, 0},
        ReplyCase{"IPv6ReplyShort", kSocks5, Cat(B({5, 0, 5, 0, 0, 4}), Bytes(17, 0)), ProxyVerdict::kNeedMore, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A bad status fails as soon as its line is complete: Status407 has no blank line and still gets
// its verdict. A 200 only counts as connected at the blank line, so MissingBlankLine needs more.
// EndlessHeaders puts kMaxHttpReply bytes behind the 17 bytes of the status line; without that
// limit a proxy that never sends a blank line would keep the negotiation going.
INSTANTIATE_TEST_SUITE_P(
    Http, Reply,
    testing::Values(
        ReplyCase{"Ok11", kHttp, B("HTTP/1.1 200 Connection established\r\n\r\n"), ProxyVerdict::kConnected, 0},
        ReplyCase{"OkWithHeaders", kHttp, B("HTTP/1.0 200 OK\r\nProxy-agent: x\r\n\r\n"), ProxyVerdict::kConnected, 0},
        ReplyCase{"Status407", kHttp, B("HTTP/1.0 407 Proxy Authentication Required\r\n"), ProxyVerdict::kFailed, 2},
        ReplyCase{"Status403", kHttp, B("HTTP/1.1 403 Forbidden\r\n\r\n"), ProxyVerdict::kFailed, 2},
        ReplyCase{"NotHttp", kHttp, B("SSH-2.0-x\r\n"), ProxyVerdict::kFailed, 2},
        ReplyCase{"NoSpace", kHttp, B("HTTP/1.1\r\n"), ProxyVerdict::kFailed, 2},
        ReplyCase{"SpaceAtEnd", kHttp, B("HTTP/1.1 \r\n"), ProxyVerdict::kFailed, 2},
        ReplyCase{"MissingBlankLine", kHttp, B("HTTP/1.1 200 OK\r\nVia: x\r\n"), ProxyVerdict::kNeedMore, 0},
        ReplyCase{"EndlessHeaders", kHttp,
                  Cat(B("HTTP/1.1 200 OK\r\n"), Bytes(ProxyNegotiator::kMaxHttpReply, 'x')),
                  ProxyVerdict::kFailed, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the bytes sent on the way -----------------------------------------------------------------

TEST(Socks5Negotiation, SendsCredentialsThenTheRequest) {
  ProxyNegotiator n = Started(kSocks5Auth);
  // Without throughSends the feeding stops at kSend, so the message can be examined before the
  // next reply goes in.
  ProxyVerdict v = FeedReply(n, B({5, 2}));
  ASSERT_EQ(v.kind, ProxyVerdict::kSend);
  // The user name exchange has its own version, 1. Each string follows its length byte.
  EXPECT_EQ(v.message, B({1, 1, 'u', 1, 'p'}));
  EXPECT_EQ(n.ReceiveFailureError(), kProxyErrorSocks5AuthRefused); // a receive failing now is a refusal
  v = FeedReply(n, B({1, 0}));
  ASSERT_EQ(v.kind, ProxyVerdict::kSend);
  EXPECT_EQ(v.message, B({5, 1, 0, 1, 10, 1, 2, 3, 0x01, 0xBB}));
  // The credentials have been accepted, so a receive failing from here on is again the general
  // error.
  EXPECT_EQ(n.ReceiveFailureError(), kProxyErrorNegotiation);
}

TEST(Socks5Negotiation, PassesAnUnresolvedNameToTheProxy) {
  ProxyNegotiator n = Started(kSocks5, kProxyOperationConnect, "game.example", 0, 21310);
  ProxyVerdict v = FeedReply(n, B({5, 0}));
  ASSERT_EQ(v.kind, ProxyVerdict::kSend);
  // Address type 3 is a name with its length in front, 12 for "game.example". Unlike SOCKS4A there
  // is no zero at the end; port 21310 follows directly.
  EXPECT_EQ(v.message, Cat(B({5, 1, 0, 3, 12}), Cat(B("game.example"), B({0x53, 0x3E}))));
}

TEST(Socks5Negotiation, RefusesCredentialsLongerThan255) {
  // The length has one byte on the wire, and 256 would become 0 there. The first message carries
  // no credentials, so it is still built; the failure comes only when the proxy picks the password
  // method.
  ProxyNegotiator n = Started({kProxySocks5, true, std::string(256, 'u'), "p"});
  ProxyVerdict v = FeedReply(n, B({5, 2}));
  EXPECT_EQ(v.kind, ProxyVerdict::kFailed);
  EXPECT_EQ(v.error, kProxyErrorNegotiation);
}

TEST(HttpNegotiation, LeavesTheBytesBehindTheBlankLineUnread) {
  ProxyNegotiator n = Started(kHttp);
  const Bytes reply = B("HTTP/1.1 200 OK\r\n\r\nhello");
  std::size_t read = 0;
  ProxyVerdict v;
  while (read < reply.size() && n.BytesWanted() > 0) {
    // The end of the headers can't be known in advance. Asking for more than one byte at a time
    // could take bytes of the target along with the headers.
    ASSERT_EQ(n.BytesWanted(), 1u);
    v = n.Feed(&reply[read], 1);
    ++read;
  }
  EXPECT_EQ(v.kind, ProxyVerdict::kConnected);
  // The reply has 24 bytes and 19 of them are the proxy's, so "hello" is still there for the
  // socket's user.
  EXPECT_EQ(read, reply.size() - 5);
  EXPECT_EQ(n.PendingOperation(), kProxyOperationNone);
}

TEST(Negotiation, AReplyBeforeTheFirstMessageFails) {
  ProxyNegotiator n;
  n.SetProxy(kProxySocks5, false, "", "");
  n.Begin(kProxyOperationConnect, "", kTarget, 80);
  // This would be a valid method reply after the first message; only its timing makes it fail.
  const BYTE reply[] = {5, 0};
  ProxyVerdict v = n.Feed(reply, 2);
  EXPECT_EQ(v.kind, ProxyVerdict::kFailed);
  EXPECT_EQ(v.error, kProxyErrorNegotiation);
}

// ---- listening through the proxy ----------------------------------------------------------------

TEST(Socks4Listen, ReportsTheBoundPortThenTheIncomingPeer) {
  ProxyNegotiator n = Started(kSocks4, kProxyOperationListen, "", kTarget, 0);
  ProxyVerdict v = FeedReply(n, B({0, 90, 0x12, 0x34, 192, 168, 1, 2}));
  ASSERT_EQ(v.kind, ProxyVerdict::kBound);
  EXPECT_EQ(v.boundAddress, Address(192, 168, 1, 2));
  EXPECT_EQ(v.boundPort, 0x1234);
  // The first reply only says where the proxy listens. The operation stays pending until a second
  // reply reports the peer.
  EXPECT_EQ(n.PendingOperation(), kProxyOperationListen);
  v = FeedReply(n, B({0, 90, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(v.kind, ProxyVerdict::kAccepted);
  EXPECT_EQ(n.PendingOperation(), kProxyOperationNone);
}

TEST(Socks4Listen, ASecondReplyRejectedFails) {
  ProxyNegotiator n = Started(kSocks4, kProxyOperationListen, "", kTarget, 0);
  // Port 0, 1 is enough for kBound, so the failure below comes from the second reply alone.
  ASSERT_EQ(FeedReply(n, B({0, 90, 0, 1, 0, 0, 0, 0})).kind, ProxyVerdict::kBound);
  EXPECT_EQ(FeedReply(n, B({0, 91, 0, 0, 0, 0, 0, 0})).kind, ProxyVerdict::kFailed);
}

TEST(Socks5Listen, ReportsTheBoundPortThenTheIncomingPeer) {
  ProxyNegotiator n = Started(kSocks5, kProxyOperationListen, "", kTarget, 0);
  // SOCKS5 settles the method before the listen request goes out, so there are three replies here
  // against two for SOCKS4.
  ASSERT_EQ(FeedReply(n, B({5, 0})).kind, ProxyVerdict::kSend);
  ProxyVerdict v = FeedReply(n, B({5, 0, 0, 1, 127, 0, 0, 1, 0x23, 0x45}));
  ASSERT_EQ(v.kind, ProxyVerdict::kBound);
  EXPECT_EQ(v.boundAddress, Address(127, 0, 0, 1));
  EXPECT_EQ(v.boundPort, 0x2345);
  EXPECT_EQ(FeedReply(n, B({5, 0, 0, 1, 10, 1, 2, 3, 0, 1})).kind, ProxyVerdict::kAccepted);
}

TEST(Socks5Listen, ABoundNameCannotBeReported) {
  ProxyNegotiator n = Started(kSocks5, kProxyOperationListen, "", kTarget, 0);
  ASSERT_EQ(FeedReply(n, B({5, 0})).kind, ProxyVerdict::kSend);
  // The reply is complete and granted, with a name of one byte. A connection accepts such a reply,
  // but boundAddress has room only for an IPv4 address, so listening has to fail.
  EXPECT_EQ(FeedReply(n, Cat(B({5, 0, 0, 3, 1, 'h'}), B({0, 1}))).kind, ProxyVerdict::kFailed);
}

}  // namespace
