/*
 * Builds the bodies of the requests to the game server from the sender's identity and a few extra
 * values. Larger bodies are filled as zeroed structs, while the small ones start as zeroed byte
 * vectors into which words are stored by offset. Those with a common header get it from one
 * helper, so its field order is set in one place.
 */
#include "framework/records/request_bodies.h"

#include "base/little_endian.h"
#include "framework/records/gbk_text.h"

#include <cstring>

namespace {
RequestHeader MakeHeader(const RequestIdentity& who) { return RequestHeader{who.userId, who.roomId, who.tableNo, who.chair}; }

// Does no bounds check: the body must already hold offset + 4 bytes.
void PutWord(std::vector<BYTE>& body, std::size_t offset, std::int32_t value) {
  StoreLe32(body.data() + offset, static_cast<std::uint32_t>(value));
}
}  // namespace

EnterGameInfo MakeEnterGameInfo(const RequestIdentity& who, const UserRecord& own, int enterGameValue,
                                int roomEnterValue) {
  EnterGameInfo info;
  // Clears the reserved fields too, which are sent along with the rest.
  std::memset(&info, 0, sizeof info);
  // Taken from the user's own record, whereas the room, table and chair come from the identity.
  info.userId = own.userId;
  info.platform4 = own.platform4;
  info.gameId = who.gameId;
  info.roomId = who.roomId;
  info.tableNo = who.tableNo;
  info.chair = who.chair;
  // At most 31 bytes of the id are kept, because the last byte of the field is reserved for the
  // NUL.
  CopyGbkText(info.machineId, sizeof info.machineId, who.machineId, sizeof who.machineId);
  info.watcher = who.watcher;
  info.enterGameValue = enterGameValue;
  info.roomEnterValue = roomEnterValue;
  return info;
}

std::vector<BYTE> BuildEnterGameBody(const EnterGameInfo& info, const UserInfo& ownInfo, bool randomTableRoom) {
  std::vector<BYTE> body = RecordBytes(info);
  if (randomTableRoom) {
    const std::vector<BYTE> user = RecordBytes(ownInfo);
    // Appended directly behind the 108 bytes of the first record, with no length or marker between
    // them.
    body.insert(body.end(), user.begin(), user.end());
  }
  return body;
}

LeaveReport MakeLeaveReport(const RequestIdentity& who, int userId, int chair) {
  LeaveReport report;
  std::memset(&report, 0, sizeof report);
  report.userId = userId;
  report.roomId = who.roomId;
  report.tableNo = who.tableNo;
  report.chair = chair;
  // Compares user ids, not chairs, so a report about the sender carries 0 whatever chair is
  // passed.
  report.notOwn = userId != who.userId ? 1 : 0;
  report.ownTable = who.tableNo;
  report.ownChair = who.chair;
  report.ownUserId = who.userId;
  CopyGbkText(report.machineId, sizeof report.machineId, who.machineId, sizeof who.machineId);
  return report;
}

ChatBody MakeChatBody(const RequestIdentity& who, const char* text) {
  ChatBody body;
  std::memset(&body, 0, sizeof body);
  body.header = MakeHeader(who);
  CopyGbkText(body.machineId, sizeof body.machineId, who.machineId, sizeof who.machineId);
  // A null text is sent as an empty one, since strlen must not be given null.
  const char* source = text ? text : "";
  CopyGbkText(body.text, sizeof body.text, source, std::strlen(source));
  return body;
}

std::vector<BYTE> BuildHeaderBody(const RequestIdentity& who, std::size_t totalSize) {
  // A totalSize below 16 is raised to 16, so the header copy below always fits.
  std::vector<BYTE> body(totalSize < sizeof(RequestHeader) ? sizeof(RequestHeader) : totalSize, 0);
  const RequestHeader header = MakeHeader(who);
  std::memcpy(body.data(), &header, sizeof header);
  return body;
}

std::vector<BYTE> BuildUserRequestBody(const RequestIdentity& who, int userId) {
  std::vector<BYTE> body = BuildHeaderBody(who, 36);
  // Offset 16 is the first byte after the header; the 16 bytes behind the id stay zero.
  PutWord(body, 16, userId);
  return body;
}

std::vector<BYTE> BuildCallPlayerBody(const RequestIdentity& who, int calleeId, int calleeChair) {
  std::vector<BYTE> body = BuildHeaderBody(who, 40);
  // The id fills bytes 16 to 19 and the chair 20 to 23, leaving 24 to 39 zero.
  PutWord(body, 16, calleeId);
  PutWord(body, 20, calleeChair);
  return body;
}

std::vector<BYTE> BuildNetStatsBody(int userId, DWORD averageMs, DWORD longestMs) {
  // This body has no request header: the user id stands at offset 0, and the last word is never
  // written and stays 0.
  std::vector<BYTE> body(16, 0);
  PutWord(body, 0, userId);
  PutWord(body, 4, static_cast<std::int32_t>(averageMs));
  PutWord(body, 8, static_cast<std::int32_t>(longestMs));
  return body;
}
