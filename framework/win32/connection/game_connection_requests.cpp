// CGameConnection: the framework's own requests.
#include "framework/win32/connection/game_connection.h"

#include "base/little_endian.h"
#include "framework/win32/app/game_app.h"
#include "netlib/core/text_log.h"

#include <algorithm>
#include <cstring>

namespace {
// A request that waits for its reply, with the reply's data freed when the object goes.
struct Exchange {
  // Goes in as well as out: a reply code without a text of its own leaves it alone, so some
  // callers first put their own text here.
  CString text;
  BOOL sent = FALSE;
  DWORD code = 0;
  // Holds the body's size until a reply arrives, so it says nothing about data unless sent is
  // TRUE.
  int length = 0;
  BYTE* data = nullptr;
  // Frees the reply on every return path. Nothing may keep a pointer into data beyond the object,
  // and a copy of the object would free the same block twice, so it is passed by reference.
  ~Exchange() { CGameConnection::FreeReplyData(data); }
};

BOOL Ask(CGameConnection& connection, Exchange& exchange, DWORD code, const std::vector<BYTE>& body) {
  exchange.length = static_cast<int>(body.size());
  exchange.sent = connection.SendRequest(exchange.text, code, exchange.length, body.empty() ? nullptr : body.data(),
                                         exchange.code, exchange.data, TRUE);
  return exchange.sent;
}
}  // namespace

BOOL CGameConnection::CheckVersion(CString& text, int& requiredMajor, int& requiredMinor) {
  CGameApp* app = GetApp();
  Exchange exchange;
  exchange.text = text;
  int major = 0, minor = 0;
  // The order matters: the reply is parsed only after Ask succeeded. A negative length is raised
  // to 0 first, because as a size_t it would become a huge size.
  if (!app || !Ask(*this, exchange, REQ_CheckVersion, {}) ||
      !ParseVersionReply(exchange.data, static_cast<size_t>(std::max(exchange.length, 0)), major, minor)) {
    if (exchange.sent) LogPrintf("version check: a reply of %d bytes has no version", exchange.length);
    // Replaces the text SendRequest chose, so a time-out and an unreadable reply look the same to
    // the user; only the latter is logged here.
    text = kServerBusyText;
    return FALSE;
  }
  const VersionVerdict verdict = JudgeVersion(app->GetVersionMajor(), app->GetVersionMinor(), major, minor);
  if (verdict.same) return TRUE;
  text = verdict.text;
  // A zero in the verdict leaves the caller's number unchanged.
  if (verdict.requiredMajor) requiredMajor = verdict.requiredMajor;
  if (verdict.requiredMinor) requiredMinor = verdict.requiredMinor;
  return FALSE;
}

// Fails, leaving info untouched, until the application has a record of its own user.
BOOL CGameConnection::FillEnterInfo(EnterGameInfo* info) {
  CGameApp* app = GetApp();
  if (!app || !info) return FALSE;
  const UserRecord* own = app->FindUser(app->GetUserId());
  if (!own) return FALSE;
  *info = MakeEnterGameInfo(Identity(), *own, app->GetEnterGameValue(), app->GetRoomEnterValue());
  return TRUE;
}

BOOL CGameConnection::FillUserInfo(UserInfo* info) {
  CGameApp* app = GetApp();
  if (!app || !info) return FALSE;
  const UserRecord* own = app->FindUser(app->GetUserId());
  if (!own) return FALSE;
  CGameApp::UserRecordToInfo(info, own);
  return TRUE;
}

void CGameConnection::StoreTableInfo(const BYTE* data, int length) {
  CGameApp* app = GetApp();
  if (!app || !data || length <= 0) return;
  BYTE* buffer = static_cast<BYTE*>(app->GetTableInfoBuffer());
  const int size = app->GetTableInfoBufferSize();
  if (!buffer || size <= 0) return;
  // The buffer holds one record: a longer reply is cut at its end, a shorter one leaves no
  // bytes of the previous record behind it.
  if (length > size) LogPrintf("table record of %d bytes for a buffer of %d: the rest is dropped", length, size);
  // With a buffer of 100 bytes, a reply of 60 is copied and the last 40 bytes are zeroed; a reply
  // of 120 gives 100 copied and none zeroed.
  const int copied = std::min(length, size);
  std::memcpy(buffer, data, static_cast<size_t>(copied));
  std::memset(buffer + copied, 0, static_cast<size_t>(size - copied));
  // Called last, when the buffer already holds the complete new record.
  app->OnTableInfoStored();
}

