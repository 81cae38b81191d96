/*
 * Opens and closes the link to the game server and carries requests over it, with the calling
 * thread waiting for each outcome. The proxy settings and the notify thread id are only stored
 * when set, and Connect reads them, so both must be in place before it runs. Connect loads the
 * application's shared settings and takes the greeting from them; the codec key comes from the
 * same settings. Requests go through SendRequest, which turns a time-out, a lost link or a reply
 * into a code and a text and hands the reply's data to its caller to free.
 */
#include "framework/win32/connection/game_connection.h"

#include "framework/win32/app/game_app.h"
#include "framework/records/gbk_text.h"
#include "framework/win32/util/machine_id.h"
#include "framework/win32/test_seams.h"
#include "netlib/core/codec_flags.h"
#include "netlib/core/text_log.h"

#include <cstdlib>
#include <cstring>

static_assert(kMachineIdSize == kMachineIdBytes);

namespace {
// Milliseconds that one second of a request's time-out lasts: at 1000 a time-out of 30 is 30000
// ms, at 10 it is 300 ms. The connect and greeting limits below don't scale with it.
DWORD g_timeoutUnitMs = 1000;
constexpr int kConnectSeconds = 10;
constexpr DWORD kGreetingTimeoutMs = 10000;
constexpr int kGreetingLength = 21;  // the 20 characters and their NUL

// Taking the array by reference keeps sizeof at 32; a plain pointer would give the pointer's size.
// A longer value is cut to 31 characters and a NUL, and a missing key gives an empty text.
void CopyProfileText(const char* section, const char* key, const char* iniPath, char (&out)[32]) {
  ::GetPrivateProfileStringA(section, key, "", out, sizeof out, iniPath);
}
}  // namespace

CGameConnection::CGameConnection() : CNetConnection(nullptr, 0, 0, 0, 1, kMaxPieceLimit) {}

// Closed here, while this part of the object still exists for the network thread.
CGameConnection::~CGameConnection() {
  m_proxySocket.Close();
  Close();
}

void SetRequestTimeoutUnitForTesting(DWORD milliseconds) { g_timeoutUnitMs = milliseconds ? milliseconds : 1000; }

// Nulls the caller's pointer too, so a second call does nothing, nor does a call after a request
// that brought no data.
void CGameConnection::FreeReplyData(BYTE*& data) {
  std::free(data);
  data = nullptr;
}

CGameApp* CGameConnection::GetApp() { return GameApp(); }

BOOL CGameConnection::InitCodec() {
  CGameApp* app = GetApp();
  if (!app) return FALSE;
  // The key lives in the application's settings for the whole run.
  return SetCodec(app->GetSharedSettings().connectionKey.data(), 128, CODEC_AES, 0);
}

BOOL CGameConnection::Disconnect() {
  m_proxySocket.Close();
  return Close();
}

CString CGameConnection::GetProxyHost() { return m_proxyHost; }

void CGameConnection::SetNotifyThread(DWORD threadId) { m_notifyThreadId = threadId; }

// Missing keys mean no proxy, port 1080 and type 3. A connection that is already open keeps
// running as it is; the values count from the next Connect.
void CGameConnection::ReadProxySettings(const char* iniPath) {
  m_proxyNeeded = static_cast<int>(::GetPrivateProfileIntA("PROXY", "Need", 0, iniPath));
  m_proxyPort = static_cast<int>(::GetPrivateProfileIntA("PROXY", "Port", 1080, iniPath));
  m_proxyType = static_cast<int>(::GetPrivateProfileIntA("PROXY", "Sock", 3, iniPath));
  CopyProfileText("PROXY", "Host", iniPath, m_proxyHost);
  CopyProfileText("PROXY", "User", iniPath, m_proxyUser);
  CopyProfileText("PROXY", "pwd", iniPath, m_proxyPassword);
}

