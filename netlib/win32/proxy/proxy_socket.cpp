/*
 * Carries out a connect or a listen through a proxy by connecting to the proxy first and then
 * feeding its replies to m_negotiator. BeginThroughProxy starts the operation, OnConnect sends the
 * first message, and OnReceive hands each piece of a reply to Act, which answers it, reports a
 * result or ends in Fail. While an operation is pending, Send and Receive turn the user away, so
 * the negotiation itself calls the CAsyncSocket versions. With type kProxyNone, connecting and
 * accepting go straight to the base class.
 */
#include "netlib/win32/proxy/proxy_socket.h"

namespace {

// The host's IPv4 address (network byte order), or 0 when it doesn't resolve here.
DWORD ResolveHere(LPCSTR host) {
  DWORD address = inet_addr(host);
  if (address != INADDR_NONE) return address;
  const hostent* entry = gethostbyname(host);
  if (!entry || entry->h_addrtype != AF_INET || !entry->h_addr_list[0]) return 0;
  return reinterpret_cast<const in_addr*>(entry->h_addr_list[0])->s_addr;
}

}  // namespace

CProxySocket::~CProxySocket() {
  if (m_hSocket != INVALID_SOCKET) CProxySocket::Close();
}

void CProxySocket::SetProxyServer(int type) { m_negotiator.SetType(type); }

void CProxySocket::SetProxyServer(int type, LPCSTR host, UINT port) {
  m_negotiator.SetProxy(type, false, "", "");
  m_proxyHost = host ? host : "";
  m_proxyPort = port;
}

void CProxySocket::SetProxyServer(int type, LPCSTR host, UINT port, LPCSTR user, LPCSTR password) {
  m_negotiator.SetProxy(type, true, user ? user : "", password ? password : "");
  m_proxyHost = host ? host : "";
  m_proxyPort = port;
}

void CProxySocket::Close() {
  ResetReceiveState();
  ResetNegotiation();
  m_negotiated = false;
  CAsyncSocket::Close();
}

int CProxySocket::Receive(void* buffer, int length, int flags) {
  m_lastError = kProxyErrorNone;
  // A read by the user would take bytes of the proxy's reply away from the negotiator.
  // WSAEWOULDBLOCK makes the socket look merely not ready yet.
  if (GetPendingOperation() != kProxyOperationNone) {
    WSASetLastError(WSAEWOULDBLOCK);
    return SOCKET_ERROR;
  }
  return CAsyncSocket::Receive(buffer, length, flags);
}

int CProxySocket::Send(const void* buffer, int length, int flags) {
  m_lastError = kProxyErrorNone;
  if (GetPendingOperation() != kProxyOperationNone) {
    WSASetLastError(WSAEWOULDBLOCK);
    return SOCKET_ERROR;
  }
  return CAsyncSocket::Send(buffer, length, flags);
}

// Through a proxy, the address filled in is that of the socket's peer, which is the proxy and not
// the remote party.
BOOL CProxySocket::Accept(CAsyncSocket& connectedSocket, SOCKADDR* address, int* addressLength) {
  if (GetProxyType() == kProxyNone) return CAsyncSocket::Accept(connectedSocket, address, addressLength);
  // Through a proxy the negotiated connection itself is the accepted one.
  if (address && addressLength && !GetPeerName(address, addressLength)) return FALSE;
  // The handle moves out of this object, which holds no socket from here on, whether or not the
  // rest succeeds.
  SOCKET socket = Detach();
  if (socket == INVALID_SOCKET) {
    WSASetLastError(WSAENOTSOCK);
    return FALSE;
  }
  // After Detach no object owns the handle, so a failed Attach must close it here. The error is
  // saved first because closesocket may overwrite it.
  if (!connectedSocket.Attach(socket)) {
    const int error = WSAGetLastError();
    closesocket(socket);
    WSASetLastError(error);
    return FALSE;
  }
  return TRUE;
}

BOOL CProxySocket::BeginThroughProxy(int operation, const std::string& host, DWORD address, WORD port) {
  // The operation must be pending before the connect starts: OnConnect uses that to tell a proxy
  // connection from a direct one.
  m_negotiator.Begin(operation, host, address, port);
  m_negotiated = false;
  if (CAsyncSocket::Connect(m_proxyHost.c_str(), m_proxyPort)) return TRUE;
  const int error = WSAGetLastError();
  // This is the normal course of an asynchronous connect. The operation stays pending and
  // OnConnect carries it on.
  if (error == WSAEWOULDBLOCK) return FALSE;
  ResetNegotiation();
  m_lastError = kProxyErrorUnreachable;
  WSASetLastError(error);
  return FALSE;
}

