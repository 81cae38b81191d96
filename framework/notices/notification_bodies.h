// The server's framework notifications: their codes, and for each the fields the client reads,
// decoded from the body with its length. A decoder takes only a body that holds every field it
// reads, with counts inside the records the client holds and at least the first byte of each
// text; anything else is refused whole (why says why) and nothing of it is used. A text is read
// up to its NUL, its width or the body's end: one that fills its field needs no NUL.
#pragma once

#include "platform/compat/wintypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum FrameworkNotification : DWORD {
  NTF_CallPlayer = 201200,
  NTF_Chat = 201210,
  NTF_PlayerLeftGame = 211000,
  NTF_UserLeaveTable = 211010,
  NTF_UserEnterTable = 211011,
  NTF_WatcherLeave = 211020,
  NTF_HallEvent = 211025,
  NTF_RandomTable = 211028,
  NTF_ScoreUpdate = 211030,
  NTF_SilverShort = 211110,
  NTF_ScoreTooLow = 211130,
  NTF_ScoreTooHigh = 211132,
  NTF_UserRoundLimit = 211134,
  NTF_TableRoundLimit = 211136,
  NTF_OutsideOpenHours = 211137,
  NTF_GameOverText = 211138,
  NTF_ServerMessage = 211200,
  NTF_ResultLink = 211410,
};

// Records the client holds: seats and opening windows.
constexpr int kSeatCount = 8;
constexpr int kMaxOpeningWindows = 8;
constexpr std::size_t kUserInfoBytes = 136;
constexpr std::size_t kLevelTitleBytes = 16;

// 201200: who calls whom.
struct CallPlayerNotice {
  std::int32_t callerId;
  std::int32_t calleeId;
};
// 201210: a player's words (the layout of the chat request, text at +48, at most 62 bytes).
struct ChatNotice {
  std::int32_t speakerId;
  std::string text;
};
// 211010.
struct UserLeaveNotice {
  std::int32_t userId;
  std::int32_t chair;
  std::int32_t tableNo;
};
// 211011: one UserInfo whose chair is a seat of the client's.
struct UserEnterNotice {
  const BYTE* userInfo;  // kUserInfoBytes inside the body
  std::int32_t chair;
};
// 211028: the assignment, its users' infos and the game's start record after them.
struct TableAssignmentNotice {
  std::int32_t tableNo;
  std::int32_t count;  // 0 to kSeatCount
  std::int32_t userIds[kSeatCount];
  const BYTE* userInfos;  // count x kUserInfoBytes inside the body
  const BYTE* gameRecord;  // what follows the infos (may be empty)
  std::size_t gameRecordLength;
};
// 211030.
struct ScoreRow {
  std::int32_t userId;
  std::int32_t score;
  std::int32_t silver;
  std::int32_t level;
  char levelTitle[kLevelTitleBytes + 1];  // NUL-terminated; a title that fills its 16 bytes is whole
};
// 211134 and 211136 (no user: 0), and the three with a user id only (no limit: 0).
struct UserLimitNotice {
  std::int32_t userId;
  std::int32_t limit;
};
// 211137.
struct OpeningHoursNotice {
  std::int32_t count;  // 0 to kMaxOpeningWindows
  std::int32_t starts[kMaxOpeningWindows];  // HHMM
  std::int32_t ends[kMaxOpeningWindows];
};
// 211200.
struct ServerMessageNotice {
  std::int32_t userId;
  std::int32_t kind;  // 2 a system text, 8 a user's words
  std::string text;
};
// 211410: the text at +32, split at its first "|".
struct ResultLinkNotice {
  std::string message;
  std::string address;  // the whole text when it has no "|"
};

bool DecodeCallPlayer(const BYTE* body, std::size_t length, CallPlayerNotice& out, std::string* why);
bool DecodeChat(const BYTE* body, std::size_t length, ChatNotice& out, std::string* why);
bool DecodeUserLeaveTable(const BYTE* body, std::size_t length, UserLeaveNotice& out, std::string* why);
bool DecodeUserEnterTable(const BYTE* body, std::size_t length, UserEnterNotice& out, std::string* why);
// 211020 (the user who left), 211025 (the event for the hall): the first word.
bool DecodeFirstWord(const BYTE* body, std::size_t length, std::int32_t& out, std::string* why);
bool DecodeTableAssignment(const BYTE* body, std::size_t length, TableAssignmentNotice& out, std::string* why);
bool DecodeScoreUpdate(const BYTE* body, std::size_t length, std::vector<ScoreRow>& out, std::string* why);
// 211110, 211130, 211132, 211134 and 211136: the fields of their code.
bool DecodeUserLimit(DWORD code, const BYTE* body, std::size_t length, UserLimitNotice& out, std::string* why);
bool DecodeOpeningHours(const BYTE* body, std::size_t length, OpeningHoursNotice& out, std::string* why);
// 211138: the text at +8.
bool DecodeGameOverText(const BYTE* body, std::size_t length, std::string& out, std::string* why);
bool DecodeServerMessage(const BYTE* body, std::size_t length, ServerMessageNotice& out, std::string* why);
bool DecodeResultLink(const BYTE* body, std::size_t length, ResultLinkNotice& out, std::string* why);

// Whether the code is one of the framework's notifications.
bool IsFrameworkNotification(DWORD code);
// Runs the code's decoder over the body (211000 reads nothing and always passes); false for a
// refused body and for codes that are not the framework's.
bool CheckFrameworkNotification(DWORD code, const BYTE* body, std::size_t length, std::string* why);
