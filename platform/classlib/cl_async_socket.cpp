#include "platform/classlib/cl_async_socket.h"

#include <map>
#include <mutex>

namespace {

constexpr UINT kSocketNotify = WM_USER + 0x73; // wParam: the socket; lParam: event and error
const char kSocketWindowClass[] = "TrudAsyncSocketWindow";

// The sockets of one thread and the window their notifications come to. The window lives while
// the thread has sockets: closing the last one destroys it, and with it any notification still
// queued for a socket that is gone (a later socket may get the same handle value). The record
// goes with the window. It is a heap object behind a plain thread-local pointer, not a
// thread-local object with a destructor: with MinGW's emulated TLS that destructor runs after
// the thread's storage was freed and writes into freed heap memory.
struct ThreadSockets {
  HWND window = nullptr;
  std::map<SOCKET, CAsyncSocket*> sockets;
  int dispatching = 0;
};

thread_local ThreadSockets* t_sockets = nullptr;

ThreadSockets& Sockets() {
  if (!t_sockets) t_sockets = new ThreadSockets;
  return *t_sockets;
}

// The socket of this thread with that handle, or null.
CAsyncSocket* FindSocket(SOCKET socket) {
  if (!t_sockets) return nullptr;
  auto found = t_sockets->sockets.find(socket);
  return found == t_sockets->sockets.end() ? nullptr : found->second;
}

// Once the thread has no sockets and no notification is being handled: the window and the
// record go.
void ReleaseIdleSockets() {
  if (!t_sockets || !t_sockets->sockets.empty() || t_sockets->dispatching != 0) return;
  if (t_sockets->window) DestroyWindow(t_sockets->window);
  delete t_sockets;
  t_sockets = nullptr;
}

LRESULT CALLBACK SocketWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

bool RegisterSocketWindowClass() {
  static std::once_flag once;
  static bool registered = false;
  std::call_once(once, [] {
    WNDCLASSA cls = {};
    cls.lpfnWndProc = SocketWindowProc;
    cls.hInstance = GetModuleHandleA(nullptr);
    cls.lpszClassName = kSocketWindowClass;
    registered = RegisterClassA(&cls) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  });
  return registered;
}

HWND ThreadSocketWindow() {
  ThreadSockets& state = Sockets();
  if (!state.window && RegisterSocketWindowClass()) {
    state.window = CreateWindowExA(0, kSocketWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
  }
  return state.window;
}

void ForgetSocket(SOCKET socket) {
  if (!t_sockets) return;
  t_sockets->sockets.erase(socket);
  ReleaseIdleSockets();
}

}  // namespace

// Calls the notification of the socket that an event came for; friend of CAsyncSocket.
struct SocketWindowDispatch {
  static void Notify(SOCKET socket, LPARAM select) {
    CAsyncSocket* s = FindSocket(socket);
    if (!s) return;  // closed or detached since the event was posted
    const int error = WSAGETSELECTERROR(select);
    switch (WSAGETSELECTEVENT(select)) {
      case FD_READ: {
        // A read event for bytes that an earlier receive already took is no news.
        u_long waiting = 0;
        const int ioctlError = ioctlsocket(socket, FIONREAD, &waiting) == 0 ? 0 : WSAGetLastError();
        if (waiting != 0 || error != 0 || ioctlError != 0) s->OnReceive(error != 0 ? error : ioctlError);
        break;
      }
      case FD_WRITE: s->OnSend(error); break;
      case FD_OOB: s->OnOutOfBandData(error); break;
      case FD_ACCEPT: s->OnAccept(error); break;
      case FD_CONNECT: s->OnConnect(error); break;
      case FD_CLOSE: s->OnClose(error); break;
      default: break;
    }
  }
};

namespace {

LRESULT CALLBACK SocketWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kSocketNotify) return DefWindowProcA(window, message, wParam, lParam);
  if (!t_sockets) return 0;  // the thread's sockets are all gone
  ++t_sockets->dispatching;
  try {
    SocketWindowDispatch::Notify(static_cast<SOCKET>(wParam), lParam);
  } catch (...) {
    // No exception may unwind through the system's dispatch.
  }
  --t_sockets->dispatching;
  ReleaseIdleSockets();
  return 0;
}

}  // namespace

BOOL AfxSocketInit(WSADATA* data) {
  static std::once_flag once;
  static WSADATA started = {};
  static bool ok = false;
  std::call_once(once, [] { ok = WSAStartup(MAKEWORD(2, 2), &started) == 0; });
  if (data) *data = started;
  return ok ? TRUE : FALSE;
}

CAsyncSocket::CAsyncSocket() : m_hSocket(INVALID_SOCKET) {}

CAsyncSocket::~CAsyncSocket() {
  if (m_hSocket != INVALID_SOCKET) CAsyncSocket::Close();
}

CAsyncSocket* CAsyncSocket::FromHandle(SOCKET socket) { return FindSocket(socket); }

BOOL CAsyncSocket::Create(UINT socketPort, int socketType, long events, LPCSTR socketAddress) {
  SOCKET s = socket(AF_INET, socketType, 0);
  if (s == INVALID_SOCKET) return FALSE;
  if (!Attach(s, events)) {
    const int error = WSAGetLastError();
    closesocket(s);
    WSASetLastError(error);
    return FALSE;
  }
  if (!Bind(socketPort, socketAddress)) {
    const int error = WSAGetLastError();
    CAsyncSocket::Close();
    WSASetLastError(error);
    return FALSE;
  }
  return TRUE;
}

