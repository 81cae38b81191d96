#include "netlib/win32/connection/net_connection.h"

#include "netlib/core/codec_flags.h"
#include "netlib/core/message_items.h"
#include "netlib/core/net_message_blocks.h"
#include "netlib/win32/connection/detail/socket_address.h"
#include "netlib/win32/connection/socket_window.h"
#include "netlib/core/text_log.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

namespace {
volatile LONG g_lastConnectionId = 0;

// At most this many chunks are read per read notification, so that a peer that never stops
// sending cannot keep the network thread from its messages; Winsock posts FD_READ again for
// whatever is left.
constexpr int kMaxChunksPerNotification = 256;
// Close waits this long for the network thread, and this long for requests in flight.
constexpr DWORD kThreadEndTimeoutMs = 200;
constexpr int kInFlightWaitSteps = 300;
constexpr DWORD kInFlightWaitStepMs = 10;
constexpr int kPingTries = 51;
// A post of the library's own events is tried again this often before it is given up.
constexpr int kEventPostTries = 10;
constexpr DWORD kEventPostRetryMs = 10;

// The open that code on this thread works on, per connection: set for a network thread's whole
// life, and for the span of a request, an open or a close. Kept in a plain Win32 TLS slot, not a
// C++ thread_local: MinGW emulates those through the pthreads library, whose clean-up at the end
// of a thread it did not start can deadlock against another thread that ends at the same time.
struct Binding {
  const CNetConnection* owner = nullptr;
  NetOpenState* state = nullptr;
};
DWORD BindingSlot() {
  static const DWORD slot = TlsAlloc();
  return slot;
}
const Binding* CurrentBinding() { return static_cast<const Binding*>(TlsGetValue(BindingSlot())); }
}  // namespace

class CNetConnection::StateScope {
 public:
  StateScope(const CNetConnection* owner, NetOpenState* state)
      : m_binding{owner, state}, m_previous(TlsGetValue(BindingSlot())) {
    TlsSetValue(BindingSlot(), &m_binding);
  }
  ~StateScope() { TlsSetValue(BindingSlot(), m_previous); }
  StateScope(const StateScope&) = delete;
  StateScope& operator=(const StateScope&) = delete;

 private:
  Binding m_binding;
  void* m_previous;
};

struct CNetConnection::ThreadStart {
  CNetConnection* self;
  std::shared_ptr<NetOpenState> state;
};

NetOpenState::~NetOpenState() {
  for (auto& [key, peer] : peers) delete peer;
  if (socket != INVALID_SOCKET) closesocket(socket);
  for (HANDLE handle : {thread, quitEvent, writableEvent, readyEvent})
    if (handle) CloseHandle(handle);
}

std::string MakePeerKey(const char* host, int port) {
  char key[160];
  std::snprintf(key, sizeof key, "%.127s:%d", host ? host : "", port);
  return key;
}

CNetConnection::CNetConnection(const BYTE* key, int keyBits, int encryptionMode, int compressionMode,
                               int crcAlways, int pieceLimit)
    : m_crcAlways(crcAlways),
      m_pieceLimit(std::clamp(pieceLimit, 1, kMaxPieceLimit)),
      m_key(key),
      m_keyBits(keyBits),
      m_encryptionMode(encryptionMode),
      m_compressionMode(compressionMode) {}

