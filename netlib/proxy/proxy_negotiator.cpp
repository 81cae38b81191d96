#include "netlib/proxy/proxy_negotiator.h"

#include <cstdio>
#include <cstring>

#include "netlib/base64_coder.h"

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

BYTE CommandOf(int operation) { return operation == kProxyOperationListen ? 2 : 1; }

void AppendPort(std::vector<BYTE>& out, WORD port) {
  out.push_back(static_cast<BYTE>(port >> 8));
  out.push_back(static_cast<BYTE>(port & 0xFF));
}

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

bool IsValidProxyTargetHost(const std::string& host) {
  if (host.empty() || host.size() > 255) return false;
  for (char c : host) {
    if (!IsHostCharacter(c)) return false;
  }
  return true;
}

void ProxyNegotiator::SetProxy(int type, bool authenticate, const std::string& user,
                               const std::string& password) {
  type_ = type;
  authenticate_ = authenticate;
  user_ = user;
  password_ = password;
}

void ProxyNegotiator::Begin(int operation, const std::string& host, DWORD address, WORD port) {
  ResetReceiveState();
  operation_ = operation;
  step_ = 0;
  host_ = host;
  address_ = address;
  port_ = port;
}

void ProxyNegotiator::ResetNegotiation() {
  step_ = 0;
  operation_ = kProxyOperationNone;
}

void ProxyNegotiator::ResetReceiveState() {
  reply_.clear();
  expected_ = 0;
  httpReply_.clear();
}

std::string ProxyNegotiator::TargetHostText() const {
  if (!host_.empty() || address_ == 0) return host_;
  BYTE b[4];
  std::memcpy(b, &address_, 4);
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
  return text;
}

