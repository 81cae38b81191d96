// One TCP connection of the network library: its socket, its network thread with a hidden
// socket window, its peer, its connection id, and the exchange of messages over it (requests
// that wait for their matched reply, the peer's own messages posted as WM_NET_MESSAGE).
#pragma once

// Winsock's header must come before <windows.h>, which the library's own headers bring in.
#include <winsock2.h>

#include "netlib/core/byte_buffer.h"
#include "netlib/win32/system/net_locks.h"
#include "netlib/core/net_message.h"
#include "netlib/win32/connection/peer_entry.h"
#include "netlib/core/wire_format.h"

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

constexpr UINT WM_NET_MESSAGE = WM_USER + 1001;  // wParam NetRouting*, lParam NetMessage*
constexpr UINT WM_SOCKET_NOTIFY = 0x2B11;
constexpr UINT WM_THREAD_PING = 0x2B12;

// "%s:%d" of the host (null counts as "") and the port.
std::string MakePeerKey(const char* host, int port);

// What one open of a connection owns: the socket, the events, the network thread and its window,
// the peers and the counters. The connection, its network thread and every request in flight
// each hold it; whichever lets go last closes and frees it. So a network thread that Close gave
// up waiting for, or a request still finishing, never touches what a later open made.
struct NetOpenState {
  NetOpenState() = default;
  ~NetOpenState();
  NetOpenState(const NetOpenState&) = delete;
  NetOpenState& operator=(const NetOpenState&) = delete;

  SOCKET socket = INVALID_SOCKET;
  DWORD connectionId = 0;
  HWND notifyWindow = nullptr;
  DWORD notifyThread = 0;
  BOOL peerSpeaksFirst = FALSE;
  HANDLE thread = nullptr;
  DWORD threadId = 0;
  HANDLE quitEvent = nullptr;      // manual reset: set by Close, ends every wait of this open
  HANDLE writableEvent = nullptr;  // auto reset: the socket can take more bytes
  HANDLE readyEvent = nullptr;     // manual reset: the network thread's queue exists
  HWND socketWindow = nullptr;
  DWORD bytesReceived = 0;         // network thread only
  int readNotifications = 0;
  volatile LONG broken = 0;           // nothing more is sent or read
  volatile LONG peerGone = 0;         // the socket confirmed the peer's close or reset: no reply comes
  volatile LONG quitting = 0;         // raised by Close before it sets the quit event
  volatile LONG connectedAtOpen = 0;  // the socket was connected when the open checked it
  volatile LONG abandoned = 0;        // Close stopped waiting: the thread ends without calling out
  volatile LONG requestsInFlight = 0;
  volatile LONG undeliveredEvent = 0;  // NETMSG_CLOSED or NETMSG_ERROR whose post failed
  CLock peerLock;
  std::map<std::string, PeerEntry*> peers;
};

class CNetConnection {
 public:
  CNetConnection(const BYTE* key, int keyBits, int encryptionMode, int compressionMode, int crcAlways,
                 int pieceLimit);
  // Closes, and waits for a network thread that an earlier Close gave up on. A derived class
  // whose overrides the network thread calls must Close in its own destructor: by the time this
  // one runs, that part of the object is gone.
  virtual ~CNetConnection();
  CNetConnection(const CNetConnection&) = delete;
  CNetConnection& operator=(const CNetConnection&) = delete;

  // An open connection is closed first.
  virtual BOOL Open(const char* host, int port, int connectTimeoutSeconds, HWND notifyWindow, DWORD notifyThread,
                    BOOL peerSpeaksFirst, const void* greeting, int greetingLength, DWORD greetingTimeoutMs,
                    int reserved = 0);
  // Requests that start once Close has begun fail at once; those in flight end (the quit event
  // ends their waits) before Close lets the open go. The network thread gets 200 ms to end;
  // one that takes longer ends on its own, with its own state, and calls nothing more.
  virtual BOOL Close();
  virtual BOOL Attach(SOCKET socket, HWND notifyWindow, DWORD notifyThread, BOOL peerSpeaksFirst,
                      const void* greeting, int greetingLength, DWORD greetingTimeoutMs, const char* host, int port,
                      int connectTimeoutSeconds);
  // Sends the request and, when routing.needReply is set, waits for the reply to it. Modes 0
  // mean the connection's defaults. On success with a reply, *reply holds it and its data block
  // belongs to the caller. A null host means the connection's first peer. May be called from
  // any thread, also while another thread closes the connection.
  virtual BOOL Transact(const NetRouting& routing, const NetMessage& request, NetMessage* reply, BOOL& timedOut,
                        DWORD timeoutMs, int encryptionMode, int compressionMode, int crc, const char* host,
                        int port);
  virtual SOCKET GetSocket() const;
  virtual int GetConnectionId() const;
  virtual void SetConnectionId(int id);
  virtual BOOL IsConnected() const;
  // Guarded: the network thread reads the key and modes of every message it decodes.
  virtual BOOL SetCodec(const BYTE* key, int keyBits, int encryptionMode, int compressionMode);

  // The largest message body reassembled and the largest body a zlib layer may inflate to
  // (kDefaultMessageLimit unless set); a message over it is dropped with a log line.
  void SetMessageLimit(DWORD bytes);
  DWORD GetMessageLimit() const;
  // NETMSG_CLOSED or NETMSG_ERROR when that event of the current open could not be posted to the
  // receiver, else 0: an owner whose queue was full learns of the lost connection this way.
  DWORD GetUndeliveredEvent() const;

  // Counters since the open, for the owner's statistics.
  DWORD GetBytesReceived() const;
  int GetReadNotifications() const;

