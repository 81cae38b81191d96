// CAsyncSocket: a non-blocking Winsock socket whose network events arrive as virtual calls on the
// thread that created it (or attached it). Each thread that owns sockets has one hidden
// message-only window; WSAAsyncSelect posts the events there and the window calls
// FD_CONNECT -> OnConnect, FD_WRITE -> OnSend, FD_READ -> OnReceive, FD_CLOSE -> OnClose,
// FD_ACCEPT -> OnAccept, FD_OOB -> OnOutOfBandData. The thread must pump messages.
#pragma once

#include "platform/compat/wintypes.h" // a lean <windows.h>, which leaves Winsock to us
#include <winsock2.h>

// Starts Winsock 2.2 for the process (once; later calls only report). FALSE when it can't.
BOOL AfxSocketInit(WSADATA* data = nullptr);

class CAsyncSocket {
 public:
  static constexpr long kAllEvents = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;

  CAsyncSocket();
  virtual ~CAsyncSocket();
  CAsyncSocket(const CAsyncSocket&) = delete;
  CAsyncSocket& operator=(const CAsyncSocket&) = delete;

  operator SOCKET() const { return m_hSocket; }

  // A new socket bound to the port (0: any) and address (null: any), selecting `events`.
  BOOL Create(UINT socketPort = 0, int socketType = SOCK_STREAM, long events = kAllEvents,
              LPCSTR socketAddress = nullptr);
  // Takes over an open socket and selects `events` (0: none) on this thread's socket window.
  BOOL Attach(SOCKET socket, long events = kAllEvents);
  // Gives the socket up: no more notifications to this object, which no longer closes it.
  SOCKET Detach();
  BOOL AsyncSelect(long events = kAllEvents);
  virtual void Close();

  // A dotted address or a host name looked up here; FALSE with WSAEWOULDBLOCK while under way.
  BOOL Connect(LPCSTR hostAddress, UINT hostPort);
  BOOL Connect(const SOCKADDR* address, int addressLength);
  BOOL Bind(UINT socketPort, LPCSTR socketAddress = nullptr);
  BOOL Listen(int connectionBacklog = 5);
  virtual BOOL Accept(CAsyncSocket& connectedSocket, SOCKADDR* address = nullptr, int* addressLength = nullptr);
  virtual int Receive(void* buffer, int length, int flags = 0);
  virtual int Send(const void* buffer, int length, int flags = 0);
  BOOL ShutDown(int how = SD_SEND);
  BOOL GetPeerName(SOCKADDR* address, int* addressLength);
  BOOL GetSockName(SOCKADDR* address, int* addressLength);
  BOOL IOCtl(long command, DWORD* argument);

  static int GetLastError() { return WSAGetLastError(); }
  // The object on this thread that owns the socket, or null.
  static CAsyncSocket* FromHandle(SOCKET socket);

  SOCKET m_hSocket;

 protected:
  virtual void OnReceive(int errorCode);
  virtual void OnSend(int errorCode);
  virtual void OnOutOfBandData(int errorCode);
  virtual void OnAccept(int errorCode);
  virtual void OnConnect(int errorCode);
  virtual void OnClose(int errorCode);

 private:
  friend struct SocketWindowDispatch;
};
