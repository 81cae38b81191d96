// CProxySocket: an asynchronous socket that reaches its target through a SOCKS4, SOCKS4A, SOCKS5
// or HTTP CONNECT proxy. It connects to the proxy, runs the negotiation on its own notifications
// and only then lets its user send and receive: the user's OnSend(0) says the target is reached.
// It can also ask a SOCKS proxy to listen on its behalf.
#pragma once

#include <string>

#include "platform/classlib/cl_async_socket.h"
#include "netlib/proxy/proxy_negotiator.h"

class CProxySocket : public CAsyncSocket {
 public:
  CProxySocket() = default;
  ~CProxySocket() override;

  // Only the type; the proxy's address and credentials stay as they are.
  void SetProxyServer(int type);
  // A proxy without authentication.
  void SetProxyServer(int type, LPCSTR host, UINT port);
  // A proxy with a user name and password (the user's own: kept in memory, never shown).
  void SetProxyServer(int type, LPCSTR host, UINT port, LPCSTR user, LPCSTR password);

  void Close() override;
  int Receive(void* buffer, int length, int flags = 0) override;
  int Send(const void* buffer, int length, int flags = 0) override;
  BOOL Accept(CAsyncSocket& connectedSocket, SOCKADDR* address = nullptr, int* addressLength = nullptr) override;

  // An IPv4 address (sockaddr_in). Without a proxy a plain connect.
  virtual BOOL Connect(const SOCKADDR* address, int addressLength);
  // A host name or dotted address. FALSE with WSAEWOULDBLOCK while under way.
  virtual BOOL Connect(LPCSTR host, UINT port);
  // Asks the SOCKS proxy to listen for a connection from `remoteAddress` (network byte order).
  virtual BOOL ListenViaProxy(DWORD remoteAddress);
  virtual BOOL Listen();

  // The proxy error of the last operation (ProxyError).
  int GetProxyError() const { return m_lastError; }
  int GetPendingOperation() const { return m_negotiator.PendingOperation(); }
  int GetProxyType() const { return m_negotiator.Type(); }
  const std::string& GetProxyHost() const { return m_proxyHost; }

 protected:
  void OnConnect(int errorCode) override;
  void OnReceive(int errorCode) override;
  void OnClose(int errorCode) override;

  // After a failed negotiation, once the socket is closed.
  virtual void OnProxyFailure(int operation) = 0;
  // A SOCKS proxy listens for us at `address` (network byte order) and `port`.
  virtual void OnProxyBound(DWORD address, UINT port) = 0;

  void ResetReceiveState() { m_negotiator.ResetReceiveState(); }
  void ResetNegotiation() { m_negotiator.ResetNegotiation(); }
  // True once a negotiation has ended with the target reached (until the next connect or close).
  bool IsNegotiated() const { return m_negotiated; }

 private:
  // Connects to the proxy for `operation` on the given target.
  BOOL BeginThroughProxy(int operation, const std::string& host, DWORD address, WORD port);
  bool SendWhole(const std::vector<BYTE>& message);
  void Fail(int error);
  // Acts on one verdict of the negotiator; false when the reading must stop.
  bool Act(const ProxyVerdict& verdict);

  ProxyNegotiator m_negotiator;
  std::string m_proxyHost;
  UINT m_proxyPort = 0;
  int m_lastError = kProxyErrorNone;
  bool m_negotiated = false;
};
