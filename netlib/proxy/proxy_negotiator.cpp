/*
 * Runs the client side of a SOCKS4, SOCKS4A, SOCKS5 or HTTP CONNECT proxy handshake as a state
 * machine that does no socket I/O itself. The caller starts with Begin, sends what
 * BuildFirstMessage produced, calls FirstMessageSent, then reads BytesWanted bytes at a time into
 * Feed. Each verdict says whether to read on, send another message, report a bound address, or
 * stop with success or failure. m_step records which reply is due, while m_reply and m_expected
 * collect exactly one reply of known length; HTTP text gathers in m_httpReply instead.
 */
#include "netlib/proxy/proxy_negotiator.h"

#include <cstdio>
#include <cstring>

#include "netlib/core/base64_coder.h"

namespace {

constexpr BYTE kSocks4Version = 4;
constexpr BYTE kSocks4Granted = 90;
constexpr BYTE kSocks5Version = 5;
constexpr BYTE kSocks5MethodNone = 0;
constexpr BYTE kSocks5MethodPassword = 2;
constexpr BYTE kSocks5NoAcceptableMethod = 0xFF;
constexpr BYTE kSocks5PasswordVersion = 1;
constexpr BYTE kSocks5AddressIPv4 = 1;
constexpr BYTE kSocks5AddressName = 3;
constexpr BYTE kSocks5AddressIPv6 = 4;
constexpr std::size_t kSocks4Reply = 8;
constexpr std::size_t kSocks5ReplyHead = 5; // enough to know the reply's length

// SOCKS4 and SOCKS5 share these codes: 1 is CONNECT, 2 is BIND. Anything but a listen becomes a
// connect.
BYTE CommandOf(int operation) { return operation == kProxyOperationListen ? 2 : 1; }

void AppendPort(std::vector<BYTE>& out, WORD port) {
  out.push_back(static_cast<BYTE>(port >> 8));
  out.push_back(static_cast<BYTE>(port & 0xFF));
}

// The value is already in network order, so its bytes are copied as they lie in memory; shifting
// as AppendPort does would reverse them on a little-endian machine.
void AppendAddress(std::vector<BYTE>& out, DWORD networkOrder) {
  BYTE bytes[4];
  std::memcpy(bytes, &networkOrder, 4);
  out.insert(out.end(), bytes, bytes + 4);
}

DWORD AddressAt(const std::vector<BYTE>& reply, std::size_t offset) {
  DWORD address;
  std::memcpy(&address, reply.data() + offset, 4);
  return address;
}

// Big-endian on the wire: bytes 0x1F 0x90 give 8080.
WORD PortAt(const std::vector<BYTE>& reply, std::size_t offset) {
  return static_cast<WORD>((reply[offset] << 8) | reply[offset + 1]);
}

ProxyVerdict Verdict(ProxyVerdict::Kind kind) {
  ProxyVerdict verdict;
  verdict.kind = kind;
  return verdict;
}

ProxyVerdict Failure(int error) {
  ProxyVerdict verdict;
  verdict.kind = ProxyVerdict::kFailed;
  verdict.error = error;
  return verdict;
}

bool IsHostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.';
}

}  // namespace

// The 255 limit lets the length fit SOCKS5's single length byte and bounds the HTTP request line.
// The character set leaves out spaces, colons and line breaks, so a host cannot add header lines;
// IPv6 literals are refused as well.
bool IsValidProxyTargetHost(const std::string& host) {
  if (host.empty() || host.size() > 255) return false;
  for (char c : host) {
    if (!IsHostCharacter(c)) return false;
  }
  return true;
}

void ProxyNegotiator::SetProxy(int type, bool authenticate, const std::string& user,
                               const std::string& password) {
  m_type = type;
  m_authenticate = authenticate;
  m_user = user;
  m_password = password;
}

// An address of 0 means unresolved, so the proxy is given the host name instead. Step 0 makes Feed
// fail until FirstMessageSent is called.
void ProxyNegotiator::Begin(int operation, const std::string& host, DWORD address, WORD port) {
  ResetReceiveState();
  m_operation = operation;
  m_step = 0;
  m_host = host;
  m_address = address;
  m_port = port;
}

// With no operation set, BytesWanted returns 0 and Feed ignores its input. Code that still needs
// m_operation must read it before this call.
void ProxyNegotiator::ResetNegotiation() {
  m_step = 0;
  m_operation = kProxyOperationNone;
}