BOOL CGameConnection::EnterGame(CString& text) {
  CGameApp* app = GetApp();
  if (!app) return FALSE;
  EnterGameInfo info;
  // Both fill calls below go unchecked; this zeroing lets the test for userId 0 catch a fill that
  // found no application or no own record.
  std::memset(&info, 0, sizeof info);
  UserInfo user;
  std::memset(&user, 0, sizeof user);
  FillEnterInfo(&info);
  FillUserInfo(&user);
  if (info.userId == 0) {
    text = ReplyCodeText(1000);
    return FALSE;
  }
  Exchange exchange;
  exchange.text = text;
  const BOOL sent = Ask(*this, exchange, REQ_EnterGame, BuildEnterGameBody(info, user, app->IsRandomTableRoom()));
  // Copied before the checks, so the caller also gets the text of a time-out or of a refusal by
  // the server.
  text = exchange.text;
  if (!sent) return FALSE;
  if (exchange.code != kReplyEntered) return FALSE;
  // A reply with data marks the user as rejoined, unless he is watching; a watcher's record is
  // stored all the same. The flag is set first, so it is already right when StoreTableInfo
  // notifies the application.
  if (exchange.length > 0 && exchange.data) {
    app->SetRejoinedPlayer(app->IsWatching() ? FALSE : TRUE);
    StoreTableInfo(exchange.data, exchange.length);
  } else {
    app->SetRejoinedPlayer(FALSE);
  }
  return TRUE;
}

BOOL CGameConnection::QueryGameRunning() {
  Exchange exchange;
  if (!Ask(*this, exchange, REQ_QueryGameRunning, BuildHeaderBody(Identity(), 32))) return FALSE;
  // The options are stored whatever the reply's code, even when no game is running. The bytes 05
  // 01 00 00 load as 261; fewer than four leave the old options.
  if (exchange.length >= 4 && exchange.data) {
    if (CGameApp* app = GetApp()) app->SetRoomOptions(LoadLeInt32(exchange.data));
  }
  return exchange.code == kReplyGameRunning ? TRUE : FALSE;
}

BOOL CGameConnection::QueryTableInfo() {
  Exchange exchange;
  if (!Ask(*this, exchange, REQ_TableInfo, BuildHeaderBody(Identity(), 32))) return FALSE;
  // A refused or empty reply leaves the table record already in the buffer.
  if (exchange.code != kReplyAccepted || exchange.length <= 0 || !exchange.data) return FALSE;
  StoreTableInfo(exchange.data, exchange.length);
  return TRUE;
}

BOOL CGameConnection::SendReady(CString& text) {
  // SendOneWay keeps its error text to itself, so the caller's text stays empty even when the send
  // fails.
  text.Empty();
  return SendOneWay(REQ_Ready, BuildHeaderBody(Identity(), 32));
}

// The identity names the sender, the arguments name the player the report is about; the two may
// differ.
BOOL CGameConnection::ReportLeave(int userId, int chair) {
  return SendOneWay(REQ_ReportLeave, RecordBytes(MakeLeaveReport(Identity(), userId, chair)));
}

BOOL CGameConnection::AskLeave(CString& text, int userId, int chair) {
  text.Empty();
  Exchange exchange;
  const BOOL sent = Ask(*this, exchange, REQ_AskLeave, RecordBytes(MakeLeaveReport(Identity(), userId, chair)));
  if (sent && exchange.code == kReplyLeaveWait && exchange.length < 4)
    LogPrintf("leave request: the wait answer came without its seconds");
  std::string answer;
  // Gets failed sends too and alone decides between staying and leaving. The user sees only its
  // answer, as the exchange's own text is not passed on.
  const bool stay = JudgeAskLeave(sent, exchange.code, exchange.data, static_cast<size_t>(std::max(exchange.length, 0)),
                                  answer);
  text = answer;
  return stay ? TRUE : FALSE;
}

BOOL CGameConnection::SendChatRequest(DWORD code, const char* text) {
  return SendOneWay(code, RecordBytes(MakeChatBody(Identity(), text)));
}

BOOL CGameConnection::SendChat(const char* text) { return SendChatRequest(REQ_Chat, text); }

BOOL CGameConnection::SendChatNoEcho(const char* text) { return SendChatRequest(REQ_ChatNoEcho, text); }

BOOL CGameConnection::CallPlayer(int userId) {
  CGameApp* app = GetApp();
  // The chair is -1 when there is no application to look it up in.
  const int chair = app ? app->GetUserChair(userId) : -1;
  return SendOneWay(REQ_CallPlayer, BuildCallPlayerBody(Identity(), userId, chair));
}

BOOL CGameConnection::SendUserRequest(int userId) {
  return SendOneWay(REQ_UserRequest, BuildUserRequestBody(Identity(), userId));
}

BOOL CGameConnection::ReportNetStats() {
  DWORD average = 0, longest = 0;
  // Taken before the send, so the figures of a report that fails to go out don't return in the
  // next one. The report expects no reply and so adds no round trip itself.
  m_roundTrips.TakeReport(average, longest);
  return SendOneWay(REQ_NetStats, BuildNetStatsBody(Identity().userId, average, longest));
}
