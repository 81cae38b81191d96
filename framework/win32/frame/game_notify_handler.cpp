/*
 * Each notification enters at OnGameNotify, whose switch picks the handler; a handler that reads
 * its body decodes it into locals before it touches a user record or a pane. After a failed decode
 * an ordinary notice is logged through Drop and abandoned, while one that ends the table is logged
 * through Unreadable and still shows its box. The frame, its panes and the application are looked
 * up anew for each notification and may be missing, so calls to them are guarded. When users
 * arrive or change, the records are updated before the panes are told; when a seated user leaves,
 * his record is cleared last.
 */
#include "framework/win32/frame/game_notify_handler.h"

#include "framework/records/gbk_text.h"
#include "framework/win32/util/dpi_scaling.h"
#include "framework/win32/app/game_app.h"
#include "framework/win32/connection/game_connection.h"
#include "framework/win32/frame/game_frame_wnd.h"
#include "framework/win32/views/game_table_view.h"
#include "netlib/core/drop_log.h"
#include "netlib/core/text_log.h"

#include <cstring>
#include <string>

namespace {

constexpr char kOk[] = "确定";
constexpr char kCancel[] = "取消";
// 65 is 64 + 1, the Win32 values of MB_ICONINFORMATION and MB_OKCANCEL.
constexpr int kStyleInfoOkCancel = 65;
constexpr int kEndBoxSeconds = 30;
constexpr int kLongEndBoxSeconds = 60;
constexpr int kCallSound = 29012;

// Null both without a frame and when the frame has no such pane, as in the base frame, so callers
// test one pointer. Players and Table follow the same rule.
GameChatPane* Chat() {
  CGameFrameWnd* frame = CGameNotifyHandler::GetMainFrame();
  return frame ? frame->GetChatView() : nullptr;
}
GamePlayerPane* Players() {
  CGameFrameWnd* frame = CGameNotifyHandler::GetMainFrame();
  return frame ? frame->GetPlayerView() : nullptr;
}
CGameTableView* Table() {
  CGameFrameWnd* frame = CGameNotifyHandler::GetMainFrame();
  return frame ? frame->GetTableView() : nullptr;
}

}  // namespace

// The result depends on the calling thread: a thread that does not own the frame gets null. Games'
// own frames pass the cast because they derive from CGameFrameWnd.
CGameFrameWnd* CGameNotifyHandler::GetMainFrame() {
  CWinThread* thread = AfxGetThread();
  return thread ? DYNAMIC_DOWNCAST(CGameFrameWnd, thread->m_pMainWnd) : nullptr;
}

void CGameNotifyHandler::Drop(DWORD code, int length, const std::string& why) {
  // One line a second for a reason that repeats: the length is left out of it.
  (void)length;
  LogDrop("notification " + std::to_string(code) + " dropped: " + why);
}

// Unlike Drop, this only records the failure: the caller goes on to its box, so what it shows must
// make sense without the missing detail.
void CGameNotifyHandler::Unreadable(DWORD code, int length, const std::string& why) {
  LogPrintf("notification %lu of %d bytes ends the table without what it lacks: %s", static_cast<unsigned long>(code),
            length, why.c_str());
}

// The end boxes share their buttons and style here, and callers choose only text, time and extra
// height. The box with a link in OnResultLink is the exception.
void CGameNotifyHandler::ShowEndBox(const char* text, int seconds, int extraHeight) {
  CGameApp* app = GameApp();
  CWinThread* thread = AfxGetThread();
  if (!app || !thread || !thread->m_pMainWnd) return;
  app->ShowMessage(text, kOk, kCancel, seconds, kStyleInfoOkCancel, extraHeight, 0, FALSE, FALSE);
}

