// One TCP connection of the network library: its socket, its network thread with a hidden
// socket window, its peer, its connection id, and the exchange of messages over it (requests
// that wait for their matched reply, the peer's own messages posted as WM_NET_MESSAGE).
#pragma once

// Winsock's header must come before <windows.h>, which the library's own headers bring in.
#include <winsock2.h>

#include "netlib/byte_buffer.h"
#include "netlib/net_locks.h"
#include "netlib/net_message.h"
#include "netlib/peer_entry.h"
#include "netlib/wire_format.h"

#include <windows.h>

#include <map>
#include <string>

constexpr UINT WM_NET_MESSAGE = WM_USER + 1001;  // wParam NetRouting*, lParam NetMessage*
constexpr UINT WM_SOCKET_NOTIFY = 0x2B11;
constexpr UINT WM_THREAD_PING = 0x2B12;

// "%s:%d" of the host (null counts as "") and the port.
std::string MakePeerKey(const char* host, int port);

class CNetConnection {
 public:
  CNetConnection(const BYTE* key, int keyBits, int encryptionMode, int compressionMode, int crcAlways,
                 int pieceLimit);
  virtual ~CNetConnection();
  CNetConnection(const CNetConnection&) = delete;
  CNetConnection& operator=(const CNetConnection&) = delete;

  virtual BOOL Open(const char* host, int port, int connectTimeoutSeconds, HWND notifyWindow, DWORD notifyThread,
                    BOOL peerSpeaksFirst, const void* greeting, int greetingLength, DWORD greetingTimeoutMs,
                    int reserved = 0);
  virtual BOOL Close();
  virtual BOOL Attach(SOCKET socket, HWND notifyWindow, DWORD notifyThread, BOOL peerSpeaksFirst,
                      const void* greeting, int greetingLength, DWORD greetingTimeoutMs, const char* host, int port,
                      int connectTimeoutSeconds);
  // Sends the request and, when routing.needReply is set, waits for the reply to it. Modes 0
  // mean the connection's defaults. On success with a reply, *reply holds it and its data block
  // belongs to the caller. A null host means the connection's first peer.
  virtual BOOL Transact(const NetRouting& routing, const NetMessage& request, NetMessage* reply, BOOL& timedOut,
                        DWORD timeoutMs, int encryptionMode, int compressionMode, int crc, const char* host,
                        int port);
  virtual SOCKET GetSocket() const { return m_socket; }
  virtual int GetConnectionId() const;
  virtual void SetConnectionId(int id);
  virtual BOOL IsConnected() const;
  virtual BOOL SetCodec(const BYTE* key, int keyBits, int encryptionMode, int compressionMode);

  // Counters since the open, for the owner's statistics.
  DWORD GetBytesReceived() const { return m_bytesReceived; }
  int GetReadNotifications() const { return m_readNotifications; }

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

  // Posts WM_NET_MESSAGE to the notify window, else the notify thread; frees the records when
  // there is no receiver or the post fails.
  BOOL PostNetMessage(const NetRouting& routing, NetMessage& message);
  BOOL PostEvent(DWORD code);
  // The stream can no longer be trusted (a piece went out cut short): nothing more is sent or
  // read, and the owner is told.
  void BreakConnection();

  SOCKET m_socket = INVALID_SOCKET;
  volatile LONG m_connectionId = 0;
  const BYTE* m_key;
  int m_keyBits;
  int m_encryptionMode;
  int m_compressionMode;
  int m_crcAlways;
  int m_pieceLimit;
  BOOL m_peerSpeaksFirst = FALSE;
  HWND m_notifyWindow = nullptr;
  DWORD m_notifyThread = 0;
  HANDLE m_thread = nullptr;
  DWORD m_threadId = 0;
  HANDLE m_quitEvent = nullptr;
  HANDLE m_writableEvent = nullptr;
  HWND m_socketWindow = nullptr;
  HANDLE m_readyEvent = nullptr;
  DWORD m_bytesReceived = 0;      // network thread only
  int m_readNotifications = 0;
  volatile LONG m_broken = 0;
  volatile LONG m_quitting = 0;        // raised by Close before it sets the quit event
  volatile LONG m_connectedAtOpen = 0;  // the socket was connected when the open checked it
  CLock m_peerLock;
  std::map<std::string, PeerEntry*> m_peers;
  volatile LONG m_requestsInFlight = 0;

 private:
  static DWORD WINAPI CommThreadProc(void* self);
};
