/*
 * Copies a table assignment into the application's state: the user's own chair, the table block
 * and the seat records.
 */
#include "framework/win32/app/game_app.h"

#include <cstring>

static_assert(sizeof(UserInfo) == kUserInfoBytes, "the assignment's infos are UserInfos");

void CGameApp::ApplyTableAssignment(const TableAssignmentNotice& assignment) {
  for (int i = 0; i < assignment.count; ++i) {
    if (assignment.userIds[i] == GetUserId()) {
      m_handOver.chair = i;
      break;
    }
  }
  m_handOver.tableNo = assignment.tableNo;
  GetTableBlock().tableNo = assignment.tableNo;
  GetTableBlock().seated = assignment.count;
  // Every seat is emptied first, so nobody from the earlier table stays in a chair that the new
  // assignment leaves out.
  for (int chair = 0; chair < CUserTable::kSeats; ++chair) std::memset(GetSeatRecord(chair), 0, sizeof(UserRecord));
  for (int i = 0; i < assignment.count; ++i) {
    UserInfo info;
    std::memcpy(&info, assignment.userInfos + kUserInfoBytes * static_cast<size_t>(i), sizeof info);
    UserInfoToRecord(GetSeatRecord(i), &info);
  }
}