void CGameNotifyHandler::OnGameNotify(DWORD code, const BYTE* body, int length) {
  // The handlers cast length to size_t, so -1 would become the largest possible size and defeat
  // the decoders' bounds. A null body with length 0 is let through: the decoders must cope with an
  // empty body.
  if (length < 0 || (length > 0 && !body)) {
    Drop(code, length, "no body");
    return;
  }
  switch (code) {
    case NTF_ScoreUpdate: OnScoreUpdate(body, length); break;
    case NTF_PlayerLeftGame: OnPlayerLeftGame(body, length); break;
    case NTF_Chat: OnChat(body, length); break;
    case NTF_ServerMessage: OnServerMessage(body, length); break;
    case NTF_CallPlayer: OnCallPlayer(body, length); break;
    case NTF_HallEvent: OnHallEvent(body, length); break;
    case NTF_WatcherLeave: OnWatcherLeave(body, length); break;
    case NTF_SilverShort: OnSilverShort(body, length); break;
    case NTF_ScoreTooLow: OnScoreTooLow(body, length); break;
    case NTF_ScoreTooHigh: OnScoreTooHigh(body, length); break;
    case NTF_UserRoundLimit: OnUserRoundLimit(body, length); break;
    case NTF_TableRoundLimit: OnTableRoundLimit(body, length); break;
    case NTF_OutsideOpenHours: OnOutsideOpenHours(body, length); break;
    case NTF_GameOverText: OnGameOverText(body, length); break;
    case NTF_ResultLink: OnResultLink(body, length); break;
    case NTF_UserEnterTable: OnUserEnterTable(body, length); break;
    case NTF_UserLeaveTable: OnUserLeaveTable(body, length); break;
    case NTF_RandomTable: OnRandomTable(body, length); break;
    default: break;
  }
}

void CGameNotifyHandler::OnScoreUpdate(const BYTE* body, int length) {
  std::vector<ScoreRow> rows;
  std::string why;
  if (!DecodeScoreUpdate(body, static_cast<size_t>(length), rows, &why)) return Drop(NTF_ScoreUpdate, length, why);
  CGameApp* app = GameApp();
  if (!app) return;
  for (const ScoreRow& row : rows) {
    UserRecord* record = app->FindUser(row.userId);
    // A row whose user has no record is skipped here but stays in rows, which goes to the player
    // pane whole.
    if (!record) continue;
    record->silver = row.silver;
    record->score = row.score;
    record->level = row.level;
    CopyFieldText(record->levelTitle, sizeof record->levelTitle, row.levelTitle, sizeof row.levelTitle);
  }
  // Told once, after the loop, so the pane finds every matching record already updated.
  if (GamePlayerPane* players = Players()) players->RefreshScores(rows);
}

// The body is not read, so no length can make this notice fail. Auto-close goes off before the
// connection is closed, so a player-quit message or close timer that comes later leaves the frame
// open.
void CGameNotifyHandler::OnPlayerLeftGame(const BYTE*, int) {
  if (CGameFrameWnd* frame = GetMainFrame()) frame->SetAutoClose(FALSE);
  if (CGameTableView* table = Table()) table->ResetTable();
  if (CGameApp* app = GameApp()) {
    app->ShowWait(nullptr, FALSE);
    app->CloseConnection();
  }
}

void CGameNotifyHandler::OnChat(const BYTE* body, int length) {
  ChatNotice chat;
  std::string why;
  if (!DecodeChat(body, static_cast<size_t>(length), chat, &why)) return Drop(NTF_Chat, length, why);
  if (GameChatPane* pane = Chat()) pane->ShowPlayerChat(chat);
}

void CGameNotifyHandler::OnServerMessage(const BYTE* body, int length) {
  ServerMessageNotice message;
  std::string why;
  if (!DecodeServerMessage(body, static_cast<size_t>(length), message, &why))
    return Drop(NTF_ServerMessage, length, why);
  if (GameChatPane* pane = Chat()) pane->ShowChatRecord(message);
}