void ProxyNegotiator::ResetReceiveState() {
  m_reply.clear();
  m_expected = 0;
  m_httpReply.clear();
}

std::string ProxyNegotiator::TargetHostText() const {
  if (!m_host.empty() || m_address == 0) return m_host;
  BYTE b[4];
  std::memcpy(b, &m_address, 4);
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
  return text;
}

// The error is preset for the failing paths, so it means something only when the result is false.
bool ProxyNegotiator::BuildFirstMessage(std::vector<BYTE>& message, int& error) const {
  message.clear();
  error = kProxyErrorNegotiation;
  switch (m_type) {
    case kProxySocks4:
    case kProxySocks4A:
      message.push_back(kSocks4Version);
      message.push_back(CommandOf(m_operation));
      AppendPort(message, m_port);
      // Plain SOCKS4 can carry only an IPv4 address. SOCKS4A falls back to the name when there is
      // none.
      if (m_address != 0) {
        AppendAddress(message, m_address);
        message.push_back(0); // empty user id
        return true;
      }
      if (m_type == kProxySocks4) {
        error = kProxyErrorSocks4CannotResolve;
        return false;
      }
      if (!IsValidProxyTargetHost(m_host)) return false;
      // SOCKS4A: an address of 0.0.0.x tells the proxy that the host name follows the user id.
      message.insert(message.end(), {0, 0, 0, 1, 0});
      message.insert(message.end(), m_host.begin(), m_host.end());
      message.push_back(0);
      return true;
    case kProxySocks5:
      if (m_authenticate) {
        // Offering "none" as well lets a proxy that needs no login skip the password step.
        message = {kSocks5Version, 2, kSocks5MethodPassword, kSocks5MethodNone};
      } else {
        message = {kSocks5Version, 1, kSocks5MethodNone};
      }
      return true;
    case kProxyHttp: {
      const std::string host = TargetHostText();
      // An HTTP proxy cannot listen for us, and the host goes into header lines.
      if (m_operation != kProxyOperationConnect || !IsValidProxyTargetHost(host)) return false;
      // The longest text is 549 characters: two hosts of 255, two five-digit ports and 29 fixed
      // characters, so nothing is cut off.
      char line[600];
      std::snprintf(line, sizeof line, "CONNECT %s:%u HTTP/1.1\r\nHost: %s:%u\r\n", host.c_str(),
                    unsigned{m_port}, host.c_str(), unsigned{m_port});
      std::string request = line;
      if (m_authenticate) {
        // Standard padding: the proxy compares the text with its own encoding of the credentials.
        const std::string credentials = m_user + ":" + m_password;
        std::vector<BYTE> encoded;
        CBase64Coder coder;
        if (!coder.Encode(std::vector<BYTE>(credentials.begin(), credentials.end()), encoded,
                          Base64Padding::kStandard)) {
          return false;
        }
        request += "Proxy-Authorization: Basic " + std::string(encoded.begin(), encoded.end()) + "\r\n";
      }
      request += "\r\n";
      message.assign(request.begin(), request.end());
      return true;
    }
    default:
      return false;
  }
}

// Call this once the first message is out. The receive state is reset before m_expected is set, as
// the reset zeroes it. SOCKS5 first answers with two bytes, version and chosen method.
void ProxyNegotiator::FirstMessageSent() {
  m_step = 1;
  ResetReceiveState();
  if (m_type == kProxySocks4 || m_type == kProxySocks4A) m_expected = kSocks4Reply;
  if (m_type == kProxySocks5) m_expected = 2;
}

// An HTTP reply has no length known beforehand, so it is read byte by byte; a larger read could
// swallow tunnel data that follows the blank line.
std::size_t ProxyNegotiator::BytesWanted() const {
  if (m_operation == kProxyOperationNone || m_step == 0) return 0;
  if (m_type == kProxyHttp) return 1;
  return m_expected > m_reply.size() ? m_expected - m_reply.size() : 0;
}

// A proxy may refuse credentials by just closing the connection, so a failed read while the SOCKS5
// password answer is due counts as a refusal.
int ProxyNegotiator::ReceiveFailureError() const {
  return m_type == kProxySocks5 && m_step == 2 ? kProxyErrorSocks5AuthRefused : kProxyErrorNegotiation;
}

ProxyVerdict ProxyNegotiator::Expect(std::size_t bytes) {
  m_reply.clear();
  m_expected = bytes;
  return Verdict(ProxyVerdict::kNeedMore);
}