BOOL CAsyncSocket::Attach(SOCKET socket, long events) {
  if (socket == INVALID_SOCKET || m_hSocket != INVALID_SOCKET) {
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  if (!ThreadSocketWindow()) {
    ReleaseIdleSockets();
    WSASetLastError(WSAENOBUFS);
    return FALSE;
  }
  m_hSocket = socket;
  Sockets().sockets[socket] = this;
  if (events != 0 && !AsyncSelect(events)) {
    const int error = WSAGetLastError();
    ForgetSocket(socket);
    m_hSocket = INVALID_SOCKET;
    WSASetLastError(error);
    return FALSE;
  }
  return TRUE;
}

SOCKET CAsyncSocket::Detach() {
  SOCKET s = m_hSocket;
  if (s == INVALID_SOCKET) return s;
  if (t_sockets && t_sockets->window) WSAAsyncSelect(s, t_sockets->window, 0, 0);
  ForgetSocket(s);
  m_hSocket = INVALID_SOCKET;
  return s;
}

BOOL CAsyncSocket::AsyncSelect(long events) {
  HWND window = ThreadSocketWindow();
  if (!window) {
    WSASetLastError(WSAENOBUFS);
    return FALSE;
  }
  return WSAAsyncSelect(m_hSocket, window, kSocketNotify, events) != SOCKET_ERROR;
}

void CAsyncSocket::Close() {
  if (m_hSocket == INVALID_SOCKET) return;
  SOCKET s = m_hSocket;
  m_hSocket = INVALID_SOCKET;
  ForgetSocket(s);
  closesocket(s);
}

BOOL CAsyncSocket::Connect(LPCSTR hostAddress, UINT hostPort) {
  if (!hostAddress) {
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  SOCKADDR_IN address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(hostPort));
  address.sin_addr.s_addr = inet_addr(hostAddress);
  if (address.sin_addr.s_addr == INADDR_NONE) {
    const hostent* host = gethostbyname(hostAddress);
    if (!host || host->h_addrtype != AF_INET || !host->h_addr_list[0]) {
      WSASetLastError(WSAEINVAL);
      return FALSE;
    }
    address.sin_addr.s_addr = reinterpret_cast<const in_addr*>(host->h_addr_list[0])->s_addr;
  }
  return Connect(reinterpret_cast<const SOCKADDR*>(&address), sizeof address);
}

BOOL CAsyncSocket::Connect(const SOCKADDR* address, int addressLength) {
  return connect(m_hSocket, address, addressLength) != SOCKET_ERROR;
}

BOOL CAsyncSocket::Bind(UINT socketPort, LPCSTR socketAddress) {
  SOCKADDR_IN address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(socketPort));
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  if (socketAddress) {
    address.sin_addr.s_addr = inet_addr(socketAddress);
    if (address.sin_addr.s_addr == INADDR_NONE) {
      WSASetLastError(WSAEINVAL);
      return FALSE;
    }
  }
  return bind(m_hSocket, reinterpret_cast<const SOCKADDR*>(&address), sizeof address) != SOCKET_ERROR;
}

BOOL CAsyncSocket::Listen(int connectionBacklog) { return listen(m_hSocket, connectionBacklog) != SOCKET_ERROR; }

BOOL CAsyncSocket::Accept(CAsyncSocket& connectedSocket, SOCKADDR* address, int* addressLength) {
  if (connectedSocket.m_hSocket != INVALID_SOCKET) {
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  SOCKET s = accept(m_hSocket, address, addressLength);
  if (s == INVALID_SOCKET) return FALSE;
  if (!connectedSocket.Attach(s)) {
    const int error = WSAGetLastError();
    closesocket(s);
    WSASetLastError(error);
    return FALSE;
  }
  return TRUE;
}

int CAsyncSocket::Receive(void* buffer, int length, int flags) {
  return recv(m_hSocket, static_cast<char*>(buffer), length, flags);
}

int CAsyncSocket::Send(const void* buffer, int length, int flags) {
  return send(m_hSocket, static_cast<const char*>(buffer), length, flags);
}

BOOL CAsyncSocket::ShutDown(int how) { return shutdown(m_hSocket, how) != SOCKET_ERROR; }

BOOL CAsyncSocket::GetPeerName(SOCKADDR* address, int* addressLength) {
  return getpeername(m_hSocket, address, addressLength) != SOCKET_ERROR;
}

BOOL CAsyncSocket::GetSockName(SOCKADDR* address, int* addressLength) {
  return getsockname(m_hSocket, address, addressLength) != SOCKET_ERROR;
}

BOOL CAsyncSocket::IOCtl(long command, DWORD* argument) {
  u_long value = *argument;
  const bool ok = ioctlsocket(m_hSocket, command, &value) != SOCKET_ERROR;
  *argument = value;
  return ok;
}

void CAsyncSocket::OnReceive(int) {}
void CAsyncSocket::OnSend(int) {}
void CAsyncSocket::OnOutOfBandData(int) {}
void CAsyncSocket::OnAccept(int) {}
void CAsyncSocket::OnConnect(int) {}
void CAsyncSocket::OnClose(int) {}