void CGameNotifyHandler::OnCallPlayer(const BYTE* body, int length) {
  CallPlayerNotice call{};
  std::string why;
  if (!DecodeCallPlayer(body, static_cast<size_t>(length), call, &why)) return Drop(NTF_CallPlayer, length, why);
  if (GameChatPane* pane = Chat()) pane->ShowPlayerCall(call);
  CGameApp* app = GameApp();
  // The chat pane is given every call, but the sound plays only where the called user is this
  // client's own.
  if (app && call.calleeId == app->GetUserId()) app->PlayGameSound(kCallSound, 1);
}

void CGameNotifyHandler::OnHallEvent(const BYTE* body, int length) {
  std::int32_t event = 0;
  std::string why;
  if (!DecodeFirstWord(body, static_cast<size_t>(length), event, &why)) return Drop(NTF_HallEvent, length, why);
  CGameApp* app = GameApp();
  CWinThread* thread = AfxGetThread();
  // Without a main window the event is still posted, with a null window handle.
  if (app) app->PostHallServerEvent(thread && thread->m_pMainWnd ? thread->m_pMainWnd->m_hWnd : nullptr, event);
}

void CGameNotifyHandler::OnWatcherLeave(const BYTE* body, int length) {
  std::int32_t userId = 0;
  std::string why;
  if (!DecodeFirstWord(body, static_cast<size_t>(length), userId, &why)) return Drop(NTF_WatcherLeave, length, why);
  CGameApp* app = GameApp();
  // The user's record as the records find it, seats first: the server says who leaves, and a
  // seated user it names goes from the seat as a watcher would.
  UserRecord* record = app ? app->FindUser(userId) : nullptr;
  if (!record) return;
  // The chat pane gets the record before the player pane removes the user, while it can still be
  // named from it. This handler does not clear the record itself.
  if (GameChatPane* pane = Chat()) pane->ShowWatcherLeave(record);
  if (GamePlayerPane* players = Players()) players->RemoveUser(record);
}

// The format must hold exactly one %s and no other conversion, for the name is the only argument
// it is given.
void CGameNotifyHandler::ShowUserEndBox(DWORD code, const BYTE* body, int length, const char* format) {
  UserLimitNotice notice{};
  std::string why;
  // The table ends all the same: without its user the box names nobody.
  if (!DecodeUserLimit(code, body, static_cast<size_t>(length), notice, &why)) Unreadable(code, length, why);
  CGameApp* app = GameApp();
  if (!app) return;
  CString text;
  // Format takes variable arguments, so the name is turned into a plain character pointer
  // explicitly.
  text.Format(format, static_cast<const char*>(app->GetUserName(notice.userId)));
  ShowEndBox(text, kEndBoxSeconds);
}

void CGameNotifyHandler::OnSilverShort(const BYTE* body, int length) {
  ShowUserEndBox(NTF_SilverShort, body, length, "%s的银子不够了，这一桌游戏结束。");
}

void CGameNotifyHandler::OnScoreTooLow(const BYTE* body, int length) {
  ShowUserEndBox(NTF_ScoreTooLow, body, length, "%s的积分不够了，这一桌游戏结束。");
}

void CGameNotifyHandler::OnScoreTooHigh(const BYTE* body, int length) {
  ShowUserEndBox(NTF_ScoreTooHigh, body, length, "%s的积分超出限制，这一桌游戏结束。");
}

void CGameNotifyHandler::OnUserRoundLimit(const BYTE* body, int length) {
  UserLimitNotice notice{};
  std::string why;
  const bool whole = DecodeUserLimit(NTF_UserRoundLimit, body, static_cast<size_t>(length), notice, &why);
  if (!whole) {
    Unreadable(NTF_UserRoundLimit, length, why);
    // The user comes first: a body that holds him but not the limit still names him.
    std::int32_t userId = 0;
    // No reason is asked for this second decode: the failure was logged just above. If it fails
    // too, the user id stays as the first decode left it.
    if (DecodeFirstWord(body, static_cast<size_t>(length), userId, nullptr)) notice.userId = userId;
  }
  CGameApp* app = GameApp();
  if (!app) return;
  const CString name = app->GetUserName(notice.userId);
  CString text;
  // The limit is printed only after a whole decode, so a short body leaves the number out of the
  // text instead of showing a 0 nobody set.
  if (whole) {
    text.Format("%s的总局数超出限制(%d局)，这一桌游戏结束。", static_cast<const char*>(name), notice.limit);
  } else {
    text.Format("%s的总局数超出限制，这一桌游戏结束。", static_cast<const char*>(name));
  }
  ShowEndBox(text, kEndBoxSeconds);
}

