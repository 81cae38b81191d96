/*
 * Turns the raw bytes of a server notification into typed notices. Each decoder first checks the
 * length for the fields it is about to read, then checks counts or seats where it has them, and
 * writes its result only after the checks have passed. Helpers share the work: Holds checks
 * lengths, Word reads integers, Text reads bounded strings and Refuse words the reason.
 * CheckFrameworkNotification picks the decoder by code and drops the decoded value, keeping only
 * the verdict.
 */
#include "framework/notices/notification_bodies.h"

#include "base/little_endian.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

#if defined(__GNUC__)
// Lets GCC and Clang check the arguments against the format: parameter 2 is the format, and the
// values start at 3.
__attribute__((format(printf, 2, 3)))
#endif
bool Refuse(std::string* why, const char* format, ...) {
  // A caller that passes null for why gets the refusal without a reason. A longer reason is cut to
  // 159 characters and a NUL by vsnprintf.
  if (why) {
    char text[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    *why = text;
  }
  // The constant false lets a caller refuse and explain in one return statement.
  return false;
}

// The body holds `need` bytes.
bool Holds(std::size_t length, std::size_t need, std::string* why) {
  // The casts match %lu, because size_t and unsigned long differ in width on some platforms.
  return length >= need ||
         Refuse(why, "%lu bytes, %lu needed", static_cast<unsigned long>(length), static_cast<unsigned long>(need));
}

// Does no length check of its own: the caller must already know that offset + 4 bytes are there.
std::int32_t Word(const BYTE* body, std::size_t offset) { return LoadLeInt32(body + offset); }

// The text at offset: up to its NUL, its width or the body's end, whichever comes first (a text
// that fills its field has no NUL). Only a body that ends before the text's first byte lacks it.
bool Text(const BYTE* body, std::size_t length, std::size_t offset, std::size_t width, std::string& out,
          std::string* why) {
  // Also keeps length - offset below from wrapping, as it is at least 1 from here on. A first byte
  // of NUL passes and gives an empty text.
  if (!Holds(length, offset + 1, why)) return false;
  const char* text = reinterpret_cast<const char*>(body + offset);
  // The smaller bound wins: a chat body of 50 bytes has its text at 48, so at most 2 bytes are
  // read although the width is 62.
  out.assign(text, strnlen(text, std::min(width, length - offset)));
  return true;
}

// The largest size_t, so that min in Text picks what is left of the body.
constexpr std::size_t kNoWidth = static_cast<std::size_t>(-1);

}  // namespace

bool DecodeCallPlayer(const BYTE* body, std::size_t length, CallPlayerNotice& out, std::string* why) {
  // The last word read starts at 16 and ends at 20; the bytes between the two ids are not looked
  // at.
  if (!Holds(length, 20, why)) return false;
  out = {Word(body, 0), Word(body, 16)};
  return true;
}

bool DecodeChat(const BYTE* body, std::size_t length, ChatNotice& out, std::string* why) {
  // Filled in a local, so that a refused body leaves the caller's notice as it was.
  ChatNotice notice{};
  if (!Holds(length, 4, why) || !Text(body, length, 48, 62, notice.text, why)) return false;
  notice.speakerId = Word(body, 0);
  out = std::move(notice);
  return true;
}

bool DecodeUserLeaveTable(const BYTE* body, std::size_t length, UserLeaveNotice& out, std::string* why) {
  // 28 + 4: the table number is the last field read.
  if (!Holds(length, 32, why)) return false;
  out = {Word(body, 0), Word(body, 4), Word(body, 28)};
  return true;
}

bool DecodeUserEnterTable(const BYTE* body, std::size_t length, UserEnterNotice& out, std::string* why) {
  if (!Holds(length, kUserInfoBytes, why)) return false;
  const std::int32_t chair = Word(body, 16);
  // The range check lets receivers use the chair as an index from 0 to 7.
  if (chair < 0 || chair >= kSeatCount) return Refuse(why, "chair %d is no seat", static_cast<int>(chair));
  // userInfo points into the body and isn't a copy, so the notice must not outlive the body's
  // buffer.
  out = {body, chair};
  return true;
}

bool DecodeFirstWord(const BYTE* body, std::size_t length, std::int32_t& out, std::string* why) {
  if (!Holds(length, 4, why)) return false;
  out = Word(body, 0);
  return true;
}