BOOL CProxySocket::Connect(const SOCKADDR* address, int addressLength) {
  m_lastError = kProxyErrorNone;
  if (GetProxyType() == kProxyNone) return CAsyncSocket::Connect(address, addressLength);
  if (!address || addressLength < static_cast<int>(sizeof(SOCKADDR_IN)) || address->sa_family != AF_INET) {
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  const auto* in = reinterpret_cast<const SOCKADDR_IN*>(address);
  // The address stays in network byte order while the port changes to host order: port 80 is
  // passed as 80, not as the 20480 its swapped bytes would give.
  return BeginThroughProxy(kProxyOperationConnect, "", in->sin_addr.s_addr, ntohs(in->sin_port));
}

BOOL CProxySocket::Connect(LPCSTR host, UINT port) {
  m_lastError = kProxyErrorNone;
  if (GetProxyType() == kProxyNone) return CAsyncSocket::Connect(host, port);
  // The name may travel to the proxy inside its request: only a plain host name will do.
  if (!host || !IsValidProxyTargetHost(host)) {
    m_lastError = kProxyErrorNegotiation;
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  const DWORD address = ResolveHere(host);
  // SOCKS4 requests carry only an address, so an unresolved name ends the attempt. The other types
  // go on with address 0 and the host name.
  if (address == 0 && GetProxyType() == kProxySocks4) {
    m_lastError = kProxyErrorSocks4CannotResolve;
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  return BeginThroughProxy(kProxyOperationConnect, host, address, static_cast<WORD>(port));
}

BOOL CProxySocket::ListenViaProxy(DWORD remoteAddress) {
  m_lastError = kProxyErrorNone;
  // HTTP CONNECT only opens outgoing connections, so just the SOCKS types get past this test.
  if (GetProxyType() == kProxyNone || GetProxyType() == kProxyHttp) {
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  return BeginThroughProxy(kProxyOperationListen, "", remoteAddress, 0);
}

BOOL CProxySocket::Listen() { return CAsyncSocket::Listen(5); }

bool CProxySocket::SendWhole(const std::vector<BYTE>& message) {
  const int length = static_cast<int>(message.size());
  // A partial send counts as failure, since the rest is not kept for later: if 12 of 20 bytes are
  // taken, the result is false and the caller goes to Fail.
  return CAsyncSocket::Send(message.data(), length) == length;
}

void CProxySocket::Fail(int error) {
  m_lastError = error;
  // Read before Close resets the negotiation, so that OnProxyFailure still learns which operation
  // failed. Close leaves m_lastError alone, so GetProxyError keeps the reason.
  const int operation = GetPendingOperation();
  Close();
  OnProxyFailure(operation);
}

void CProxySocket::OnConnect(int errorCode) {
  m_lastError = kProxyErrorNone;
  if (GetPendingOperation() == kProxyOperationNone) {
    CAsyncSocket::OnConnect(errorCode);
    return;
  }
  if (errorCode != 0) {
    Fail(kProxyErrorUnreachable);
    return;
  }
  // The first message belongs to step 0 only; at a later step the notification is ignored.
  if (m_negotiator.Step() != 0) return;
  std::vector<BYTE> message;
  int error = kProxyErrorNone;
  if (!m_negotiator.BuildFirstMessage(message, error)) {
    Fail(error);
    return;
  }
  if (!SendWhole(message)) {
    Fail(kProxyErrorNegotiation);
    return;
  }
  m_negotiator.FirstMessageSent();
}

void CProxySocket::OnClose(int errorCode) {
  // A proxy that hangs up in the middle of the negotiation has refused it.
  if (GetPendingOperation() != kProxyOperationNone) {
    Fail(m_negotiator.ReceiveFailureError());
    return;
  }
  CAsyncSocket::OnClose(errorCode);
}

bool CProxySocket::Act(const ProxyVerdict& verdict) {
  switch (verdict.kind) {
    case ProxyVerdict::kNeedMore:
      return true;
    case ProxyVerdict::kSend:
      if (SendWhole(verdict.message)) return true;
      Fail(kProxyErrorNegotiation);
      return false;
    case ProxyVerdict::kConnected:
      // Set before OnSend, because the override in CTimedProxySocket asks IsNegotiated during that
      // very call.
      m_negotiated = true;
      OnSend(0); // the user's sign that the target is reached
      // Stops the read loop: whatever follows in the stream belongs to the user.
      return false;
    case ProxyVerdict::kBound: {
      DWORD address = verdict.boundAddress;
      // A zero address from a SOCKS5 proxy is passed on unchanged.
      if (address == 0 && GetProxyType() != kProxySocks5) {
        // A SOCKS4 proxy that names no address listens on its own.
        SOCKADDR_IN peer = {};
        int length = sizeof peer;
        if (!GetPeerName(reinterpret_cast<SOCKADDR*>(&peer), &length)) {
          Fail(kProxyErrorNegotiation);
          return false;
        }
        address = peer.sin_addr.s_addr;
      }
      // OnProxyBound runs derived code that may close this socket or open another. Reading goes on
      // only with the same handle and an operation still pending.
      const SOCKET before = m_hSocket;
      OnProxyBound(address, verdict.boundPort);
      return m_hSocket == before && GetPendingOperation() != kProxyOperationNone;
    }
    case ProxyVerdict::kAccepted:
      // The remote party came in over this same connection, which Accept can now move to another
      // object.
      OnAccept(0);
      return false;
    case ProxyVerdict::kFailed:
    default:
      Fail(verdict.error);
      return false;
  }
}

void CProxySocket::OnReceive(int errorCode) {
  if (GetPendingOperation() == kProxyOperationNone) {
    CAsyncSocket::OnReceive(errorCode);
    return;
  }
  if (m_negotiator.Step() == 0 || errorCode != 0) {
    Fail(m_negotiator.Step() == 0 ? kProxyErrorNegotiation : m_negotiator.ReceiveFailureError());
    return;
  }
  for (;;) {
    // Reading no more than is wanted leaves any bytes behind the reply in the system's buffer for
    // the user's Receive. If 700 are wanted, the first read asks for 512 and a later pass for the
    // rest.
    const std::size_t wanted = m_negotiator.BytesWanted();
    if (wanted == 0) return;
    BYTE buffer[512];
    const int chunk = static_cast<int>(wanted < sizeof buffer ? wanted : sizeof buffer);
    const int got = CAsyncSocket::Receive(buffer, chunk);
    if (got == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) return; // wait for the next notification
    // Zero means that the proxy closed its side, which fails the negotiation just as a socket
    // error does.
    if (got <= 0) {
      Fail(m_negotiator.ReceiveFailureError());
      return;
    }
    if (!Act(m_negotiator.Feed(buffer, static_cast<std::size_t>(got)))) return;
  }
}