CNetConnection::~CNetConnection() {
  CNetConnection::Close();
  // A network thread that Close stopped waiting for still runs this class's code: it ends right
  // after what it is doing, and must have ended before the object goes.
  for (HANDLE thread : m_orphans) {
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
}

NetOpenState* CNetConnection::State() const {
  const Binding* binding = CurrentBinding();
  if (binding && binding->owner == this) return binding->state;
  CLockGuard guard(m_stateLock);
  return m_open.get();
}

std::shared_ptr<NetOpenState> CNetConnection::Current() const {
  CLockGuard guard(m_stateLock);
  return m_open;
}

BOOL CNetConnection::SetCodec(const BYTE* key, int keyBits, int encryptionMode, int compressionMode) {
  CLockGuard guard(m_codecLock);
  m_key = key;
  m_keyBits = keyBits;
  m_encryptionMode = encryptionMode;
  m_compressionMode = compressionMode;
  return TRUE;
}

CNetConnection::CodecSettings CNetConnection::Codec() const {
  CLockGuard guard(m_codecLock);
  return CodecSettings{m_key, m_keyBits, m_encryptionMode, m_compressionMode};
}

void CNetConnection::SetMessageLimit(DWORD bytes) { InterlockedExchange(&m_messageLimit, static_cast<LONG>(bytes)); }

DWORD CNetConnection::GetMessageLimit() const {
  return static_cast<DWORD>(InterlockedCompareExchange(const_cast<volatile LONG*>(&m_messageLimit), 0, 0));
}

DWORD CNetConnection::GetUndeliveredEvent() const {
  std::shared_ptr<NetOpenState> state = Current();
  return state ? static_cast<DWORD>(InterlockedCompareExchange(&state->undeliveredEvent, 0, 0)) : 0;
}

DWORD CNetConnection::GetBytesReceived() const {
  std::shared_ptr<NetOpenState> state = Current();
  return state ? state->bytesReceived : 0;
}

int CNetConnection::GetReadNotifications() const {
  std::shared_ptr<NetOpenState> state = Current();
  return state ? state->readNotifications : 0;
}

SOCKET CNetConnection::GetSocket() const {
  const Binding* binding = CurrentBinding();
  if (binding && binding->owner == this) return binding->state ? binding->state->socket : INVALID_SOCKET;
  std::shared_ptr<NetOpenState> state = Current();
  return state ? state->socket : INVALID_SOCKET;
}

int CNetConnection::GetConnectionId() const {
  return InterlockedCompareExchange(const_cast<volatile LONG*>(&m_connectionId), 0, 0);
}

void CNetConnection::SetConnectionId(int id) { InterlockedExchange(&m_connectionId, id); }

BOOL CNetConnection::IsConnected() const {
  std::shared_ptr<NetOpenState> state = Current();
  return state && !state->broken && IsSocketConnected(state->socket);
}

BOOL CNetConnection::Open(const char* host, int port, int connectTimeoutSeconds, HWND notifyWindow,
                          DWORD notifyThread, BOOL peerSpeaksFirst, const void* greeting, int greetingLength,
                          DWORD greetingTimeoutMs, int reserved) {
  Close();  // an open connection first lets its thread and socket go
  return Create(CreateSocket(reserved), notifyWindow, notifyThread, peerSpeaksFirst, greeting, greetingLength,
                greetingTimeoutMs, host, port, connectTimeoutSeconds, FALSE);
}

BOOL CNetConnection::Attach(SOCKET socket, HWND notifyWindow, DWORD notifyThread, BOOL peerSpeaksFirst,
                            const void* greeting, int greetingLength, DWORD greetingTimeoutMs, const char* host,
                            int port, int connectTimeoutSeconds) {
  Close();
  return Create(socket, notifyWindow, notifyThread, peerSpeaksFirst, greeting, greetingLength, greetingTimeoutMs,
                host, port, connectTimeoutSeconds, TRUE);
}

BOOL CNetConnection::Create(SOCKET socket, HWND notifyWindow, DWORD notifyThread, BOOL peerSpeaksFirst,
                            const void* greeting, int greetingLength, DWORD greetingTimeoutMs, const char* host,
                            int port, int connectTimeoutSeconds, BOOL alreadyConnected) {
  std::shared_ptr<NetOpenState> state;
  try {
    state = std::make_shared<NetOpenState>();
  } catch (const std::bad_alloc&) {
    if (socket != INVALID_SOCKET) closesocket(socket);
    return FALSE;
  }
  state->notifyWindow = notifyWindow;
  state->notifyThread = notifyThread;
  state->peerSpeaksFirst = peerSpeaksFirst;
  state->quitEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  state->writableEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  state->readyEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  state->socket = socket;
  state->connectionId = static_cast<DWORD>(InterlockedIncrement(&g_lastConnectionId));
  {
    CLockGuard guard(m_stateLock);
    m_open = state;
  }
  SetConnectionId(static_cast<int>(state->connectionId));
  StateScope scope(this, state.get());
  if (!state->quitEvent || !state->writableEvent || !state->readyEvent ||
      !ConnectSocket(host, port, connectTimeoutSeconds, alreadyConnected) || !CreatePeer(host, port) ||
      (!peerSpeaksFirst && !SendGreeting(greeting, greetingLength, host, port))) {
    Close();
    return FALSE;
  }
  InterlockedExchange(&state->connectedAtOpen, IsSocketConnected(state->socket) ? 1 : 0);
  auto* start = new (std::nothrow) ThreadStart{this, state};
  if (start) state->thread = CreateThread(nullptr, 0, CommThreadProc, start, 0, &state->threadId);
  if (!state->thread) {
    delete start;
    Close();
    return FALSE;
  }
  if (!WaitForCommThread(state->threadId)) {
    Close();
    return FALSE;
  }
  if (peerSpeaksFirst) return WaitPeerGreeting(greetingTimeoutMs, host, port);
  return TRUE;
}

SOCKET CNetConnection::CreateSocket(int) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  // A message of several pieces goes out as one send each: without this, every piece after
  // the first would wait for the peer to acknowledge the one before.
  BOOL noDelay = TRUE;
  if (s != INVALID_SOCKET)
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
  return s;
}

BOOL CNetConnection::ConnectSocket(const char* host, int port, int timeoutSeconds, BOOL alreadyConnected) {
  if (alreadyConnected) return TRUE;
  SOCKET s = GetSocket();
  if (s == INVALID_SOCKET) return FALSE;
  sockaddr_in address;
  if (!ResolveAddress(host, port, address)) return FALSE;
  // Without blocking, so that the time-out also bounds an address that never answers.
  u_long nonBlocking = 1;
  if (ioctlsocket(s, FIONBIO, &nonBlocking) != 0) return FALSE;
  if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == SOCKET_ERROR &&
      WSAGetLastError() != WSAEWOULDBLOCK)
    return FALSE;
  fd_set writable, failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(s, &writable);
  FD_SET(s, &failed);
  timeval timeout = {std::max(timeoutSeconds, 0), 0};
  if (select(0, nullptr, &writable, &failed, &timeout) <= 0 || FD_ISSET(s, &failed) || !FD_ISSET(s, &writable))
    return FALSE;
  int error = 0;
  int size = sizeof error;
  if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0 || error != 0)
    return FALSE;
  // The greeting goes out on the socket in blocking mode, before the network thread exists.
  nonBlocking = 0;
  return ioctlsocket(s, FIONBIO, &nonBlocking) == 0;
}