BOOL CGameConnection::Connect(const char* serverName, const char* host, int port, int& errorKind) {
  CWaitCursor wait;
  // Comes before every check, so even a call refused for a null host or missing settings ends the
  // previous connection.
  Close();
  CGameApp* app = GetApp();
  if (!app || !host) return FALSE;
  if (!app->LoadSharedSettings()) {
    // The box still says the server can't be reached; the log names the cause.
    LogPrintf("connect: not tried, no settings (%s)", app->GetSharedSettingsError().c_str());
    return FALSE;
  }
  const std::string& greeting = app->GetSharedSettings().greeting;
  // Attach and Open are told to take 21 bytes from c_str(), so exactly 20 characters must be
  // there: 20 + 1 passes, while an empty greeting gives 1 and is refused. A shorter one would be
  // read past its end.
  if (greeting.size() + 1 != kGreetingLength) {
    LogPrintf("connect: no greeting in the settings");
    return FALSE;
  }
  BOOL connected = FALSE;
  if (m_proxyNeeded) {
    // An empty user name means no authentication, not authenticating as nobody.
    const char* user = m_proxyUser[0] ? m_proxyUser : nullptr;
    if (!m_proxySocket.ConnectWithTimeout(host, static_cast<UINT>(port), m_proxyType, m_proxyHost,
                                          static_cast<UINT>(m_proxyPort), user, user ? m_proxyPassword : nullptr,
                                          kConnectSeconds)) {
      LogPrintf("connect: the proxy %s:%d did not take us to %s:%d (error %d)", m_proxyHost, m_proxyPort, host, port,
                m_proxySocket.GetProxyError());
      errorKind = 1;
      return FALSE;
    }
    // From here the connection alone owns the socket.
    const SOCKET socket = m_proxySocket.Detach();
    connected = Attach(socket, nullptr, m_notifyThreadId, FALSE, greeting.c_str(), kGreetingLength, kGreetingTimeoutMs,
                       nullptr, 0, 5);
  } else {
    connected = Open(host, port, kConnectSeconds, nullptr, m_notifyThreadId, FALSE, greeting.c_str(), kGreetingLength,
                     kGreetingTimeoutMs);
  }
  // A failed attempt leaves the port and names of the last successful one. A null server name is
  // stored as an empty text, since strlen must not see it.
  if (connected) {
    m_port = port;
    CopyGbkText(m_serverName, sizeof m_serverName, serverName ? serverName : "", serverName ? std::strlen(serverName) : 0);
    CopyGbkText(m_host, sizeof m_host, host, std::strlen(host));
  }
  return connected;
}

int CGameConnection::GetRequestTimeout(DWORD code) { return RequestTimeoutSeconds(code); }

void CGameConnection::GetErrorText(CString& text, DWORD code) {
  if (const char* known = ReplyCodeText(code)) text = known;
}

// The length goes in as the body's size and comes out as the reply's; on FALSE it still holds the
// body's size.
BOOL CGameConnection::SendRequest(CString& text, DWORD code, int& length, const void* data, DWORD& replyCode,
                                  BYTE*& replyData, BOOL needReply) {
  CWaitCursor wait;
  // Set before the first return, so callers may free the pointer whatever the outcome.
  replyData = nullptr;
  if (!IsConnected()) {
    replyCode = kReplyDisconnected;
    GetErrorText(text, replyCode);
    return FALSE;
  }
  NetRouting routing = {};
  routing.socket = static_cast<DWORD>(GetSocket());
  routing.needReply = needReply ? 1 : 0;
  NetMessage request = {};
  request.header.code = code;
  request.dataLength = length;
  request.data = static_cast<BYTE*>(const_cast<void*>(data));
  NetMessage reply = {};
  BOOL timedOut = FALSE;
  const DWORD start = ::GetTickCount();
  const DWORD timeoutMs = static_cast<DWORD>(GetRequestTimeout(code)) * g_timeoutUnitMs;
  const CodecSettings codec = Codec();
  if (!Transact(routing, request, &reply, timedOut, timeoutMs, codec.encryptionMode, codec.compressionMode, 1, nullptr,
                0)) {
    if (timedOut) {
      replyCode = kReplyTimedOut;
      GetErrorText(text, replyCode);
    } else {
      // Here replyCode keeps the value the caller gave it; only the time-out and the missing
      // connection set one.
      text = kSendFailedText;
    }
    return FALSE;
  }
  // Leaves before the round trip is counted, as no answer was timed, and clears the length so that
  // the body's size isn't taken for a reply's.
  if (!needReply) {
    length = 0;
    replyCode = 0;
    return TRUE;
  }
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
  // 32 ms. Requests that timed out never get here.
  m_roundTrips.Add(::GetTickCount() - start);
  length = reply.dataLength;
  replyCode = reply.header.code;
  replyData = reply.data;
  GetErrorText(text, replyCode);
  return TRUE;
}

// Without an application the user and table fields keep their defaults, but the machine id is
// filled in all the same.
RequestIdentity CGameConnection::Identity() {
  RequestIdentity who;
  if (CGameApp* app = GetApp()) {
    who.userId = app->GetUserId();
    who.roomId = app->GetRoomId();
    who.tableNo = app->GetTableNo();
    who.chair = app->GetChair();
    who.watcher = app->IsWatching();
    who.gameId = app->GetGameId();
  }
  char id[kMachineIdSize];
  GetProcessMachineId(id);
  std::memcpy(who.machineId, id, sizeof who.machineId);
  return who;
}

// TRUE means the request went out, not that the server accepted it. The error text is dropped, so
// callers learn only whether it was sent.
BOOL CGameConnection::SendOneWay(DWORD code, const std::vector<BYTE>& body) {
  CString text;
  int length = static_cast<int>(body.size());
  DWORD replyCode = 0;
  BYTE* replyData = nullptr;
  const BOOL sent = SendRequest(text, code, length, body.data(), replyCode, replyData, FALSE);
  FreeReplyData(replyData);
  return sent;
}
