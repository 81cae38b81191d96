// The bodies of the framework's requests to the game server: the RequestHeader that begins most
// bodies (the game's too), EnterGameInfo, LeaveReport, ChatBody and the small ones. Every byte
// that a body does not name is 0.
#pragma once

#include "framework/records/user_records.h"
#include "platform/compat/wintypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum FrameworkRequest : DWORD {
  REQ_EnterGame = 200110,
  REQ_CheckVersion = 201001,
  REQ_NetStats = 201020,
  REQ_ReportLeave = 201120,
  REQ_AskLeave = 201125,
  REQ_QueryGameRunning = 201130,
  REQ_TableInfo = 201140,
  REQ_Ready = 201160,
  REQ_UserRequest = 201180,
  REQ_CallPlayer = 201200,
  REQ_Chat = 201210,
  REQ_ChatNoEcho = 201211,
};

constexpr int kMachineIdBytes = 32;

// Who sends: the values every body takes from the application.
struct RequestIdentity {
  std::int32_t userId = 0;
  std::int32_t roomId = 0;
  std::int32_t tableNo = -1;
  std::int32_t chair = -1;  // for a watcher the chair watched
  std::int32_t watcher = 0;
  std::int32_t gameId = 0;
  char machineId[kMachineIdBytes] = {};
};

struct RequestHeader {
  std::int32_t userId;
  std::int32_t roomId;
  std::int32_t tableNo;
  std::int32_t chair;
};
static_assert(sizeof(RequestHeader) == 16);

struct EnterGameInfo {
  std::int32_t userId;     // of the own UserRecord
  std::int32_t platform4;  // the own UserRecord's second field
  std::int32_t gameId;
  std::int32_t roomId;
  std::int32_t tableNo;
  std::int32_t chair;
  char machineId[kMachineIdBytes];
  std::int32_t watcher;
  std::uint8_t zero60[12];
  std::int32_t enterGameValue;  // the game's value
  std::uint8_t zero76[12];
  std::int32_t roomEnterValue;  // the room block's
  std::uint8_t zero92[16];
};
static_assert(sizeof(EnterGameInfo) == 108);
static_assert(offsetof(EnterGameInfo, machineId) == 24 && offsetof(EnterGameInfo, watcher) == 56 &&
              offsetof(EnterGameInfo, enterGameValue) == 72 && offsetof(EnterGameInfo, roomEnterValue) == 88);

struct LeaveReport {
  std::int32_t userId;  // the player concerned
  std::int32_t roomId;
  std::int32_t tableNo;
  std::int32_t chair;     // that player's
  std::int32_t notOwn;    // 1 when that player is not the own user
  std::int32_t ownTable;
  std::int32_t ownChair;
  std::int32_t ownUserId;
  char machineId[kMachineIdBytes];
  std::uint8_t zero64[32];
};
static_assert(sizeof(LeaveReport) == 96);
static_assert(offsetof(LeaveReport, notOwn) == 16 && offsetof(LeaveReport, ownUserId) == 28 &&
              offsetof(LeaveReport, machineId) == 32);

constexpr std::size_t kChatTextBytes = 61;  // and its NUL
struct ChatBody {
  RequestHeader header;
  char machineId[kMachineIdBytes];
  char text[kChatTextBytes + 1];
  std::uint8_t zero110[18];
};
static_assert(sizeof(ChatBody) == 128);
static_assert(offsetof(ChatBody, machineId) == 16 && offsetof(ChatBody, text) == 48);

// The record at the front of the EnterGame body; the UserInfo follows it in random-table rooms.
EnterGameInfo MakeEnterGameInfo(const RequestIdentity& who, const UserRecord& own, int enterGameValue,
                                int roomEnterValue);
// 108 bytes, or 244 with the own UserInfo in a random-table room.
std::vector<BYTE> BuildEnterGameBody(const EnterGameInfo& info, const UserInfo& ownInfo, bool randomTableRoom);
LeaveReport MakeLeaveReport(const RequestIdentity& who, int userId, int chair);
// The text cut to 61 bytes at a character boundary.
ChatBody MakeChatBody(const RequestIdentity& who, const char* text);
// The RequestHeader followed by zeros up to totalSize bytes (201130, 201140, 201160: 32).
std::vector<BYTE> BuildHeaderBody(const RequestIdentity& who, std::size_t totalSize);
// 201180: the header and a user id, 36 bytes.
std::vector<BYTE> BuildUserRequestBody(const RequestIdentity& who, int userId);
// 201200: the header, the callee's user id and chair, 40 bytes.
std::vector<BYTE> BuildCallPlayerBody(const RequestIdentity& who, int calleeId, int calleeChair);
// 201020: {own user id, average ms, longest ms, 0}.
std::vector<BYTE> BuildNetStatsBody(int userId, DWORD averageMs, DWORD longestMs);

template <typename Record>
std::vector<BYTE> RecordBytes(const Record& record) {
  const BYTE* p = reinterpret_cast<const BYTE*>(&record);
  return std::vector<BYTE>(p, p + sizeof record);
}
