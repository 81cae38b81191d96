// Takes the input as a framework notification: its first 4 bytes choose the code (any value is
// folded onto one of the framework's codes), the rest is the body, in a block of exactly its
// length so that a decoder reading past it is caught. Every byte that a decoded notice points at
// is read.
#include "framework/notices/notification_bodies.h"

#include "base/little_endian.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

const DWORD kCodes[] = {NTF_CallPlayer,     NTF_Chat,           NTF_PlayerLeftGame,  NTF_UserLeaveTable,
                        NTF_UserEnterTable, NTF_WatcherLeave,   NTF_HallEvent,       NTF_RandomTable,
                        NTF_ScoreUpdate,    NTF_SilverShort,    NTF_ScoreTooLow,     NTF_ScoreTooHigh,
                        NTF_UserRoundLimit, NTF_TableRoundLimit, NTF_OutsideOpenHours, NTF_GameOverText,
                        NTF_ServerMessage,  NTF_ResultLink};

volatile unsigned g_sink;

void Touch(const BYTE* p, std::size_t n) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += p[i];
  g_sink = sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4 || size > 1u << 16) return 0;
  DWORD code = LoadLe32(data);
  if (!IsFrameworkNotification(code)) code = kCodes[code % (sizeof kCodes / sizeof kCodes[0])];
  const std::size_t length = size - 4;
  std::unique_ptr<BYTE[]> body(new BYTE[length ? length : 1]);
  if (length) std::memcpy(body.get(), data + 4, length);

  CheckFrameworkNotification(code, body.get(), length, nullptr);
  if (code == NTF_RandomTable) {
    TableAssignmentNotice n;
    if (DecodeTableAssignment(body.get(), length, n, nullptr)) {
      Touch(n.userInfos, kUserInfoBytes * static_cast<std::size_t>(n.count));
      Touch(n.gameRecord, n.gameRecordLength);
    }
  } else if (code == NTF_UserEnterTable) {
    UserEnterNotice n;
    if (DecodeUserEnterTable(body.get(), length, n, nullptr)) Touch(n.userInfo, kUserInfoBytes);
  }
  return 0;
}
