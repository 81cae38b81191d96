/*
 * Turns the asynchronous connect into a blocking one. ConnectWithTimeout starts the attempt and
 * dispatches the thread's messages; the handlers called from there set m_connectEvent on success
 * or m_failed on failure. The loop looks at both each time the queue is empty, and closes the
 * socket unless the target was reached.
 */
#include "netlib/win32/proxy/timed_proxy_socket.h"

CTimedProxySocket::CTimedProxySocket() : m_connectEvent(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}

CTimedProxySocket::~CTimedProxySocket() {
  if (m_hSocket != INVALID_SOCKET) CProxySocket::Close();
  if (m_connectEvent) CloseHandle(m_connectEvent);
}

void CTimedProxySocket::OnSend(int errorCode) {
  CProxySocket::OnSend(errorCode);
  // The proxy connection's own write notification comes while the negotiation is still pending;
  // only the one that ends it (or, without a proxy, the connection's first) means connected.
  if (GetPendingOperation() == kProxyOperationNone && (IsNegotiated() || GetProxyType() == kProxyNone)) {
    SetEvent(m_connectEvent);
  }
}

void CTimedProxySocket::OnConnect(int errorCode) {
  CProxySocket::OnConnect(errorCode);
  // With a proxy, the base class reports a failed connect through OnProxyFailure; without one,
  // only this line records it.
  if (errorCode != 0 && GetProxyType() == kProxyNone) m_failed = true;
}

void CTimedProxySocket::OnProxyFailure(int) { m_failed = true; }

void CTimedProxySocket::OnProxyBound(DWORD, UINT) {}

BOOL CTimedProxySocket::ConnectWithTimeout(LPCSTR host, UINT port, int proxyType, LPCSTR proxyHost,
                                           UINT proxyPort, LPCSTR user, LPCSTR password,
                                           UINT timeoutSeconds, BOOL) {
  switch (proxyType) {
    case kProxyNone:
      SetProxyServer(kProxyNone);
      break;
    // The user and password of the call go unused for these two types.
    case kProxySocks4:
    case kProxySocks4A:
      SetProxyServer(proxyType, proxyHost, proxyPort);
      break;
    case kProxySocks5:
    case kProxyHttp:
      if (user) {
        SetProxyServer(proxyType, proxyHost, proxyPort, user, password);
      } else {
        SetProxyServer(proxyType, proxyHost, proxyPort);
      }
      break;
    default:
      return FALSE;
  }
  if (m_hSocket != INVALID_SOCKET) Close();
  if (!Create()) return FALSE;
  // OnSend sets the event at later write notifications too, so one left over from an earlier
  // connection would make this attempt succeed at once.
  ResetEvent(m_connectEvent);
  m_failed = false;
  if (!Connect(host, port) && WSAGetLastError() != WSAEWOULDBLOCK) {
    Close();
    return FALSE;
  }
  // One deadline for the whole wait, however many messages come meanwhile.
  const ULONGLONG deadline = GetTickCount64() + 1000ULL * timeoutSeconds;
  for (;;) {
    MSG msg;
    // The queue is emptied before waiting, because MsgWaitForMultipleObjects does not wake for
    // messages that an earlier peek has already seen.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        Close();
        PostQuitMessage(static_cast<int>(msg.wParam)); // the thread's own loop must still see it
        return FALSE;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (WaitForSingleObject(m_connectEvent, 0) == WAIT_OBJECT_0) return TRUE;
    if (m_failed) {
      Close();
      return FALSE;
    }
    const ULONGLONG now = GetTickCount64();
    // With timeoutSeconds 0 the deadline is reached on the first pass, after one run through the
    // queue and a look at both results.
    if (now >= deadline) {
      Close();
      return FALSE;
    }
    const DWORD wait = MsgWaitForMultipleObjects(1, &m_connectEvent, FALSE, static_cast<DWORD>(deadline - now),
                                                 QS_ALLINPUT);
    // This wait has already reset the event, so the test above would miss it. Other results lead
    // back to the queue.
    if (wait == WAIT_OBJECT_0) return TRUE;
  }
}
