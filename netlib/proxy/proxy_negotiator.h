// The proxy negotiation of the proxy socket without the socket: it builds every request that goes
// to a SOCKS4, SOCKS4A, SOCKS5 or HTTP proxy and judges every reply, byte by byte as the socket
// reads them. The socket does the sending and receiving and acts on the verdicts.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/compat/wintypes.h"

enum ProxyType : int {
  kProxyNone = 0,
  kProxySocks4 = 1,
  kProxySocks4A = 2,
  kProxySocks5 = 3,
  kProxyHttp = 4,
};

// The socket's last error after a proxy operation.
enum ProxyError : int {
  kProxyErrorNone = 0,
  kProxyErrorUnreachable = 1,            // the proxy cannot be reached
  kProxyErrorNegotiation = 2,            // a send or receive failed, or the proxy refused or answered wrongly
  kProxyErrorSocks5NoMethod = 3,         // method reply not version 5, or none of the offered methods accepted
  kProxyErrorSocks5MethodNotOffered = 4, // the proxy chose a method that was not offered
  kProxyErrorSocks5AuthRefused = 5,      // user name and password refused
  kProxyErrorSocks5AuthNeeded = 6,       // the proxy asks for a user name and password and none is set
  kProxyErrorSocks4CannotResolve = 7,    // SOCKS4 cannot pass a host name that does not resolve here
};

enum ProxyOperation : int {
  kProxyOperationNone = 0,
  kProxyOperationConnect = 1,
  kProxyOperationListen = 2,
};

// What the socket must do after the negotiator has seen some reply bytes.
struct ProxyVerdict {
  enum Kind {
    kNeedMore,  // read again when more bytes are waiting
    kSend,      // send `message` completely (else fail with `error`), then read on
    kConnected, // the connection through the proxy stands: the user may send and receive
    kBound,     // the proxy listens for us at `boundAddress`:`boundPort`; read on for the incoming connection
    kAccepted,  // the proxy has connected the incoming peer
    kFailed,    // the negotiation failed with `error`
  };
  Kind kind = kNeedMore;
  std::vector<BYTE> message;
  int error = kProxyErrorNone;
  DWORD boundAddress = 0; // network byte order, as the proxy sent it (0 when a SOCKS4 proxy left it to us)
  WORD boundPort = 0;     // host byte order
};

// A target host that may go into a proxy request: a host name or a dotted address, 1 to 255
// characters of letters, digits, "-", "_" and ".". Everything else (CR, LF, blanks, ":") could
// change what the proxy reads.
bool IsValidProxyTargetHost(const std::string& host);

class ProxyNegotiator {
 public:
  static constexpr std::size_t kMaxHttpReply = 16384; // headers beyond this are not a proxy's answer
  static constexpr std::size_t kMaxCredential = 255;  // SOCKS5 user and password lengths are one byte

  void SetProxy(int type, bool authenticate, const std::string& user, const std::string& password);
  void SetType(int type) { m_type = type; }
  int Type() const { return m_type; }
  bool Authenticates() const { return m_authenticate; }

  // Notes a new operation at step 0. `host` is the target host text (empty with an address),
  // `address` the target's IPv4 address in network byte order or 0 when the proxy must resolve
  // the host, `port` the target port in host byte order (0 for a listen).
  void Begin(int operation, const std::string& host, DWORD address, WORD port);
  int PendingOperation() const { return m_operation; }
  int Step() const { return m_step; }
  // Step and pending operation 0.
  void ResetNegotiation();
  // Forgets the reply read so far.
  void ResetReceiveState();

  // The first message to the proxy, built once the connection to it stands. False with `error`
  // when it cannot be built.
  bool BuildFirstMessage(std::vector<BYTE>& message, int& error) const;
  // The first message went out completely: step 1.
  void FirstMessageSent();

  // How many bytes the socket should read now: the rest of the SOCKS reply under way, or 1 for
  // an HTTP proxy (so that nothing behind its blank line is taken from the user).
  std::size_t BytesWanted() const;
  // Judges the bytes just read. Read no more than BytesWanted(): bytes behind a finished
  // negotiation belong to the user and would be lost here.
  ProxyVerdict Feed(const BYTE* data, std::size_t size);
  // The error for a receive that failed or found the connection closed.
  int ReceiveFailureError() const;

 private:
  ProxyVerdict FeedSocks4();
  ProxyVerdict FeedSocks5();
  ProxyVerdict FeedHttp(BYTE byte);
  ProxyVerdict Socks5Request();
  // For a SOCKS5 reply whose first 5 bytes are in: its full length, or 0 for an unknown address type.
  std::size_t Socks5ReplyLength() const;
  std::string TargetHostText() const;
  ProxyVerdict Expect(std::size_t bytes);
  // A bind reply (address at byte 4, port at `portOffset`); the next reply announces the peer.
  ProxyVerdict Bound(std::size_t portOffset, int nextStep, std::size_t nextExpected);

  int m_type = kProxyNone;
  bool m_authenticate = false;
  std::string m_user;
  std::string m_password;

  int m_operation = kProxyOperationNone;
  int m_step = 0;
  std::string m_host;
  DWORD m_address = 0;
  WORD m_port = 0;

  std::vector<BYTE> m_reply;
  std::size_t m_expected = 0;
  std::string m_httpReply;
};