bool ProxyNegotiator::BuildFirstMessage(std::vector<BYTE>& message, int& error) const {
  message.clear();
  error = kProxyErrorNegotiation;
  switch (type_) {
    case kProxySocks4:
    case kProxySocks4A:
      message.push_back(kSocks4Version);
      message.push_back(CommandOf(operation_));
      AppendPort(message, port_);
      if (address_ != 0) {
        AppendAddress(message, address_);
        message.push_back(0); // empty user id
        return true;
      }
      if (type_ == kProxySocks4) {
        error = kProxyErrorSocks4CannotResolve;
        return false;
      }
      if (!IsValidProxyTargetHost(host_)) return false;
      // SOCKS4A: an address of 0.0.0.x tells the proxy that the host name follows the user id.
      message.insert(message.end(), {0, 0, 0, 1, 0});
      message.insert(message.end(), host_.begin(), host_.end());
      message.push_back(0);
      return true;
    case kProxySocks5:
      if (authenticate_) {
        message = {kSocks5Version, 2, kSocks5MethodPassword, kSocks5MethodNone};
      } else {
        message = {kSocks5Version, 1, kSocks5MethodNone};
      }
      return true;
    case kProxyHttp: {
      const std::string host = TargetHostText();
      // An HTTP proxy cannot listen for us, and the host goes into header lines.
      if (operation_ != kProxyOperationConnect || !IsValidProxyTargetHost(host)) return false;
      char line[600];
      std::snprintf(line, sizeof line, "CONNECT %s:%u HTTP/1.1\r\nHost: %s:%u\r\n", host.c_str(),
                    unsigned{port_}, host.c_str(), unsigned{port_});
      std::string request = line;
      if (authenticate_) {
        // Standard padding: the proxy compares the text with its own encoding of the credentials.
        const std::string credentials = user_ + ":" + password_;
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

void ProxyNegotiator::FirstMessageSent() {
  step_ = 1;
  ResetReceiveState();
  if (type_ == kProxySocks4 || type_ == kProxySocks4A) expected_ = kSocks4Reply;
  if (type_ == kProxySocks5) expected_ = 2;
}

std::size_t ProxyNegotiator::BytesWanted() const {
  if (operation_ == kProxyOperationNone || step_ == 0) return 0;
  if (type_ == kProxyHttp) return 1;
  return expected_ > reply_.size() ? expected_ - reply_.size() : 0;
}

int ProxyNegotiator::ReceiveFailureError() const {
  return type_ == kProxySocks5 && step_ == 2 ? kProxyErrorSocks5AuthRefused : kProxyErrorNegotiation;
}

ProxyVerdict ProxyNegotiator::Expect(std::size_t bytes) {
  reply_.clear();
  expected_ = bytes;
  return Verdict(ProxyVerdict::kNeedMore);
}

ProxyVerdict ProxyNegotiator::Bound(std::size_t portOffset, int nextStep, std::size_t nextExpected) {
  ProxyVerdict verdict = Verdict(ProxyVerdict::kBound);
  verdict.boundAddress = AddressAt(reply_, 4);
  verdict.boundPort = PortAt(reply_, portOffset);
  step_ = nextStep;
  Expect(nextExpected);
  return verdict;
}

ProxyVerdict ProxyNegotiator::Feed(const BYTE* data, std::size_t size) {
  if (operation_ == kProxyOperationNone) return Verdict(ProxyVerdict::kNeedMore);
  // A reply before our first message is nothing we asked for.
  if (step_ == 0) return Failure(kProxyErrorNegotiation);
  if (type_ == kProxyHttp) {
    for (std::size_t i = 0; i < size; ++i) {
      ProxyVerdict verdict = FeedHttp(data[i]);
      if (verdict.kind != ProxyVerdict::kNeedMore) return verdict;
    }
    return Verdict(ProxyVerdict::kNeedMore);
  }
  if (type_ != kProxySocks4 && type_ != kProxySocks4A && type_ != kProxySocks5) {
    return Failure(kProxyErrorNegotiation);
  }
  std::size_t used = 0;
  for (;;) {
    const std::size_t room = expected_ > reply_.size() ? expected_ - reply_.size() : 0;
    const std::size_t take = size - used < room ? size - used : room;
    reply_.insert(reply_.end(), data + used, data + used + take);
    used += take;
    if (reply_.size() < expected_) return Verdict(ProxyVerdict::kNeedMore);
    ProxyVerdict verdict = type_ == kProxySocks5 ? FeedSocks5() : FeedSocks4();
    if (verdict.kind != ProxyVerdict::kNeedMore || used == size) return verdict;
  }
}

ProxyVerdict ProxyNegotiator::FeedSocks4() {
  if (reply_[0] != 0 || reply_[1] != kSocks4Granted) return Failure(kProxyErrorNegotiation);
  if (operation_ == kProxyOperationConnect) {
    ResetReceiveState();
    ResetNegotiation();
    return Verdict(ProxyVerdict::kConnected);
  }
  if (step_ == 1) return Bound(2, 2, kSocks4Reply);
  ResetReceiveState();
  ResetNegotiation();
  return Verdict(ProxyVerdict::kAccepted);
}

std::size_t ProxyNegotiator::Socks5ReplyLength() const {
  switch (reply_[3]) {
    case kSocks5AddressIPv4: return 4 + 4 + 2;
    case kSocks5AddressName: return 4 + 1 + reply_[4] + 2;
    case kSocks5AddressIPv6: return 4 + 16 + 2;
    default: return 0;
  }
}

ProxyVerdict ProxyNegotiator::Socks5Request() {
  ProxyVerdict verdict = Verdict(ProxyVerdict::kSend);
  std::vector<BYTE>& m = verdict.message;
  m.reserve(7 + 255);
  m.insert(m.end(), {kSocks5Version, CommandOf(operation_), 0});
  if (address_ != 0) {
    m.push_back(kSocks5AddressIPv4);
    AppendAddress(m, address_);
  } else {
    if (!IsValidProxyTargetHost(host_)) return Failure(kProxyErrorNegotiation);
    m.push_back(kSocks5AddressName);
    m.push_back(static_cast<BYTE>(host_.size()));
    m.insert(m.end(), host_.begin(), host_.end());
  }
  AppendPort(m, port_);
  step_ = 3;
  Expect(kSocks5ReplyHead);
  return verdict;
}

ProxyVerdict ProxyNegotiator::FeedSocks5() {
  if (step_ == 1) {
    if (reply_[0] != kSocks5Version || reply_[1] == kSocks5NoAcceptableMethod) {
      return Failure(kProxyErrorSocks5NoMethod);
    }
    if (reply_[1] == kSocks5MethodNone) return Socks5Request();
    if (reply_[1] != kSocks5MethodPassword) return Failure(kProxyErrorSocks5MethodNotOffered);
    if (!authenticate_) return Failure(kProxyErrorSocks5AuthNeeded);
    if (user_.size() > kMaxCredential || password_.size() > kMaxCredential) {
      return Failure(kProxyErrorNegotiation);
    }
    ProxyVerdict verdict = Verdict(ProxyVerdict::kSend);
    std::vector<BYTE>& m = verdict.message;
    m.push_back(kSocks5PasswordVersion);
    m.push_back(static_cast<BYTE>(user_.size()));
    m.insert(m.end(), user_.begin(), user_.end());
    m.push_back(static_cast<BYTE>(password_.size()));
    m.insert(m.end(), password_.begin(), password_.end());
    step_ = 2;
    Expect(2);
    return verdict;
  }
  if (step_ == 2) {
    if (reply_[1] != 0) return Failure(kProxyErrorSocks5AuthRefused);
    return Socks5Request();
  }
  // Steps 3 and 4: the reply to the request, and for a listen the one announcing the peer.
  if (reply_.size() == kSocks5ReplyHead) {
    if (reply_[0] != kSocks5Version || reply_[1] != 0) return Failure(kProxyErrorNegotiation);
    const std::size_t length = Socks5ReplyLength();
    if (length == 0) return Failure(kProxyErrorNegotiation);
    expected_ = length;
    return Verdict(ProxyVerdict::kNeedMore);
  }
  if (operation_ == kProxyOperationConnect || step_ == 4) {
    ProxyVerdict verdict = Verdict(operation_ == kProxyOperationConnect ? ProxyVerdict::kConnected
                                                                       : ProxyVerdict::kAccepted);
    ResetNegotiation();
    ResetReceiveState();
    return verdict;
  }
  // The bound address is reported as IPv4; any other form can't be told to the user.
  if (reply_[3] != kSocks5AddressIPv4) return Failure(kProxyErrorNegotiation);
  return Bound(8, 4, kSocks5ReplyHead);
}

ProxyVerdict ProxyNegotiator::FeedHttp(BYTE byte) {
  static const char kPrefix[] = "HTTP/";
  constexpr std::size_t kPrefixLength = sizeof kPrefix - 1;
  httpReply_ += static_cast<char>(byte);
  const std::size_t size = httpReply_.size();
  if (size > kMaxHttpReply) return Failure(kProxyErrorNegotiation);
  if (size <= kPrefixLength && httpReply_.compare(0, size, kPrefix, size) != 0) {
    return Failure(kProxyErrorNegotiation);
  }
  if (size >= 2 && httpReply_.compare(size - 2, 2, "\r\n") == 0 && httpReply_.find("\r\n") == size - 2) {
    // The status line is complete: only a 2xx status lets the tunnel stand.
    const std::size_t space = httpReply_.find(' ');
    if (space == std::string::npos || space + 1 >= size - 2 || httpReply_[space + 1] != '2') {
      return Failure(kProxyErrorNegotiation);
    }
  }
  if (size >= 4 && httpReply_.compare(size - 4, 4, "\r\n\r\n") == 0) {
    ResetNegotiation();
    ResetReceiveState();
    return Verdict(ProxyVerdict::kConnected);
  }
  return Verdict(ProxyVerdict::kNeedMore);
}