void CGameNotifyHandler::OnTableRoundLimit(const BYTE* body, int length) {
  UserLimitNotice notice{};
  std::string why;
  // The text without a number is set first, so a failed decode has nothing left to do but log. A
  // limit of 20 replaces it with the text holding (20局).
  CString text = "这一桌的局数超出限制，游戏结束。";
  if (DecodeUserLimit(NTF_TableRoundLimit, body, static_cast<size_t>(length), notice, &why)) {
    text.Format("这一桌的局数超出限制(%d局)，游戏结束。", notice.limit);
  } else {
    Unreadable(NTF_TableRoundLimit, length, why);
  }
  ShowEndBox(text, kEndBoxSeconds);
}

void CGameNotifyHandler::OnOutsideOpenHours(const BYTE* body, int length) {
  OpeningHoursNotice hours{};
  std::string why;
  // Without readable windows the box says only that the hours are over.
  if (!DecodeOpeningHours(body, static_cast<size_t>(length), hours, &why)) {
    Unreadable(NTF_OutsideOpenHours, length, why);
    // A decode that fails midway may have left a count or some windows behind; the reset makes
    // count 0, which skips the list and adds no height.
    hours = OpeningHoursNotice{};
  }
  CString text = "已超出限定时间，不能继续游戏。";
  if (hours.count > 0) {
    text += "下列时间段开放：\r\n\r\n";
    for (int i = 0; i < hours.count; ++i) {
      CString line;
      // Times are packed as hour * 100 + minutes: 830 gives 830 / 100 = 8 and 830 % 100 = 30,
      // shown as 8点30分, and 905 gives 9点05分 thanks to %02d.
      line.Format("%d点%02d分 ~ %d点%02d分\r\n", hours.starts[i] / 100, hours.starts[i] % 100, hours.ends[i] / 100,
                  hours.ends[i] % 100);
      text += line;
    }
  }
  // Each listed window adds one line of height. The 12 is scaled before it is multiplied, so three
  // windows add exactly three times the scaled line.
  ShowEndBox(text, kLongEndBoxSeconds, hours.count * ScaleY(12));
}

void CGameNotifyHandler::OnGameOverText(const BYTE* body, int length) {
  std::string text;
  std::string why;
  // The text starts out empty and the box is shown whatever the decode returns, so a failure costs
  // the words but not the end of the table.
  if (!DecodeGameOverText(body, static_cast<size_t>(length), text, &why)) Unreadable(NTF_GameOverText, length, why);
  ShowEndBox(text.c_str(), kLongEndBoxSeconds);
}

void CGameNotifyHandler::OnResultLink(const BYTE* body, int length) {
  ResultLinkNotice link;
  std::string why;
  const bool readable = DecodeResultLink(body, static_cast<size_t>(length), link, &why);
  if (!readable) Unreadable(NTF_ResultLink, length, why);
  CGameApp* app = GameApp();
  // The connection goes down before any box, for a readable link or not, and even when there is no
  // main window to show a box on.
  if (CGameConnection* connection = app ? app->GetConnection() : nullptr) connection->Disconnect();
  CWinThread* thread = AfxGetThread();
  // ShowMessageWithLink is called directly below, so the main-window check that ShowEndBox makes
  // is repeated here.
  if (!app || !thread || !thread->m_pMainWnd) return;
  // Without a page to show the box has no link; it ends the table all the same.
  if (!readable) return ShowEndBox("", kLongEndBoxSeconds);
  app->ShowMessageWithLink(link.message.c_str(), "查看成绩", "退出", link.address.c_str(), TRUE, kLongEndBoxSeconds,
                           kStyleInfoOkCancel, 0, 0, FALSE, FALSE);
}