 protected:
  virtual BOOL Create(SOCKET socket, HWND notifyWindow, DWORD notifyThread, BOOL peerSpeaksFirst,
                      const void* greeting, int greetingLength, DWORD greetingTimeoutMs, const char* host, int port,
                      int connectTimeoutSeconds, BOOL alreadyConnected);
  virtual void AbortPeers();
  virtual void DestroyPeers();
  virtual BOOL CreatePeer(const char* host, int port);
  virtual PeerEntry* FindPeer(const char* host, int port, std::string* key);
  virtual PeerEntry* FirstPeer(std::string* key);
  virtual void StorePeer(const char* host, int port, PeerEntry* entry);
  virtual SOCKET CreateSocket(int ignored);
  virtual BOOL ConnectSocket(const char* host, int port, int timeoutSeconds, BOOL alreadyConnected);
  virtual BOOL BindSocket(const char* host, int port);
  virtual HWND CreateSocketWindow();
  virtual BOOL WaitForCommThread(DWORD threadId);
  virtual DWORD CommThreadMain();
  virtual BOOL ValidatePiece(const BYTE* item, int length, PeerEntry* peer, PieceHeader* header);
  virtual BOOL HandlePiece(const BYTE* item, int length, PeerEntry* peer, const PieceHeader& header);
  virtual BOOL DeliverRequest(const CByteBuffer& buffer, PeerEntry* peer);
  virtual BOOL DeliverResponse(const CByteBuffer& buffer, PeerEntry* peer);
  virtual BOOL NotifyError();
  virtual BOOL NotifyClosed();
  virtual BOOL OnReadable();
  virtual BOOL OnWritable();
  virtual BOOL SendPieces(const CByteBuffer& pieces, DWORD requestId, BOOL needReply, int crc, const char* host,
                          int port);
  virtual BOOL SendPiece(const BYTE* data, DWORD n, const PieceHeader& header, int crc, const char* host, int port);
  virtual BOOL SendGreeting(const void* data, int length, const char* host, int port);
  virtual int RecvBytes(SOCKET socket, BYTE* buffer, int size, std::string* senderHost, int* senderPort);
  virtual int SendBytes(SOCKET socket, const BYTE* data, int length, const char* host, int port);
  virtual DWORD ReceiveAll(std::map<PeerEntry*, bool>& peersWithData);
  // Sends the whole buffer (removing what went out); the number of bytes sent.
  virtual DWORD SendBuffer(CByteBuffer& buffer, const char* host, int port);
  virtual int GetRecvChunkSize() const { return 4096; }
  virtual BOOL OnDataReceived(PeerEntry* peer, const BYTE* bytes, int length);
  virtual void ExpectResponse(DWORD requestId, PeerEntry* peer);
  virtual void GetExpectedResponse(DWORD* requestId, DWORD* count, PeerEntry* peer);
  virtual BOOL WaitPeerGreeting(DWORD timeoutMs, const char* host, int port);
  virtual BOOL SignalPeerGreeting(PeerEntry* peer);

  // Posts WM_NET_MESSAGE to the notify window, else the notify thread; frees the records (and
  // logs the drop) when there is no receiver or the post fails.
  BOOL PostNetMessage(const NetRouting& routing, NetMessage& message);
  // The library's own events; a post that keeps failing is noted for GetUndeliveredEvent.
  BOOL PostEvent(DWORD code);
  // The stream can no longer be trusted (a piece went out cut short, or the network thread
  // failed): nothing more is sent or read, waiting requests end, and the owner is told.
  void BreakConnection(const char* why);

  // The open that the calling code works on: the network thread's own, the one a running
  // request took, else the connection's current one (null when closed). Only for code that runs
  // inside the connection (a network thread, a request, an open or a close).
  NetOpenState* State() const;

  struct CodecSettings {
    const BYTE* key;
    int keyBits;
    int encryptionMode;
    int compressionMode;
  };
  CodecSettings Codec() const;

  const int m_crcAlways;
  const int m_pieceLimit;

 private:
  class StateScope;
  struct ThreadStart;
  static DWORD WINAPI CommThreadProc(void* start);
  std::shared_ptr<NetOpenState> Current() const;
  BOOL TransactOn(NetOpenState& state, const NetRouting& routing, const NetMessage& request, NetMessage* reply,
                  BOOL& timedOut, DWORD timeoutMs, int encryptionMode, int compressionMode, int crc,
                  const char* host, int port);
  void DispatchThreadMessage(NetOpenState& state, const MSG& message);
  // How the stream stands once what waits on the socket is read: ended by the peer, reset (the
  // socket reports an error), unreadable (what came could not be taken apart), or open with
  // nothing more to read now (a close or error event that the socket does not confirm).
  enum class SocketEnd { kClosed, kReset, kFailed, kWouldBlock };
  SocketEnd ReadUntilEnd(NetOpenState& state);
  // The socket confirmed that the peer is gone: the requests that wait for a reply end now
  // instead of by their time-out.
  void EndReplyWaits(NetOpenState& state);
  // Wakes every request that waits for a reply, so that it looks again at how the open stands.
  void WakeReplyWaits(NetOpenState& state);
  // False when the message's work failed with an exception (the connection is broken then).
  bool DispatchGuarded(NetOpenState& state, const MSG& message);

  mutable CLock m_codecLock;
  const BYTE* m_key;
  int m_keyBits;
  int m_encryptionMode;
  int m_compressionMode;
  volatile LONG m_messageLimit = static_cast<LONG>(kDefaultMessageLimit);
  volatile LONG m_connectionId = 0;
  mutable CLock m_stateLock;  // guards m_open and m_orphans
  std::shared_ptr<NetOpenState> m_open;
  std::vector<HANDLE> m_orphans;  // network threads that Close stopped waiting for
};
