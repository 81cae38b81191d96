// A random table assignment taken over by the application: the own chair and table, the table
// block, and the seat records made anew from the assignment's user infos.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/app_test_support.h"
#include "tests/support/body_bytes.h"

namespace {

// An assignment body as the server sends it: the ids by chair, one UserInfo per chair.
std::vector<BYTE> AssignmentBody(int table, const std::vector<int>& ids) {
  BodyBytes body(64 + 136 * ids.size());
  body.Word(4, table).Word(8, static_cast<int>(ids.size()));
  for (size_t i = 0; i < ids.size(); ++i) {
    UserInfo info{};
    info.userId = ids[i];
    info.tableNo = table;
    info.chair = static_cast<int>(i);
    info.faceId = 7;
    info.level = 2;
    std::strcpy(info.name, ("u" + std::to_string(ids[i])).c_str());
    body.Word(12 + 4 * i, ids[i]).Bytes(64 + 136 * i, &info, sizeof info);
  }
  return body.Get();
}

class TableAssignmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HandOverValues values;
    values.userId = 1003;
    values.tableNo = 2;
    values.chair = 0;
    app.SetHandOver(values);
    for (int chair = 0; chair < 8; ++chair) app.GetSeatRecord(chair)->userId = 900 + chair;  // the old table
  }
  void Apply(const std::vector<BYTE>& body) {
    TableAssignmentNotice notice{};
    ASSERT_TRUE(DecodeTableAssignment(body.data(), body.size(), notice, nullptr));
    app.ApplyTableAssignment(notice);
  }
  CTestApp app;
};

}  // namespace

TEST_F(TableAssignmentTest, TheOwnChairIsTheOwnPositionAndTheSeatsAreTheAssignments) {
  Apply(AssignmentBody(5, {1001, 1002, 1003}));
  EXPECT_EQ(app.GetChair(), 2);
  EXPECT_EQ(app.GetTableNo(), 5);
  EXPECT_EQ(app.GetTableBlock().tableNo, 5);
  EXPECT_EQ(app.GetTableBlock().seated, 3);
  for (int chair = 0; chair < 3; ++chair) {
    const UserRecord* seat = app.GetSeatRecord(chair);
    EXPECT_EQ(seat->userId, 1001 + chair);
    EXPECT_EQ(seat->chair, chair);
    EXPECT_EQ(seat->tableNo, 5);
    EXPECT_STREQ(seat->name, ("u" + std::to_string(1001 + chair)).c_str());
  }
  for (int chair = 3; chair < 8; ++chair) EXPECT_EQ(app.GetSeatRecord(chair)->userId, 0) << "cleared: " << chair;
}

TEST_F(TableAssignmentTest, AnAssignmentWithoutTheOwnUserKeepsTheChair) {
  Apply(AssignmentBody(6, {2001, 2002}));
  EXPECT_EQ(app.GetChair(), 0);
  EXPECT_EQ(app.GetTableNo(), 6);
  EXPECT_EQ(app.GetSeatRecord(1)->userId, 2002);
  Apply(AssignmentBody(7, {}));
  EXPECT_EQ(app.GetTableBlock().seated, 0);
  EXPECT_EQ(app.GetSeatRecord(0)->userId, 0);
}
