// CGameConnection: the framework's connection to the game server. It sets up the codec, connects
// directly or through the proxy of the hall's settings and greets the server, sends requests
// synchronously with a time-out per request code, turns failures and reply codes into texts for
// the user, and builds the framework's own requests. The game derives its connection from it.
#pragma once

// Winsock's header must come before <windows.h>.
#include "netlib/win32/connection/net_connection.h"

#include "platform/classlib/classlib.h"
#include "framework/records/connection_rules.h"
#include "framework/records/request_bodies.h"
#include "netlib/win32/proxy/timed_proxy_socket.h"

class CGameApp;

class CGameConnection : public CNetConnection {
 public:
  CGameConnection();
  ~CGameConnection() override;

  // The AES layer with the connection key of the shared settings, no compression.
  virtual BOOL InitCodec();
  // Closes the proxy socket, then the connection.
  virtual BOOL Disconnect();
  // Directly or through the proxy (10 s); FALSE with errorKind = 1 when the proxy could not be
  // reached, otherwise errorKind is left alone.
  virtual BOOL Connect(const char* serverName, const char* host, int port, int& errorKind);
  virtual CString GetProxyHost();
  virtual void SetNotifyThread(DWORD threadId);
  // Section PROXY of the hall's ini file.
  virtual void ReadProxySettings(const char* iniPath);
  // Sends a request and, with needReply, waits for its reply: on TRUE the reply's code, its data
  // (freed by the caller with FreeReplyData) and its length, and the code's text in text. FALSE
  // when it was not sent (text "请求发送失败。"), not connected (1031) or timed out (1030).
  virtual BOOL SendRequest(CString& text, DWORD code, int& length, const void* data, DWORD& replyCode,
                           BYTE*& replyData, BOOL needReply);
  virtual int GetRequestTimeout(DWORD code);
  // The code's text; any other code leaves the text as it was.
  virtual void GetErrorText(CString& text, DWORD code);
  virtual CGameApp* GetApp();

  // 201130: TRUE only when a game is running; the reply's first value becomes the room's first
  // option word.
  virtual BOOL QueryGameRunning();
  // 201140: the table record into the application's buffer.
  virtual BOOL QueryTableInfo();
  // 201001 against the client's own version.
  virtual BOOL CheckVersion(CString& text, int& requiredMajor, int& requiredMinor);
  // 200110, waiting up to 30 s; the table record of the reply goes into the application.
  virtual BOOL EnterGame(CString& text);
  virtual BOOL SendReady(CString& text);
  // 201120 about that player.
  virtual BOOL ReportLeave(int userId, int chair);
  // 201125: TRUE means stay, and show the text.
  virtual BOOL AskLeave(CString& text, int userId, int chair);
  virtual BOOL SendChat(const char* text);
  virtual BOOL SendChatNoEcho(const char* text);
  virtual BOOL CallPlayer(int userId);
  virtual BOOL SendUserRequest(int userId);
  // 201020 with the round trips since the last report; the counters start again.
  virtual BOOL ReportNetStats();
  virtual BOOL FillEnterInfo(EnterGameInfo* info);
  virtual BOOL FillUserInfo(UserInfo* info);
  virtual void StoreTableInfo(const BYTE* data, int length);

  static void FreeReplyData(BYTE*& data);

  const CRoundTripStats& RoundTrips() const { return m_roundTrips; }

 protected:
  // The values every body takes from the application, with this process's machine id.
  RequestIdentity Identity();
  BOOL SendOneWay(DWORD code, const std::vector<BYTE>& body);
  BOOL SendChatRequest(DWORD code, const char* text);

  int m_port = 0;
  char m_serverName[32] = {};
  char m_host[32] = {};
  int m_proxyNeeded = 0;
  int m_proxyPort = 0;
  int m_proxyType = 0;
  char m_proxyHost[32] = {};
  char m_proxyUser[32] = {};
  char m_proxyPassword[32] = {};  // the user's own: never logged or shown
  DWORD m_notifyThreadId = 0;
  CTimedProxySocket m_proxySocket;
  CRoundTripStats m_roundTrips;
};
