#include "netlib/net_connection.h"

#include "netlib/codec_flags.h"
#include "netlib/net_message_blocks.h"
#include "netlib/detail/socket_address.h"
#include "netlib/socket_window.h"
#include "netlib/text_log.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
volatile LONG g_lastConnectionId = 0;

// At most this many chunks are read per read notification, so that a peer that never stops
// sending cannot keep the network thread from its messages; Winsock posts FD_READ again for
// whatever is left.
constexpr int kMaxChunksPerNotification = 256;
// Close waits this long for the network thread; it can only be stuck in a post or a lock.
constexpr DWORD kThreadEndTimeoutMs = 10000;
constexpr int kPingTries = 51;
}  // namespace

std::string MakePeerKey(const char* host, int port) {
  char key[160];
  std::snprintf(key, sizeof key, "%.127s:%d", host ? host : "", port);
  return key;
}

CNetConnection::CNetConnection(const BYTE* key, int keyBits, int encryptionMode, int compressionMode,
                               int crcAlways, int pieceLimit)
    : m_key(key),
      m_keyBits(keyBits),
      m_encryptionMode(encryptionMode),
      m_compressionMode(compressionMode),
      m_crcAlways(crcAlways),
      m_pieceLimit(std::clamp(pieceLimit, 1, kMaxPieceLimit)) {}

// Closing is the owner's job; this only keeps a forgotten network thread from outliving the object.
CNetConnection::~CNetConnection() { CNetConnection::Close(); }

BOOL CNetConnection::SetCodec(const BYTE* key, int keyBits, int encryptionMode, int compressionMode) {
  m_key = key;
  m_keyBits = keyBits;
  m_encryptionMode = encryptionMode;
  m_compressionMode = compressionMode;
  return TRUE;
}

int CNetConnection::GetConnectionId() const {
  return InterlockedCompareExchange(const_cast<volatile LONG*>(&m_connectionId), 0, 0);
}

void CNetConnection::SetConnectionId(int id) { InterlockedExchange(&m_connectionId, id); }

BOOL CNetConnection::IsConnected() const { return !m_broken && IsSocketConnected(m_socket); }

BOOL CNetConnection::Open(const char* host, int port, int connectTimeoutSeconds, HWND notifyWindow,
                          DWORD notifyThread, BOOL peerSpeaksFirst, const void* greeting, int greetingLength,
                          DWORD greetingTimeoutMs, int reserved) {
  return Create(CreateSocket(reserved), notifyWindow, notifyThread, peerSpeaksFirst, greeting, greetingLength,
                greetingTimeoutMs, host, port, connectTimeoutSeconds, FALSE);
}

BOOL CNetConnection::Attach(SOCKET socket, HWND notifyWindow, DWORD notifyThread, BOOL peerSpeaksFirst,
                            const void* greeting, int greetingLength, DWORD greetingTimeoutMs, const char* host,
                            int port, int connectTimeoutSeconds) {
  return Create(socket, notifyWindow, notifyThread, peerSpeaksFirst, greeting, greetingLength, greetingTimeoutMs,
                host, port, connectTimeoutSeconds, TRUE);
}