bool DecodeTableAssignment(const BYTE* body, std::size_t length, TableAssignmentNotice& out, std::string* why) {
  constexpr std::size_t kInfosAt = 64;
  // Enough for the count at 8; the rest of the needed length depends on it and is checked below.
  if (!Holds(length, 12, why)) return false;
  const std::int32_t count = Word(body, 8);
  if (count < 0 || count > kSeatCount)
    return Refuse(why, "%d seated users, not 0 to %d", static_cast<int>(count), kSeatCount);
  // The count is known to be 0 to 8 here, so the product can't overflow. Two users give 64 + 2 *
  // 136 = 336; with none, 64 bytes are still required.
  const std::size_t infosEnd = kInfosAt + kUserInfoBytes * static_cast<std::size_t>(count);
  if (!Holds(length, infosEnd, why)) return false;
  TableAssignmentNotice notice{};
  notice.tableNo = Word(body, 4);
  notice.count = count;
  // Eight ids end at 12 + 32 = 44, before the infos at 64, so the check of infosEnd covers them
  // too.
  for (int i = 0; i < count; ++i) notice.userIds[i] = Word(body, 12 + 4 * static_cast<std::size_t>(i));
  // Both pointers refer to the caller's body, which has to stay alive as long as the notice is
  // used.
  notice.userInfos = body + kInfosAt;
  notice.gameRecord = body + infosEnd;
  // Can't wrap after the check above; it is 0 when the body ends with the last info.
  notice.gameRecordLength = length - infosEnd;
  out = notice;
  return true;
}

bool DecodeScoreUpdate(const BYTE* body, std::size_t length, std::vector<ScoreRow>& out, std::string* why) {
  constexpr std::size_t kRowBytes = 52;
  if (!Holds(length, 4, why)) return false;
  const std::int32_t count = Word(body, 0);
  // Compared as a count of rows, so that a huge count can't overflow the product.
  if (count < 0 || static_cast<std::size_t>(count) > (length - 4) / kRowBytes)
    return Refuse(why, "%d rows in %lu bytes", static_cast<int>(count), static_cast<unsigned long>(length));
  // Allocated only after the count was checked against the length, so the size of the vector is
  // bounded by the body. A body of 108 bytes has room for (108 - 4) / 52 = 2 rows.
  std::vector<ScoreRow> rows(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const BYTE* row = body + 4 + kRowBytes * i;
    ScoreRow& r = rows[i];
    r.userId = Word(row, 16);
    r.score = Word(row, 24);
    r.silver = Word(row, 28);
    r.level = Word(row, 32);
    // The title ends at 36 + 16 = 52, exactly the end of the row. It may lack a NUL, so one is
    // added in the extra byte of the array.
    std::memcpy(r.levelTitle, row + 36, kLevelTitleBytes);
    r.levelTitle[kLevelTitleBytes] = '\0';
  }
  out = std::move(rows);
  return true;
}

bool DecodeUserLimit(DWORD code, const BYTE* body, std::size_t length, UserLimitNotice& out, std::string* why) {
  // The codes keep their fields at different places, so each case checks its own length. The field
  // that a code doesn't carry is set to 0.
  switch (code) {
    case NTF_SilverShort:
    case NTF_ScoreTooLow:
    case NTF_ScoreTooHigh:
      if (!Holds(length, 4, why)) return false;
      out = {Word(body, 0), 0};
      return true;
    case NTF_UserRoundLimit:
      if (!Holds(length, 16, why)) return false;
      out = {Word(body, 0), Word(body, 12)};
      return true;
    case NTF_TableRoundLimit:
      if (!Holds(length, 12, why)) return false;
      out = {0, Word(body, 8)};
      return true;
    default:
      return Refuse(why, "no user or limit in code %lu", static_cast<unsigned long>(code));
  }
}

bool DecodeOpeningHours(const BYTE* body, std::size_t length, OpeningHoursNotice& out, std::string* why) {
  if (!Holds(length, 12, why)) return false;
  OpeningHoursNotice notice{};
  // Checked before the loop, because it indexes the two arrays of 8.
  notice.count = Word(body, 8);
  if (notice.count < 0 || notice.count > kMaxOpeningWindows)
    return Refuse(why, "%d opening windows, not 0 to %d", static_cast<int>(notice.count), kMaxOpeningWindows);
  // Window i: its start at +28 + 4i, its end at +60 + 4i.
  if (notice.count > 0 && !Holds(length, 60 + 4 * static_cast<std::size_t>(notice.count), why)) return false;
  // The length check for the ends covers the starts as well: eight starts run from 28 to 60, where
  // the ends begin. Three windows need 60 + 12 = 72 bytes; with none, 12 are enough.
  for (int i = 0; i < notice.count; ++i) {
    notice.starts[i] = Word(body, 28 + 4 * static_cast<std::size_t>(i));
    notice.ends[i] = Word(body, 60 + 4 * static_cast<std::size_t>(i));
  }
  out = notice;
  return true;
}