// The address sits at offset 4 in both protocols, but the port is at 2 in SOCKS4 and at 8 in
// SOCKS5. Both are read before Expect clears m_reply.
ProxyVerdict ProxyNegotiator::Bound(std::size_t portOffset, int nextStep, std::size_t nextExpected) {
  ProxyVerdict verdict = Verdict(ProxyVerdict::kBound);
  verdict.boundAddress = AddressAt(m_reply, 4);
  verdict.boundPort = PortAt(m_reply, portOffset);
  m_step = nextStep;
  Expect(nextExpected);
  return verdict;
}

// Bytes after the one that completes a verdict are dropped, so callers should pass no more than
// BytesWanted asked for.
ProxyVerdict ProxyNegotiator::Feed(const BYTE* data, std::size_t size) {
  if (m_operation == kProxyOperationNone) return Verdict(ProxyVerdict::kNeedMore);
  // A reply before our first message is nothing we asked for.
  if (m_step == 0) return Failure(kProxyErrorNegotiation);
  if (m_type == kProxyHttp) {
    for (std::size_t i = 0; i < size; ++i) {
      ProxyVerdict verdict = FeedHttp(data[i]);
      if (verdict.kind != ProxyVerdict::kNeedMore) return verdict;
    }
    return Verdict(ProxyVerdict::kNeedMore);
  }
  if (m_type != kProxySocks4 && m_type != kProxySocks4A && m_type != kProxySocks5) {
    return Failure(kProxyErrorNegotiation);
  }
  std::size_t used = 0;
  // A second pass happens when a SOCKS5 head has just raised m_expected and input remains. A
  // 10-byte IPv4 reply passed whole is taken as 5 bytes, then 5 more.
  for (;;) {
    const std::size_t room = m_expected > m_reply.size() ? m_expected - m_reply.size() : 0;
    const std::size_t take = size - used < room ? size - used : room;
    m_reply.insert(m_reply.end(), data + used, data + used + take);
    used += take;
    if (m_reply.size() < m_expected) return Verdict(ProxyVerdict::kNeedMore);
    ProxyVerdict verdict = m_type == kProxySocks5 ? FeedSocks5() : FeedSocks4();
    if (verdict.kind != ProxyVerdict::kNeedMore || used == size) return verdict;
  }
}

// A connect ends with one granted reply. A listen gets two: the first gives the bound address, the
// second says the peer has connected.
ProxyVerdict ProxyNegotiator::FeedSocks4() {
  if (m_reply[0] != 0 || m_reply[1] != kSocks4Granted) return Failure(kProxyErrorNegotiation);
  if (m_operation == kProxyOperationConnect) {
    ResetReceiveState();
    ResetNegotiation();
    return Verdict(ProxyVerdict::kConnected);
  }
  if (m_step == 1) return Bound(2, 2, kSocks4Reply);
  ResetReceiveState();
  ResetNegotiation();
  return Verdict(ProxyVerdict::kAccepted);
}

// Needs the five head bytes, since byte 4 holds the name length for that address type: a name of
// 11 gives 4 + 1 + 11 + 2 = 18. Every known form exceeds the head; 0 marks an unknown type.
std::size_t ProxyNegotiator::Socks5ReplyLength() const {
  switch (m_reply[3]) {
    case kSocks5AddressIPv4: return 4 + 4 + 2;
    case kSocks5AddressName: return 4 + 1 + m_reply[4] + 2;
    case kSocks5AddressIPv6: return 4 + 16 + 2;
    default: return 0;
  }
}

// Reached from step 1 when no login is needed, or from step 2 after the password is accepted. The
// longest request, with a 255-character name, takes 262 bytes.
ProxyVerdict ProxyNegotiator::Socks5Request() {
  ProxyVerdict verdict = Verdict(ProxyVerdict::kSend);
  std::vector<BYTE>& m = verdict.message;
  m.reserve(7 + 255);
  m.insert(m.end(), {kSocks5Version, CommandOf(m_operation), 0});
  if (m_address != 0) {
    m.push_back(kSocks5AddressIPv4);
    AppendAddress(m, m_address);
  } else {
    if (!IsValidProxyTargetHost(m_host)) return Failure(kProxyErrorNegotiation);
    m.push_back(kSocks5AddressName);
    m.push_back(static_cast<BYTE>(m_host.size()));
    m.insert(m.end(), m_host.begin(), m_host.end());
  }
  AppendPort(m, m_port);
  m_step = 3;
  Expect(kSocks5ReplyHead);
  return verdict;
}