BOOL CNetConnection::Create(SOCKET socket, HWND notifyWindow, DWORD notifyThread, BOOL peerSpeaksFirst,
                            const void* greeting, int greetingLength, DWORD greetingTimeoutMs, const char* host,
                            int port, int connectTimeoutSeconds, BOOL alreadyConnected) {
  m_notifyWindow = notifyWindow;
  m_notifyThread = notifyThread;
  m_peerSpeaksFirst = peerSpeaksFirst;
  InterlockedExchange(&m_quitting, 0);
  m_quitEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  m_writableEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  m_readyEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  m_socket = socket;
  SetConnectionId(InterlockedIncrement(&g_lastConnectionId));
  if (!m_quitEvent || !m_writableEvent || !m_readyEvent ||
      !ConnectSocket(host, port, connectTimeoutSeconds, alreadyConnected) || !CreatePeer(host, port) ||
      (!peerSpeaksFirst && !SendGreeting(greeting, greetingLength, host, port))) {
    Close();
    return FALSE;
  }
  InterlockedExchange(&m_connectedAtOpen, IsSocketConnected(m_socket) ? 1 : 0);
  m_thread = CreateThread(nullptr, 0, CommThreadProc, this, 0, &m_threadId);
  if (!m_thread || !WaitForCommThread(m_threadId)) {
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
  if (m_socket == INVALID_SOCKET) return FALSE;
  sockaddr_in address;
  if (!ResolveAddress(host, port, address)) return FALSE;
  // Without blocking, so that the time-out also bounds an address that never answers.
  u_long nonBlocking = 1;
  if (ioctlsocket(m_socket, FIONBIO, &nonBlocking) != 0) return FALSE;
  if (connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == SOCKET_ERROR &&
      WSAGetLastError() != WSAEWOULDBLOCK)
    return FALSE;
  fd_set writable, failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(m_socket, &writable);
  FD_SET(m_socket, &failed);
  timeval timeout = {std::max(timeoutSeconds, 0), 0};
  if (select(0, nullptr, &writable, &failed, &timeout) <= 0 || FD_ISSET(m_socket, &failed) ||
      !FD_ISSET(m_socket, &writable))
    return FALSE;
  int error = 0;
  int size = sizeof error;
  if (getsockopt(m_socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0 || error != 0)
    return FALSE;
  // The greeting goes out on the socket in blocking mode, before the network thread exists.
  nonBlocking = 0;
  return ioctlsocket(m_socket, FIONBIO, &nonBlocking) == 0;
}

BOOL CNetConnection::BindSocket(const char* host, int port) {
  sockaddr_in address;
  return ResolveAddress(host, port, address) &&
         bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

BOOL CNetConnection::SendGreeting(const void* data, int length, const char* host, int port) {
  if (m_socket == INVALID_SOCKET || !IsSocketConnected(m_socket) || length < 0 || (length > 0 && !data))
    return FALSE;
  CByteBuffer buffer;
  wire::AppendU32(buffer, static_cast<DWORD>(length));
  buffer.Append(data, static_cast<DWORD>(length));
  DWORD size = buffer.GetSize();
  return SendBuffer(buffer, host, port) == size;
}

BOOL CNetConnection::Close() {
  InterlockedExchange(&m_quitting, 1);
  InterlockedExchange(&m_connectedAtOpen, 0);
  if (m_quitEvent) SetEvent(m_quitEvent);
  // Every resource below may be in use by the network thread until it has ended.
  bool inUse = false;
  if (m_thread) {
    if (WaitForSingleObject(m_thread, kThreadEndTimeoutMs) != WAIT_OBJECT_0) {
      LogPrintf("network thread did not end; its resources are left alone");
      inUse = true;
    }
    CloseHandle(m_thread);
    m_thread = nullptr;
    m_threadId = 0;
  }
  AbortPeers();
  for (int i = 0; i < 30 && InterlockedCompareExchange(&m_requestsInFlight, 0, 0) > 0; ++i) Sleep(100);
  if (InterlockedCompareExchange(&m_requestsInFlight, 0, 0) > 0) {
    LogPrintf("requests still in flight at close; their peer is left alone");
    inUse = true;
  }
  if (m_socket != INVALID_SOCKET) {
    closesocket(m_socket);
    m_socket = INVALID_SOCKET;
  }
  SetConnectionId(0);
  m_socketWindow = nullptr;
  if (!inUse) {
    for (HANDLE* event : {&m_writableEvent, &m_quitEvent, &m_readyEvent}) {
      if (*event) CloseHandle(*event);
      *event = nullptr;
    }
    DestroyPeers();
  } else {
    m_writableEvent = m_quitEvent = m_readyEvent = nullptr;
    CLockGuard guard(m_peerLock);
    m_peers.clear();
  }
  m_bytesReceived = 0;
  m_readNotifications = 0;
  InterlockedExchange(&m_broken, 0);
  return TRUE;
}

void CNetConnection::AbortPeers() {
  CLockGuard guard(m_peerLock);
  for (auto& [key, peer] : m_peers) InterlockedIncrement(&peer->abortCounter);
}

void CNetConnection::DestroyPeers() {
  CLockGuard guard(m_peerLock);
  for (auto& [key, peer] : m_peers) delete peer;
  m_peers.clear();
}

BOOL CNetConnection::CreatePeer(const char* host, int port) {
  auto* peer = new PeerEntry;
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
  CLockGuard guard(m_peerLock);
  auto it = m_peers.find(peerKey);
  if (key) *key = peerKey;
  return it == m_peers.end() ? nullptr : it->second;
}

PeerEntry* CNetConnection::FirstPeer(std::string* key) {
  CLockGuard guard(m_peerLock);
  if (m_peers.empty()) return nullptr;
  if (key) *key = m_peers.begin()->first;
  return m_peers.begin()->second;
}

void CNetConnection::StorePeer(const char* host, int port, PeerEntry* entry) {
  std::string key = MakePeerKey(host, port);
  CLockGuard guard(m_peerLock);
  auto it = m_peers.find(key);
  if (it != m_peers.end()) delete it->second;
  m_peers[key] = entry;
}

HWND CNetConnection::CreateSocketWindow() { return CreateSocketWindowOfClass(); }

BOOL CNetConnection::WaitForCommThread(DWORD threadId) {
  HANDLE quitOrEnded[2] = {m_quitEvent, m_thread};
  HANDLE quitOrReady[2] = {m_quitEvent, m_readyEvent};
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

DWORD WINAPI CNetConnection::CommThreadProc(void* self) { return static_cast<CNetConnection*>(self)->CommThreadMain(); }

DWORD CNetConnection::CommThreadMain() {
  m_socketWindow = CreateSocketWindow();
  if (!m_socketWindow) return 1;
  if (WSAAsyncSelect(m_socket, m_socketWindow, WM_SOCKET_NOTIFY, FD_READ | FD_WRITE | FD_CLOSE) != 0) {
    DestroyWindow(m_socketWindow);
    return 1;
  }
  // The quit event ends the thread even when Close comes before the thread's queue exists.
  bool running = true;
  while (running) {
    DWORD woken = MsgWaitForMultipleObjects(1, &m_quitEvent, FALSE, INFINITE, QS_ALLINPUT);
    if (woken != WAIT_OBJECT_0 + 1) break;
    MSG message;
    while (running && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        running = false;
      } else if (message.message == WM_THREAD_PING && !message.hwnd) {
        SetEvent(m_readyEvent);
      } else if (message.message == WM_SOCKET_NOTIFY && message.hwnd == m_socketWindow &&
                 static_cast<SOCKET>(message.wParam) == m_socket) {
        WORD event = WSAGETSELECTEVENT(message.lParam);
        if (WSAGETSELECTERROR(message.lParam)) {
          NotifyError();
        } else if (event == FD_READ) {
          if (!OnReadable()) NotifyError();
        } else if (event == FD_WRITE) {
          OnWritable();
        } else if (event == FD_CLOSE) {
          NotifyClosed();
        }
      } else {
        DispatchMessageA(&message);
      }
      // Close raises the flag before it sets the quit event: the same answer without a call.
      if (InterlockedCompareExchange(&m_quitting, 0, 0)) running = false;
    }
  }
  WSAAsyncSelect(m_socket, m_socketWindow, 0, 0);
  DestroyWindow(m_socketWindow);
  return 0;
}

BOOL CNetConnection::OnWritable() {
  SetEvent(m_writableEvent);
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
  std::vector<BYTE> chunk(static_cast<size_t>(std::max(GetRecvChunkSize(), 1)));
  DWORD total = 0;
  std::string host;
  int port = 0;
  for (int i = 0; i < kMaxChunksPerNotification; ++i) {
    int got = RecvBytes(m_socket, chunk.data(), static_cast<int>(chunk.size()), &host, &port);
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
  int notification = ++m_readNotifications;
  std::map<PeerEntry*, bool> peers;
  m_bytesReceived += ReceiveAll(peers);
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
  PieceOrigin origin = {static_cast<DWORD>(m_socket), static_cast<DWORD>(GetConnectionId())};
  if (header.kind == PIECE_MESSAGE) {
    if (peer->requests.Take(item, header, origin) == PieceStep::kComplete) {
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
  if (step == PieceStep::kComplete) DeliverResponse(complete, peer);
  return TRUE;
}

BOOL CNetConnection::DeliverRequest(const CByteBuffer& buffer, PeerEntry*) {
  NetRouting routing;
  NetMessage message;
  if (!DecodeBody(buffer, routing, message, m_key, m_keyBits, m_encryptionMode, m_compressionMode, m_pieceLimit)) {
    LogPrintf("undecodable message dropped");
    return FALSE;
  }
  return PostNetMessage(routing, message);
}

BOOL CNetConnection::DeliverResponse(const CByteBuffer& buffer, PeerEntry* peer) {
  NetRouting routing;
  NetMessage message;
  if (!DecodeBody(buffer, routing, message, m_key, m_keyBits, m_encryptionMode, m_compressionMode, m_pieceLimit)) {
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
  if (!m_peerSpeaksFirst) return FALSE;
  SetEvent(peer->event);
  return TRUE;
}

BOOL CNetConnection::PostNetMessage(const NetRouting& routing, NetMessage& message) {
  if (!m_notifyWindow && !m_notifyThread) {
    FreeMessageData(&message);
    return FALSE;
  }
  NetRouting* postedRouting;
  NetMessage* postedMessage;
  if (!IssueNetBlocks(routing, message, &postedRouting, &postedMessage)) return FALSE;
  WPARAM wParam = reinterpret_cast<WPARAM>(postedRouting);
  LPARAM lParam = reinterpret_cast<LPARAM>(postedMessage);
  BOOL posted = m_notifyWindow ? PostMessageA(m_notifyWindow, WM_NET_MESSAGE, wParam, lParam)
                               : PostThreadMessageA(m_notifyThread, WM_NET_MESSAGE, wParam, lParam);
  if (!posted) FreeNetBlocks(postedRouting, postedMessage);
  return posted;
}

BOOL CNetConnection::PostEvent(DWORD code) {
  NetRouting routing = {static_cast<DWORD>(m_socket), 0, 0, static_cast<DWORD>(GetConnectionId()), 0, 0};
  NetMessage message = {};
  message.header.code = code;
  PostNetMessage(routing, message);
  return TRUE;
}

BOOL CNetConnection::NotifyError() { return PostEvent(NETMSG_ERROR); }
BOOL CNetConnection::NotifyClosed() { return PostEvent(NETMSG_CLOSED); }

void CNetConnection::BreakConnection() {
  if (InterlockedExchange(&m_broken, 1)) return;
  LogPrintf("a piece went out cut short; the connection is shut");
  shutdown(m_socket, SD_BOTH);
  AbortPeers();
  NotifyError();
}

BOOL CNetConnection::Transact(const NetRouting& routing, const NetMessage& request, NetMessage* reply,
                              BOOL& timedOut, DWORD timeoutMs, int encryptionMode, int compressionMode, int crc,
                              const char* host, int port) {
  CCountGuard inFlight(m_requestsInFlight);
  timedOut = FALSE;
  PeerEntry* peer = host ? FindPeer(host, port, nullptr) : nullptr;
  if (!peer) peer = FirstPeer(nullptr);
  if (!peer || InterlockedCompareExchange(&peer->abortCounter, 0, 0) > 0 || m_broken) return FALSE;
  if (request.dataLength < 0 || (request.dataLength > 0 && !request.data)) return FALSE;
  CByteBuffer pieces;
  if (!EncodeBody(request.header.code, request.data, static_cast<DWORD>(request.dataLength), m_key, m_keyBits,
                  encryptionMode ? encryptionMode : m_encryptionMode,
                  compressionMode ? compressionMode : m_compressionMode, m_pieceLimit, pieces))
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
  HANDLE events[2] = {m_quitEvent, peer->event};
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
  PeerEntry* peer = host ? FindPeer(host, port, nullptr) : nullptr;
  if (!peer) peer = FirstPeer(nullptr);
  // The socket was found connected at the open; one that has lost its connection since fails
  // the send itself with nothing sent, which ends the request as this check would. Asking the
  // system again on every request would cost a call per request.
  if (!peer || InterlockedCompareExchange(&peer->abortCounter, 0, 0) > 0 || m_socket == INVALID_SOCKET ||
      m_broken || !m_connectedAtOpen)
    return FALSE;
  PieceHeader header = {};
  header.kind = PIECE_MESSAGE;
  header.requestId = requestId;
  header.needReply = needReply ? 1 : 0;
  DWORD offset = 0, n = 0;
  const BYTE* data = nullptr;
  bool last = false;
  while (NextPiece(pieces, offset, data, n, last)) {
    header.sequence = static_cast<DWORD>(InterlockedIncrement(&peer->pieceCounter));
    ++header.pieceIndex;
    header.lastPiece = last ? 1 : 0;
    if (!SendPiece(data, n, header, crc, host, port)) return FALSE;
  }
  return TRUE;
}

BOOL CNetConnection::SendPiece(const BYTE* data, DWORD n, const PieceHeader& header, int crc, const char* host,
                               int port) {
  // SendPieces has checked the connection once for the whole message.
  if (m_socket == INVALID_SOCKET || m_broken) return FALSE;
  CByteBuffer item;
  BuildItem(header, data, n, crc == 1 || m_crcAlways, item);
  DWORD size = item.GetSize();
  DWORD sent = SendBuffer(item, host, port);
  if (sent == size) return TRUE;
  // Part of an item on the stream would make the peer misread everything behind it.
  if (sent > 0) BreakConnection();
  return FALSE;
}

DWORD CNetConnection::SendBuffer(CByteBuffer& buffer, const char* host, int port) {
  DWORD total = 0;
  HANDLE events[2] = {m_quitEvent, m_writableEvent};
  while (buffer.GetSize() > 0) {
    int sent = SendBytes(m_socket, buffer.GetPtr(), static_cast<int>(buffer.GetSize()), host, port);
    if (sent > 0) {
      buffer.Discard(static_cast<DWORD>(sent));
      total += static_cast<DWORD>(sent);
      continue;
    }
    if (sent == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK && m_quitEvent && m_writableEvent &&
        WaitForMultipleObjects(2, events, FALSE, 1000) == WAIT_OBJECT_0 + 1)
      continue;
    break;
  }
  return total;
}
