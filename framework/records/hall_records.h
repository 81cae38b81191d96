// The records and message ids between the client and the hall program: the room block and the
// table block of the room snapshot, the status report, the query block and its reply, and the
// player-quit payload. Hall payloads are enciphered (hall_payloads.h); the status report is not.
#pragma once

#include <cstddef>
#include <cstdint>

// Window messages to the hall window.
constexpr unsigned kWmHallGameWindow = 0x9105;   // wParam main window, lParam table number
constexpr unsigned kWmHallServerEvent = 0x9107;  // wParam main window, lParam the event
constexpr unsigned kWmHallShowUser = 0x9108;     // wParam main window, lParam a user id
constexpr unsigned kWmHallQuery = 0x910C;        // wParam the reply window, lParam the query token

// WM_COPYDATA ids.
enum HallCopyDataId : unsigned {
  CDS_ROOM_SNAPSHOT = 1,
  CDS_GAME_STATUS = 2,
  CDS_WATCHER_ENTER = 4,
  CDS_GAME_STATUS_DROPPED = 5,
  CDS_PLAYER_QUIT = 6,
  CDS_USER_DETAILS = 7,
  CDS_FRAME_DATA = 13,
  CDS_QUERY_REPLY = 14,
};

// Option bits of the room block.
enum RoomOptionBits : std::uint32_t {
  ROOM1_PARTNER_HAND_SHOWN = 1u << 0,
  ROOM1_SILVER = 1u << 2,
  ROOM1_LEAVE_FORBIDDEN = 1u << 14,
  ROOM2_AUTO_START = 1u << 1,
  ROOM2_RANDOM_TABLE = 1u << 6,
};

struct RoomInfo {
  std::uint8_t unread0[12];
  std::int32_t roomKey;  // names the local notice file
  std::int32_t options1;
  char roomName[64];
  char webBase[64];       // base of the advert page
  char noticeServer[64];  // base of the notices
  char location[64];      // shown after a lost connection
  std::uint8_t unread276[4];
  std::int32_t noticePeriod;  // seconds
  std::uint8_t unread284[8];
  std::int32_t options2;
  std::uint8_t unread296[8];
  std::int32_t enterValue;  // sent in the EnterGame body
  std::int32_t handOver15;  // hand-over field 15, only written back on a relaunch
  std::uint8_t unread312[8];
  std::int32_t levelTitleFlag;  // non-zero: the snapshot ends with the level titles
  std::uint8_t unread324[120];
};
static_assert(sizeof(RoomInfo) == 444);
static_assert(offsetof(RoomInfo, roomKey) == 12 && offsetof(RoomInfo, options1) == 16 &&
              offsetof(RoomInfo, roomName) == 20 && offsetof(RoomInfo, webBase) == 84 &&
              offsetof(RoomInfo, noticeServer) == 148 && offsetof(RoomInfo, location) == 212 &&
              offsetof(RoomInfo, noticePeriod) == 280 && offsetof(RoomInfo, options2) == 292 &&
              offsetof(RoomInfo, enterValue) == 304 && offsetof(RoomInfo, handOver15) == 308 &&
              offsetof(RoomInfo, levelTitleFlag) == 320);

struct TableBlock {
  std::int32_t tableNo;  // 0-based
  std::uint8_t unread4[4];
  std::int32_t seated;
  std::int32_t watchers;
  std::uint8_t unread16[160];
};
static_assert(sizeof(TableBlock) == 176);
static_assert(offsetof(TableBlock, seated) == 8 && offsetof(TableBlock, watchers) == 12);

// 47 words.
struct HallStatusReport {
  std::int32_t mainWindow;  // 0 before the frame exists
  std::int32_t userId;
  std::int32_t tableNo;
  std::int32_t chair;
  std::int32_t requiredMajor;  // the server's major when the client's is lower, else 0
  std::int32_t watcher;
  std::int32_t droppedWhileClock;  // the clock's timer id (kClockTimerId) when the connection dropped during a turn
  std::int32_t gameId;
  std::int32_t requiredMinor;  // the server's minor when the majors are equal and the client's is lower
  std::int32_t zero[38];
};
static_assert(sizeof(HallStatusReport) == 188);
static_assert(offsetof(HallStatusReport, requiredMajor) == 16 && offsetof(HallStatusReport, droppedWhileClock) == 24 &&
              offsetof(HallStatusReport, gameId) == 28 && offsetof(HallStatusReport, requiredMinor) == 32);

// The block of one question to the hall; the hall gets only a token naming it.
struct HallQueryBlock {
  std::int32_t userId;
  std::uint32_t event;  // the manual-reset event's handle
  char answer[256];
  std::uint8_t zero264[16];
};
static_assert(sizeof(HallQueryBlock) == 280);
static_assert(offsetof(HallQueryBlock, event) == 4 && offsetof(HallQueryBlock, answer) == 8);

struct HallQueryReply {
  std::int32_t userId;
  std::uint8_t unread4[4];
  char answer[256];  // at most 255 characters are taken
  std::uint8_t unread264[4];
  std::uint32_t token;  // the question's token
};
static_assert(sizeof(HallQueryReply) == 272);
static_assert(offsetof(HallQueryReply, answer) == 8 && offsetof(HallQueryReply, token) == 268);

struct PlayerQuitInfo {
  std::int32_t hallWindow;
  std::int32_t userId;
  std::int32_t tableNo;
  std::int32_t chair;
};
static_assert(sizeof(PlayerQuitInfo) == 16);

// The level-title block at the end of a snapshot whose level-title flag is set.
constexpr std::size_t kLevelTitleBlockSize = 360;
constexpr int kMaxLevelTitles = 60;