ProxyVerdict ProxyNegotiator::FeedSocks5() {
  if (m_step == 1) {
    if (m_reply[0] != kSocks5Version || m_reply[1] == kSocks5NoAcceptableMethod) {
      return Failure(kProxyErrorSocks5NoMethod);
    }
    if (m_reply[1] == kSocks5MethodNone) return Socks5Request();
    if (m_reply[1] != kSocks5MethodPassword) return Failure(kProxyErrorSocks5MethodNotOffered);
    if (!m_authenticate) return Failure(kProxyErrorSocks5AuthNeeded);
    // Each length is sent as a single byte, so oversized credentials are refused rather than
    // truncated.
    if (m_user.size() > kMaxCredential || m_password.size() > kMaxCredential) {
      return Failure(kProxyErrorNegotiation);
    }
    ProxyVerdict verdict = Verdict(ProxyVerdict::kSend);
    std::vector<BYTE>& m = verdict.message;
    m.push_back(kSocks5PasswordVersion);
    m.push_back(static_cast<BYTE>(m_user.size()));
    m.insert(m.end(), m_user.begin(), m_user.end());
    m.push_back(static_cast<BYTE>(m_password.size()));
    m.insert(m.end(), m_password.begin(), m_password.end());
    m_step = 2;
    Expect(2);
    return verdict;
  }
  if (m_step == 2) {
    if (m_reply[1] != 0) return Failure(kProxyErrorSocks5AuthRefused);
    return Socks5Request();
  }
  // Steps 3 and 4: the reply to the request, and for a listen the one announcing the peer.
  if (m_reply.size() == kSocks5ReplyHead) {
    if (m_reply[0] != kSocks5Version || m_reply[1] != 0) return Failure(kProxyErrorNegotiation);
    const std::size_t length = Socks5ReplyLength();
    if (length == 0) return Failure(kProxyErrorNegotiation);
    m_expected = length;
    return Verdict(ProxyVerdict::kNeedMore);
  }
  if (m_operation == kProxyOperationConnect || m_step == 4) {
    // The verdict is chosen first because ResetNegotiation clears m_operation.
    ProxyVerdict verdict = Verdict(m_operation == kProxyOperationConnect ? ProxyVerdict::kConnected
                                                                       : ProxyVerdict::kAccepted);
    ResetNegotiation();
    ResetReceiveState();
    return verdict;
  }
  // The bound address is reported as IPv4; any other form can't be told to the user.
  if (m_reply[3] != kSocks5AddressIPv4) return Failure(kProxyErrorNegotiation);
  return Bound(8, 4, kSocks5ReplyHead);
}

// Takes one byte and rescans the text so far; kMaxHttpReply bounds both memory and work if the
// headers never end.
ProxyVerdict ProxyNegotiator::FeedHttp(BYTE byte) {
  static const char kPrefix[] = "HTTP/";
  constexpr std::size_t kPrefixLength = sizeof kPrefix - 1;
  m_httpReply += static_cast<char>(byte);
  const std::size_t size = m_httpReply.size();
  if (size > kMaxHttpReply) return Failure(kProxyErrorNegotiation);
  // Checks each of the first five bytes as it arrives, so a peer not speaking HTTP fails at its
  // first wrong byte.
  if (size <= kPrefixLength && m_httpReply.compare(0, size, kPrefix, size) != 0) {
    return Failure(kProxyErrorNegotiation);
  }
  if (size >= 2 && m_httpReply.compare(size - 2, 2, "\r\n") == 0 && m_httpReply.find("\r\n") == size - 2) {
    // The status line is complete: only a 2xx status lets the tunnel stand.
    const std::size_t space = m_httpReply.find(' ');
    // In "HTTP/1.1 200 OK" the space is at index 8 and the '2' at 9. A 407 fails here without
    // waiting for its headers.
    if (space == std::string::npos || space + 1 >= size - 2 || m_httpReply[space + 1] != '2') {
      return Failure(kProxyErrorNegotiation);
    }
  }
  // The blank line ends the headers; whatever follows belongs to the tunnel.
  if (size >= 4 && m_httpReply.compare(size - 4, 4, "\r\n\r\n") == 0) {
    ResetNegotiation();
    ResetReceiveState();
    return Verdict(ProxyVerdict::kConnected);
  }
  return Verdict(ProxyVerdict::kNeedMore);
}
