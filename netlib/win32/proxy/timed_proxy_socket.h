// CTimedProxySocket: a proxy socket with a blocking connect. ConnectWithTimeout runs the calling
// thread's messages (the socket's notifications come through them) until the negotiation is over
// or the time is up.
#pragma once

#include "netlib/win32/proxy/proxy_socket.h"

class CTimedProxySocket : public CProxySocket {
 public:
  CTimedProxySocket();
  ~CTimedProxySocket() override;

  // Connects to host:port through the given proxy (type 0: directly). Types 3 and 4 authenticate
  // whenever a user is passed, even an empty one. TRUE once the target is reached; FALSE when
  // the negotiation failed (GetProxyError() tells why), the time ran out or a WM_QUIT came (it
  // is posted again), with the socket closed.
  BOOL ConnectWithTimeout(LPCSTR host, UINT port, int proxyType, LPCSTR proxyHost, UINT proxyPort,
                          LPCSTR user, LPCSTR password, UINT timeoutSeconds, BOOL unused = FALSE);

 protected:
  void OnSend(int errorCode) override;
  void OnConnect(int errorCode) override;
  void OnProxyFailure(int operation) override;
  void OnProxyBound(DWORD address, UINT port) override;

 private:
  HANDLE m_connectEvent; // auto reset: set when the target is reached
  bool m_failed = false; // the attempt can no longer succeed
};