bool DecodeGameOverText(const BYTE* body, std::size_t length, std::string& out, std::string* why) {
  // Reads straight into out, which Text leaves untouched when it refuses.
  return Text(body, length, 8, kNoWidth, out, why);
}

bool DecodeServerMessage(const BYTE* body, std::size_t length, ServerMessageNotice& out, std::string* why) {
  ServerMessageNotice notice{};
  // The text check asks for 37 bytes and so decides the length; a body under 12 is refused by the
  // first check, with 12 as the stated need.
  if (!Holds(length, 12, why) || !Text(body, length, 36, kNoWidth, notice.text, why)) return false;
  notice.userId = Word(body, 0);
  notice.kind = Word(body, 8);
  out = std::move(notice);
  return true;
}

bool DecodeResultLink(const BYTE* body, std::size_t length, ResultLinkNotice& out, std::string* why) {
  std::string text;
  if (!Text(body, length, 32, kNoWidth, text, why)) return false;
  // Only the first bar splits: "a|b|c" gives the message "a" and the address "b|c".
  const std::size_t bar = text.find('|');
  if (bar == std::string::npos) {
    out = {std::string(), text};
  } else {
    out = {text.substr(0, bar), text.substr(bar + 1)};
  }
  return true;
}

bool IsFrameworkNotification(DWORD code) {
  // Lists the same codes as CheckFrameworkNotification; a new code has to be added to both, or the
  // two would disagree about it.
  switch (code) {
    case NTF_CallPlayer: case NTF_Chat: case NTF_PlayerLeftGame: case NTF_UserLeaveTable:
    case NTF_UserEnterTable: case NTF_WatcherLeave: case NTF_HallEvent: case NTF_RandomTable:
    case NTF_ScoreUpdate: case NTF_SilverShort: case NTF_ScoreTooLow: case NTF_ScoreTooHigh:
    case NTF_UserRoundLimit: case NTF_TableRoundLimit: case NTF_OutsideOpenHours: case NTF_GameOverText:
    case NTF_ServerMessage: case NTF_ResultLink:
      return true;
    default:
      return false;
  }
}

bool CheckFrameworkNotification(DWORD code, const BYTE* body, std::size_t length, std::string* why) {
  // Runs the same decoders that deliver the fields, so the check can't drift from the decoding.
  // Pointers in the local notices are dropped with them.
  switch (code) {
    case NTF_CallPlayer: { CallPlayerNotice n; return DecodeCallPlayer(body, length, n, why); }
    case NTF_Chat: { ChatNotice n; return DecodeChat(body, length, n, why); }
    case NTF_PlayerLeftGame: return true;
    case NTF_UserLeaveTable: { UserLeaveNotice n; return DecodeUserLeaveTable(body, length, n, why); }
    case NTF_UserEnterTable: { UserEnterNotice n; return DecodeUserEnterTable(body, length, n, why); }
    case NTF_WatcherLeave:
    case NTF_HallEvent: { std::int32_t n; return DecodeFirstWord(body, length, n, why); }
    case NTF_RandomTable: { TableAssignmentNotice n; return DecodeTableAssignment(body, length, n, why); }
    case NTF_ScoreUpdate: { std::vector<ScoreRow> n; return DecodeScoreUpdate(body, length, n, why); }
    case NTF_SilverShort:
    case NTF_ScoreTooLow:
    case NTF_ScoreTooHigh:
    case NTF_UserRoundLimit:
    case NTF_TableRoundLimit: { UserLimitNotice n; return DecodeUserLimit(code, body, length, n, why); }
    case NTF_OutsideOpenHours: { OpeningHoursNotice n; return DecodeOpeningHours(body, length, n, why); }
    case NTF_GameOverText: { std::string n; return DecodeGameOverText(body, length, n, why); }
    case NTF_ServerMessage: { ServerMessageNotice n; return DecodeServerMessage(body, length, n, why); }
    case NTF_ResultLink: { ResultLinkNotice n; return DecodeResultLink(body, length, n, why); }
    default: return Refuse(why, "code %lu is not the framework's", static_cast<unsigned long>(code));
  }
}