void CGameNotifyHandler::OnUserEnterTable(const BYTE* body, int length) {
  CGameApp* app = GameApp();
  if (!app || app->IsClockRunning()) return;  // a running game's seats never change under it
  UserEnterNotice notice{};
  std::string why;
  if (!DecodeUserEnterTable(body, static_cast<size_t>(length), notice, &why))
    return Drop(NTF_UserEnterTable, length, why);
  UserRecord* record = app->GetSeatRecord(notice.chair);
  if (!record) return;
  UserInfo info;
  // The copy works at any alignment of the notice's bytes, but userInfo must hold at least
  // sizeof(UserInfo) of them.
  std::memcpy(&info, notice.userInfo, sizeof info);
  // The seat's record is reused in place. Clearing it first keeps values of the former user out of
  // fields that UserInfoToRecord may not set.
  std::memset(record, 0, sizeof *record);
  app->UserInfoToRecord(record, &info);
  // The face is asked for before the panes are told, since they may draw the new user at once.
  app->LoadFace(record->faceId);
  if (GameChatPane* pane = Chat()) pane->ShowUserSeated(record);
  if (GamePlayerPane* players = Players()) players->UpdateUser(record);
  if (CGameTableView* table = Table()) table->OnUserSeated(record);
}

void CGameNotifyHandler::OnUserLeaveTable(const BYTE* body, int length) {
  CGameApp* app = GameApp();
  if (!app || app->IsClockRunning()) return;
  UserLeaveNotice notice{};
  std::string why;
  if (!DecodeUserLeaveTable(body, static_cast<size_t>(length), notice, &why))
    return Drop(NTF_UserLeaveTable, length, why);
  UserRecord* record = app->FindUser(notice.userId);
  // User, table and chair must all agree. A late notice that names chair 2 for a user who now sits
  // at chair 3 must not empty his new seat.
  if (!record || record->tableNo != notice.tableNo || record->chair != notice.chair) return;
  if (GameChatPane* pane = Chat()) pane->ShowUserLeft(record);
  if (GamePlayerPane* players = Players()) players->DeleteUserRow(record);
  if (CGameTableView* table = Table()) table->OnUserLeft(record);
  // A watcher's own chair number is that of the player he watches, so this is the case where the
  // watched player left. The name is read from the seat, which must still be filled.
  if (app->IsWatching() && notice.chair == app->GetChair()) {
    CString text;
    text.Format("%s 已经离开，旁观结束。", static_cast<const char*>(app->GetSeatDisplayName(notice.chair)));
    ShowEndBox(text, kEndBoxSeconds);
  }
  // Cleared last, because the panes and the display name above still read the record.
  std::memset(record, 0, sizeof *record);
}

void CGameNotifyHandler::OnRandomTable(const BYTE* body, int length) {
  TableAssignmentNotice assignment{};
  std::string why;
  if (!DecodeTableAssignment(body, static_cast<size_t>(length), assignment, &why))
    return Drop(NTF_RandomTable, length, why);
  CGameApp* app = GameApp();
  if (!app) return;
  // The order matters: seats first, then their faces, then the panes that show them.
  // OnAssignedGameInfo comes at the end, so a game's override finds the new table in place.
  app->ApplyTableAssignment(assignment);
  app->ReloadSeatFaces();
  if (GameChatPane* pane = Chat()) pane->ShowTableAssigned();
  if (GamePlayerPane* players = Players()) players->ReloadSeats();
  if (CGameTableView* table = Table()) table->OnTableAssigned();
  OnAssignedGameInfo(assignment.gameRecord, static_cast<int>(assignment.gameRecordLength));
}

void CGameNotifyHandler::OnAssignedGameInfo(const BYTE*, int) {}