BOOL CNetConnection::BindSocket(const char* host, int port) {
  sockaddr_in address;
  return ResolveAddress(host, port, address) &&
         bind(GetSocket(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

BOOL CNetConnection::SendGreeting(const void* data, int length, const char* host, int port) {
  SOCKET s = GetSocket();
  if (s == INVALID_SOCKET || !IsSocketConnected(s) || length < 0 || (length > 0 && !data)) return FALSE;
  CByteBuffer buffer;
  wire::AppendU32(buffer, static_cast<DWORD>(length));
  buffer.Append(data, static_cast<DWORD>(length));
  DWORD size = buffer.GetSize();
  return SendBuffer(buffer, host, port) == size;
}

BOOL CNetConnection::Close() {
  std::shared_ptr<NetOpenState> state;
  {
    // From here on no request can take this open: a Transact that starts now finds none.
    CLockGuard guard(m_stateLock);
    state = std::move(m_open);
  }
  SetConnectionId(0);
  if (!state) return TRUE;
  StateScope scope(this, state.get());
  InterlockedExchange(&state->quitting, 1);
  InterlockedExchange(&state->connectedAtOpen, 0);
  if (state->quitEvent) SetEvent(state->quitEvent);
  if (state->thread && WaitForSingleObject(state->thread, kThreadEndTimeoutMs) != WAIT_OBJECT_0) {
    // The thread ends at its next turn and calls nothing of this object any more; what it
    // uses is its own state, freed when it lets go. The peer sees the connection end now.
    LogPrintf("network thread did not end within %lu ms; it ends on its own", static_cast<unsigned long>(kThreadEndTimeoutMs));
    InterlockedExchange(&state->abandoned, 1);
    if (state->socket != INVALID_SOCKET) shutdown(state->socket, SD_BOTH);
    HANDLE copy = nullptr;
    if (DuplicateHandle(GetCurrentProcess(), state->thread, GetCurrentProcess(), &copy, SYNCHRONIZE, FALSE, 0)) {
      CLockGuard guard(m_stateLock);
      m_orphans.push_back(copy);
    }
  }
  AbortPeers();
  for (int i = 0; i < kInFlightWaitSteps && InterlockedCompareExchange(&state->requestsInFlight, 0, 0) > 0; ++i)
    Sleep(kInFlightWaitStepMs);
  if (InterlockedCompareExchange(&state->requestsInFlight, 0, 0) > 0)
    LogPrintf("requests still in flight at close; they let the connection go when they end");
  return TRUE;  // the last holder of the state closes the socket and frees the peers
}

void CNetConnection::AbortPeers() {
  NetOpenState* state = State();
  if (!state) return;
  CLockGuard guard(state->peerLock);
  for (auto& [key, peer] : state->peers) InterlockedIncrement(&peer->abortCounter);
}

void CNetConnection::DestroyPeers() {
  NetOpenState* state = State();
  if (!state) return;
  CLockGuard guard(state->peerLock);
  for (auto& [key, peer] : state->peers) delete peer;
  state->peers.clear();
}

BOOL CNetConnection::CreatePeer(const char* host, int port) {
  auto* peer = new (std::nothrow) PeerEntry;
  if (!peer) return FALSE;
  peer->event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!peer->event) {
    delete peer;
    return FALSE;
  }
  StorePeer(host, port, peer);
  return TRUE;
}

PeerEntry* CNetConnection::FindPeer(const char* host, int port, std::string* key) {
  std::string peerKey = MakePeerKey(host, port);
  if (key) *key = peerKey;
  NetOpenState* state = State();
  if (!state) return nullptr;
  CLockGuard guard(state->peerLock);
  auto it = state->peers.find(peerKey);
  return it == state->peers.end() ? nullptr : it->second;
}

PeerEntry* CNetConnection::FirstPeer(std::string* key) {
  NetOpenState* state = State();
  if (!state) return nullptr;
  CLockGuard guard(state->peerLock);
  if (state->peers.empty()) return nullptr;
  if (key) *key = state->peers.begin()->first;
  return state->peers.begin()->second;
}

void CNetConnection::StorePeer(const char* host, int port, PeerEntry* entry) {
  std::string key = MakePeerKey(host, port);
  NetOpenState* state = State();
  if (!state) {
    delete entry;
    return;
  }
  CLockGuard guard(state->peerLock);
  auto it = state->peers.find(key);
  if (it != state->peers.end()) delete it->second;
  state->peers[key] = entry;
}

HWND CNetConnection::CreateSocketWindow() { return CreateSocketWindowOfClass(); }

BOOL CNetConnection::WaitForCommThread(DWORD threadId) {
  NetOpenState* state = State();
  if (!state) return FALSE;
  HANDLE quitOrEnded[2] = {state->quitEvent, state->thread};
  HANDLE quitOrReady[2] = {state->quitEvent, state->readyEvent};
  for (int i = 0; i < kPingTries; ++i) {
    // The quit event or a network thread that gave up ends the wait at once.
    if (WaitForMultipleObjects(2, quitOrEnded, FALSE, 100) != WAIT_TIMEOUT) return FALSE;
    if (!PostThreadMessageA(threadId, WM_THREAD_PING, 0, 0)) continue;
    DWORD result = WaitForMultipleObjects(2, quitOrReady, FALSE, 100);
    if (result == WAIT_OBJECT_0 + 1) return TRUE;
    if (result == WAIT_OBJECT_0) return FALSE;
  }
  return FALSE;
}

DWORD WINAPI CNetConnection::CommThreadProc(void* start) {
  // The thread's reference keeps its state alive for as long as it runs, whatever Close did.
  ThreadStart begun = std::move(*static_cast<ThreadStart*>(start));
  delete static_cast<ThreadStart*>(start);
  StateScope scope(begun.self, begun.state.get());
  try {
    return begun.self->CommThreadMain();
  } catch (...) {
    // Nothing may end the process from here; CommThreadMain catches what its work throws.
    LogPrintf("network thread ended by an exception");
    return 1;
  }
}

DWORD CNetConnection::CommThreadMain() {
  NetOpenState& state = *State();
  state.socketWindow = CreateSocketWindow();
  if (!state.socketWindow) return 1;
  if (WSAAsyncSelect(state.socket, state.socketWindow, WM_SOCKET_NOTIFY, FD_READ | FD_WRITE | FD_CLOSE) != 0) {
    DestroyWindow(state.socketWindow);
    return 1;
  }
  // The quit event ends the thread even when Close comes before the thread's queue exists.
  bool running = true;
  while (running) {
    DWORD woken = MsgWaitForMultipleObjects(1, &state.quitEvent, FALSE, INFINITE, QS_ALLINPUT);
    if (woken != WAIT_OBJECT_0 + 1) break;
    MSG message;
    while (running && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      // Close raises these before it sets the quit event: the same answer without a call, and
      // an abandoned thread calls nothing more.
      if (InterlockedCompareExchange(&state.quitting, 0, 0) || InterlockedCompareExchange(&state.abandoned, 0, 0))
        running = false;
      else if (message.message == WM_QUIT)
        running = false;
      else if (!DispatchGuarded(state, message))
        running = false;
    }
  }
  WSAAsyncSelect(state.socket, state.socketWindow, 0, 0);
  DestroyWindow(state.socketWindow);
  return 0;
}

bool CNetConnection::DispatchGuarded(NetOpenState& state, const MSG& message) {
  const char* what = nullptr;
  try {
    DispatchThreadMessage(state, message);
    return true;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "unknown exception";
  }
  // Out of memory or any other failure in the work of one message: the connection is given up
  // and the owner told, never the process ended.
  LogPrintf("network thread failed: %s", what);
  BreakConnection("the network thread failed");
  return false;
}

void CNetConnection::DispatchThreadMessage(NetOpenState& state, const MSG& message) {
  if (message.message == WM_THREAD_PING && !message.hwnd) {
    SetEvent(state.readyEvent);
  } else if (message.message == WM_SOCKET_NOTIFY && message.hwnd == state.socketWindow &&
             static_cast<SOCKET>(message.wParam) == state.socket) {
    // Any program on the desktop can post this message with any words, and the socket's handle
    // is a small number: a close or an error is taken only when the socket itself confirms it,
    // and a read only counts what the socket gives.
    WORD event = WSAGETSELECTEVENT(message.lParam);
    if (WSAGETSELECTERROR(message.lParam)) {
      const SocketEnd end = ReadUntilEnd(state);
      if (end == SocketEnd::kWouldBlock) {
        LogPrintf("socket event %u with error %u dropped: the socket is open", event,
                  WSAGETSELECTERROR(message.lParam));
      } else {
        if (end != SocketEnd::kFailed) EndReplyWaits(state);
        NotifyError();
      }
    } else if (event == FD_READ) {
      if (!OnReadable()) NotifyError();
    } else if (event == FD_WRITE) {
      OnWritable();
    } else if (event == FD_CLOSE) {
      switch (ReadUntilEnd(state)) {
        case SocketEnd::kClosed:
          EndReplyWaits(state);
          NotifyClosed();
          break;
        case SocketEnd::kReset:
          EndReplyWaits(state);
          NotifyError();
          break;
        case SocketEnd::kFailed: NotifyError(); break;
        case SocketEnd::kWouldBlock: LogPrintf("close event dropped: the socket is open"); break;
      }
    }
  } else {
    DispatchMessageA(&message);
  }
}

CNetConnection::SocketEnd CNetConnection::ReadUntilEnd(NetOpenState& state) {
  // What is still waiting is read first, as a close leaves it to be read; a peek then tells
  // whether the stream ended.
  for (;;) {
    char byte = 0;
    const int got = recv(state.socket, &byte, 1, MSG_PEEK);
    if (got == 0) return SocketEnd::kClosed;
    if (got < 0) return WSAGetLastError() == WSAEWOULDBLOCK ? SocketEnd::kWouldBlock : SocketEnd::kReset;
    const DWORD before = state.bytesReceived;
    if (!OnReadable()) return SocketEnd::kFailed;
    if (state.bytesReceived == before) return SocketEnd::kWouldBlock;  // nothing more could be read
  }
}

BOOL CNetConnection::OnWritable() {
  NetOpenState* state = State();
  if (state) SetEvent(state->writableEvent);
  return TRUE;
}

int CNetConnection::RecvBytes(SOCKET socket, BYTE* buffer, int size, std::string* senderHost, int* senderPort) {
  if (senderHost) senderHost->clear();
  if (senderPort) *senderPort = 0;
  return recv(socket, reinterpret_cast<char*>(buffer), size, 0);
}

int CNetConnection::SendBytes(SOCKET socket, const BYTE* data, int length, const char*, int) {
  return send(socket, reinterpret_cast<const char*>(data), length, 0);
}

BOOL CNetConnection::OnDataReceived(PeerEntry*, const BYTE*, int) { return FALSE; }

DWORD CNetConnection::ReceiveAll(std::map<PeerEntry*, bool>& peersWithData) {
  SOCKET s = GetSocket();
  std::vector<BYTE> chunk(static_cast<size_t>(std::max(GetRecvChunkSize(), 1)));
  DWORD total = 0;
  std::string host;
  int port = 0;
  for (int i = 0; i < kMaxChunksPerNotification; ++i) {
    int got = RecvBytes(s, chunk.data(), static_cast<int>(chunk.size()), &host, &port);
    if (got <= 0) break;
    PeerEntry* peer = FindPeer(host.c_str(), port, nullptr);
    if (!peer) peer = FirstPeer(nullptr);
    if (!peer) break;
    if (!OnDataReceived(peer, chunk.data(), got) && !peer->streamBroken)
      peer->receiveBuffer.Append(chunk.data(), static_cast<DWORD>(got));
    peersWithData[peer] = true;
    total += static_cast<DWORD>(got);
    // A short read took all that was waiting; the read re-armed FD_READ for what comes next,
    // so asking again would only cost a call that answers "would block".
    if (got < static_cast<int>(chunk.size())) break;
  }
  return total;
}

BOOL CNetConnection::OnReadable() {
  NetOpenState& state = *State();
  std::map<PeerEntry*, bool> peers;
  const DWORD received = ReceiveAll(peers);
  if (received == 0) return TRUE;  // a read event with nothing to read (or not the socket's own)
  int notification = ++state.readNotifications;
  state.bytesReceived += received;
  BOOL ok = TRUE;
  for (auto& [peer, unused] : peers) {
    CByteBuffer& buffer = peer->receiveBuffer;
    if (notification == 1 && SignalPeerGreeting(peer)) {
      buffer.Clear();
      continue;
    }
    DWORD offset = 0;
    while (!peer->streamBroken) {
      DWORD available = buffer.GetSize() - offset;
      if (peer->skipBytes) {
        DWORD dropped = std::min(peer->skipBytes, available);
        offset += dropped;
        peer->skipBytes -= dropped;
        if (peer->skipBytes) break;
        continue;
      }
      size_t itemSize = 0;
      const BYTE* item = buffer.GetPtr(offset);
      ItemLength length = CheckItemLength(item, available, m_pieceLimit, itemSize);
      if (length == ItemLength::kNeedMore) break;
      if (length == ItemLength::kStreamError) {
        LogPrintf("stream error: item length %ld", static_cast<long>(LoadLeInt32(item)));
        peer->streamBroken = true;
        ok = FALSE;
        break;
      }
      if (length == ItemLength::kOutOfRange) {
        // Judged on the length alone: the item is dropped as it arrives, never buffered whole.
        LogPrintf("packet length error! len = %ld", static_cast<long>(LoadLeInt32(item)));
        peer->skipBytes = static_cast<DWORD>(itemSize);
        ok = FALSE;
        continue;
      }
      if (available < itemSize) break;
      int itemLength = static_cast<int>(itemSize) - kItemLengthSize;
      PieceHeader header;
      if (!ValidatePiece(item, itemLength, peer, &header) || !HandlePiece(item, itemLength, peer, header)) ok = FALSE;
      offset += static_cast<DWORD>(itemSize);
    }
    if (peer->streamBroken) buffer.Clear();
    else buffer.Discard(offset);
  }
  return ok;
}

BOOL CNetConnection::ValidatePiece(const BYTE* item, int length, PeerEntry*, PieceHeader* header) {
  ItemCheck check;
  check.pieceLimit = m_pieceLimit;
  PieceVerdict verdict = CheckItem(item, static_cast<size_t>(length) + kItemLengthSize, check, header);
  if (verdict != PieceVerdict::kGood) LogPrintf("bad piece (%d), len = %d", static_cast<int>(verdict), length);
  return verdict == PieceVerdict::kGood;
}

BOOL CNetConnection::HandlePiece(const BYTE* item, int, PeerEntry* peer, const PieceHeader& header) {
  NetOpenState& state = *State();
  PieceOrigin origin = {static_cast<DWORD>(state.socket), state.connectionId};
  const DWORD limit = GetMessageLimit();
  if (header.kind == PIECE_MESSAGE) {
    peer->requests.SetLimit(limit);
    PieceStep step = peer->requests.Take(item, header, origin);
    if (step == PieceStep::kTooLarge) {
      LogPrintf("message over the limit of %lu bytes dropped: id %lu", static_cast<unsigned long>(limit),
                static_cast<unsigned long>(header.requestId));
      return FALSE;
    }
    if (step == PieceStep::kComplete) {
      DeliverRequest(peer->requests.Buffer(), peer);
      peer->requests.Reset();
    }
    return TRUE;
  }
  // The awaited id is checked and the piece appended in one hold of the lock, so that a request
  // being set up meanwhile cannot be handed the pieces of an earlier one.
  CByteBuffer complete;
  PieceStep step;
  {
    CLockGuard guard(peer->replyLock);
    peer->replies.SetLimit(limit);
    step = peer->replies.Take(item, header, origin);
    if (step == PieceStep::kComplete) {
      complete.Assign(peer->replies.Buffer().GetPtr(), peer->replies.Buffer().GetSize());
      peer->replies.Expect(0);
    }
  }
  if (step == PieceStep::kBad) {
    LogPrintf("unexpected reply piece: id %lu, index %lu", static_cast<unsigned long>(header.requestId),
              static_cast<unsigned long>(header.pieceIndex));
    return FALSE;
  }
  if (step == PieceStep::kTooLarge) {
    LogPrintf("reply over the limit of %lu bytes dropped: id %lu", static_cast<unsigned long>(limit),
              static_cast<unsigned long>(header.requestId));
    return FALSE;
  }
  if (step == PieceStep::kComplete) DeliverResponse(complete, peer);
  return TRUE;
}

BOOL CNetConnection::DeliverRequest(const CByteBuffer& buffer, PeerEntry*) {
  NetRouting routing;
  NetMessage message;
  CodecSettings codec = Codec();
  if (!DecodeBody(buffer, routing, message, codec.key, codec.keyBits, codec.encryptionMode, codec.compressionMode,
                  m_pieceLimit, GetMessageLimit())) {
    LogPrintf("undecodable message dropped");
    return FALSE;
  }
  return PostNetMessage(routing, message);
}

BOOL CNetConnection::DeliverResponse(const CByteBuffer& buffer, PeerEntry* peer) {
  NetRouting routing;
  NetMessage message;
  CodecSettings codec = Codec();
  if (!DecodeBody(buffer, routing, message, codec.key, codec.keyBits, codec.encryptionMode, codec.compressionMode,
                  m_pieceLimit, GetMessageLimit())) {
    LogPrintf("undecodable reply dropped");
    return FALSE;
  }
  {
    CLockGuard guard(peer->replySlotLock);
    FreeMessageData(&peer->replySlot);
    peer->replySlot = message;  // the data block moves into the slot
    peer->replySlotId = routing.requestId;
  }
  // Set outside the lock, so that the woken request does not find it still held. The request
  // takes only a slot with its own id, so a late set for an earlier reply wakes it for nothing.
  SetEvent(peer->event);
  return TRUE;
}

void CNetConnection::ExpectResponse(DWORD requestId, PeerEntry* peer) {
  CLockGuard guard(peer->replyLock);
  peer->replies.Expect(requestId);
}

void CNetConnection::GetExpectedResponse(DWORD* requestId, DWORD* count, PeerEntry* peer) {
  CLockGuard guard(peer->replyLock);
  if (requestId) *requestId = peer->replies.AwaitedId();
  if (count) *count = peer->replies.PiecesTaken();
}

BOOL CNetConnection::WaitPeerGreeting(DWORD timeoutMs, const char* host, int port) {
  PeerEntry* peer = FindPeer(host, port, nullptr);
  if (!peer) peer = FirstPeer(nullptr);
  if (!peer || WaitForSingleObject(peer->event, timeoutMs) != WAIT_OBJECT_0) return FALSE;
  ResetEvent(peer->event);
  return TRUE;
}

BOOL CNetConnection::SignalPeerGreeting(PeerEntry* peer) {
  NetOpenState* state = State();
  if (!state || !state->peerSpeaksFirst) return FALSE;
  SetEvent(peer->event);
  return TRUE;
}

BOOL CNetConnection::PostNetMessage(const NetRouting& routing, NetMessage& message) {
  NetOpenState* state = State();
  const DWORD code = message.header.code;
  if (!state || (!state->notifyWindow && !state->notifyThread)) {
    FreeMessageData(&message);
    if (code != NETMSG_CLOSED && code != NETMSG_ERROR)
      LogPrintf("message %lu dropped: the connection has no receiver", static_cast<unsigned long>(code));
    return FALSE;
  }
  NetRouting* postedRouting;
  NetMessage* postedMessage;
  if (!IssueNetBlocks(routing, message, &postedRouting, &postedMessage)) {
    LogPrintf("message %lu dropped: out of memory", static_cast<unsigned long>(code));
    return FALSE;
  }
  WPARAM wParam = reinterpret_cast<WPARAM>(postedRouting);
  LPARAM lParam = reinterpret_cast<LPARAM>(postedMessage);
  BOOL posted = state->notifyWindow ? PostMessageA(state->notifyWindow, WM_NET_MESSAGE, wParam, lParam)
                                    : PostThreadMessageA(state->notifyThread, WM_NET_MESSAGE, wParam, lParam);
  if (!posted) {
    LogPrintf("message %lu dropped: the post failed (error %lu)", static_cast<unsigned long>(code),
              static_cast<unsigned long>(GetLastError()));
    FreeNetBlocks(postedRouting, postedMessage);
  }
  return posted;
}

BOOL CNetConnection::PostEvent(DWORD code) {
  NetOpenState* state = State();
  if (!state || (!state->notifyWindow && !state->notifyThread)) return FALSE;  // nobody listens
  for (int attempt = 0; attempt < kEventPostTries; ++attempt) {
    if (attempt) Sleep(kEventPostRetryMs);  // a full queue may drain meanwhile
    NetRouting routing = {static_cast<DWORD>(state->socket), 0, 0, state->connectionId, 0, 0};
    NetMessage message = {};
    message.header.code = code;
    if (PostNetMessage(routing, message)) return TRUE;
    if (InterlockedCompareExchange(&state->abandoned, 0, 0)) break;
  }
  // The owner must not go on believing it is connected: it can ask.
  InterlockedCompareExchange(&state->undeliveredEvent, static_cast<LONG>(code), 0);
  LogPrintf("event %lu could not be posted; kept for the owner to ask", static_cast<unsigned long>(code));
  return FALSE;
}

BOOL CNetConnection::NotifyError() {
  PostEvent(NETMSG_ERROR);
  return TRUE;
}

BOOL CNetConnection::NotifyClosed() {
  PostEvent(NETMSG_CLOSED);
  return TRUE;
}

void CNetConnection::BreakConnection(const char* why) {
  NetOpenState* state = State();
  if (!state || InterlockedExchange(&state->broken, 1)) return;
  LogPrintf("%s; the connection is shut", why);
  if (state->socket != INVALID_SOCKET) shutdown(state->socket, SD_BOTH);
  AbortPeers();
  WakeReplyWaits(*state);  // requests waiting for a reply end now rather than by their time-out
  NotifyError();
}

void CNetConnection::EndReplyWaits(NetOpenState& state) {
  if (InterlockedExchange(&state.peerGone, 1)) return;
  WakeReplyWaits(state);
}

void CNetConnection::WakeReplyWaits(NetOpenState& state) {
  CLockGuard guard(state.peerLock);
  for (auto& [key, peer] : state.peers) {
    // A request looks at the open and resets its event under the slot's lock: passing through
    // that lock first puts this set after any reset that could undo it.
    { CLockGuard slot(peer->replySlotLock); }
    SetEvent(peer->event);
  }
}

BOOL CNetConnection::Transact(const NetRouting& routing, const NetMessage& request, NetMessage* reply,
                              BOOL& timedOut, DWORD timeoutMs, int encryptionMode, int compressionMode, int crc,
                              const char* host, int port) {
  timedOut = FALSE;
  std::shared_ptr<NetOpenState> state;
  {
    // Taken and counted in one hold of the lock that Close takes the open away under: a
    // request either runs on an open that Close then waits for, or finds none.
    CLockGuard guard(m_stateLock);
    if (!m_open || InterlockedCompareExchange(&m_open->quitting, 0, 0)) return FALSE;
    state = m_open;
    InterlockedIncrement(&state->requestsInFlight);
  }
  StateScope scope(this, state.get());
  BOOL ok = FALSE;
  try {
    ok = TransactOn(*state, routing, request, reply, timedOut, timeoutMs, encryptionMode, compressionMode, crc, host,
                    port);
  } catch (const std::exception& e) {
    LogPrintf("request %lu failed: %s", static_cast<unsigned long>(request.header.code), e.what());
    ok = FALSE;
  }
  InterlockedDecrement(&state->requestsInFlight);
  return ok;
}

BOOL CNetConnection::TransactOn(NetOpenState& state, const NetRouting& routing, const NetMessage& request,
                                NetMessage* reply, BOOL& timedOut, DWORD timeoutMs, int encryptionMode,
                                int compressionMode, int crc, const char* host, int port) {
  PeerEntry* peer = host ? FindPeer(host, port, nullptr) : nullptr;
  if (!peer) peer = FirstPeer(nullptr);
  if (!peer || InterlockedCompareExchange(&peer->abortCounter, 0, 0) > 0 || state.broken) return FALSE;
  if (request.dataLength < 0 || (request.dataLength > 0 && !request.data)) return FALSE;
  CodecSettings codec = Codec();
  CByteBuffer pieces;
  if (!EncodeBody(request.header.code, request.data, static_cast<DWORD>(request.dataLength), codec.key,
                  codec.keyBits, encryptionMode ? encryptionMode : codec.encryptionMode,
                  compressionMode ? compressionMode : codec.compressionMode, m_pieceLimit, pieces))
    return FALSE;
  DWORD requestId = static_cast<DWORD>(InterlockedIncrement(&peer->requestCounter));
  BOOL needReply = routing.needReply != 0;
  // The awaited id is set before the event is reset: a reply to an earlier request that comes
  // meanwhile cannot satisfy this wait.
  if (needReply) ExpectResponse(requestId, peer);
  {
    CLockGuard guard(peer->replySlotLock);
    FreeMessageData(&peer->replySlot);
    peer->replySlotId = 0;
  }
  if (!SendPieces(pieces, requestId, needReply, crc, host, port)) return FALSE;
  if (!needReply) return TRUE;
  HANDLE events[2] = {state.quitEvent, peer->event};
  DWORD start = GetTickCount();
  for (;;) {
    {
      // Only a slot with this request's id is taken. The event is reset here, after the send,
      // so that the reset overlaps the request's trip instead of delaying it: a reply that came
      // meanwhile is already in the slot, and one still to come sets the event after filling
      // the slot. A set left by an earlier reply only wakes the wait for nothing.
      CLockGuard guard(peer->replySlotLock);
      if (peer->replySlotId == requestId) {
        if (reply) *reply = peer->replySlot;  // the data block goes to the caller
        else FreeMessageData(&peer->replySlot);
        peer->replySlot = NetMessage{};
        peer->replySlotId = 0;
        return TRUE;
      }
      // No reply can come any more: the stream was given up, or the socket confirmed the peer gone.
      if (InterlockedCompareExchange(&state.broken, 0, 0) || InterlockedCompareExchange(&state.peerGone, 0, 0)) break;
      ResetEvent(peer->event);
    }
    DWORD elapsed = GetTickCount() - start;
    DWORD remaining = elapsed >= timeoutMs ? 0 : timeoutMs - elapsed;
    if (WaitForMultipleObjects(2, events, FALSE, remaining) != WAIT_OBJECT_0 + 1) break;
  }
  timedOut = TRUE;
  return FALSE;
}

BOOL CNetConnection::SendPieces(const CByteBuffer& pieces, DWORD requestId, BOOL needReply, int crc,
                                const char* host, int port) {
  NetOpenState* state = State();
  PeerEntry* peer = host ? FindPeer(host, port, nullptr) : nullptr;
  if (!peer) peer = FirstPeer(nullptr);
  // The socket was found connected at the open; one that has lost its connection since fails
  // the send itself with nothing sent, which ends the request as this check would. Asking the
  // system again on every request would cost a call per request.
  if (!state || !peer || InterlockedCompareExchange(&peer->abortCounter, 0, 0) > 0 ||
      state->socket == INVALID_SOCKET || state->broken || !state->connectedAtOpen)
    return FALSE;
  PieceHeader header = {};
  header.kind = PIECE_MESSAGE;
  header.requestId = requestId;
  header.needReply = needReply ? 1 : 0;
  const bool sent = ForEachMessagePiece(
      pieces, header, [peer] { return static_cast<DWORD>(InterlockedIncrement(&peer->pieceCounter)); },
      [&](const PieceHeader& pieceHeader, const BYTE* data, DWORD n) {
        return SendPiece(data, n, pieceHeader, crc, host, port) != FALSE;
      });
  return sent ? TRUE : FALSE;
}

BOOL CNetConnection::SendPiece(const BYTE* data, DWORD n, const PieceHeader& header, int crc, const char* host,
                               int port) {
  // SendPieces has checked the connection once for the whole message.
  NetOpenState* state = State();
  if (!state || state->socket == INVALID_SOCKET || state->broken) return FALSE;
  CByteBuffer item;
  BuildItem(header, data, n, crc == 1 || m_crcAlways, item);
  DWORD size = item.GetSize();
  DWORD sent = SendBuffer(item, host, port);
  if (sent == size) return TRUE;
  // Part of an item on the stream would make the peer misread everything behind it.
  if (sent > 0) BreakConnection("a piece went out cut short");
  return FALSE;
}

DWORD CNetConnection::SendBuffer(CByteBuffer& buffer, const char* host, int port) {
  NetOpenState* state = State();
  if (!state) return 0;
  DWORD total = 0;
  HANDLE events[2] = {state->quitEvent, state->writableEvent};
  while (buffer.GetSize() > 0) {
    int sent = SendBytes(state->socket, buffer.GetPtr(), static_cast<int>(buffer.GetSize()), host, port);
    if (sent > 0) {
      buffer.Discard(static_cast<DWORD>(sent));
      total += static_cast<DWORD>(sent);
      continue;
    }
    if (sent == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK && state->quitEvent && state->writableEvent &&
        WaitForMultipleObjects(2, events, FALSE, 1000) == WAIT_OBJECT_0 + 1)
      continue;
    break;
  }
  return total;
}
