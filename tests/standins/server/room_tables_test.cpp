// The server's table model on its own: seats by chair, watchers of seated chairs, their limits.
#include "standins/server/room_tables.h"

#include <gtest/gtest.h>

#include "rules/rules_clock.h"
#include "rules/test_seams.h"

namespace {

// Only the id is set and the rest stays zero, since the tests tell users apart by userId alone.
UserInfo User(int id) {
  UserInfo info{};
  info.userId = id;
  return info;
}

TEST(ServerTable, SeatsAndWatchersWithTheirRefusals) {
  CServerTable table(7, 3);
  // A watcher needs a seated player, so the same call that is refused here with chair 0 empty can
  // succeed once user 101 sits there.
  EXPECT_EQ(table.AddWatcher(1, User(200), 0), 210010u) << "nobody to watch yet";
  EXPECT_EQ(table.SeatPlayer(1, User(101), 0), 0u);
  EXPECT_EQ(table.SeatPlayer(2, User(102), 0), 1001u) << "taken";
  EXPECT_EQ(table.SeatPlayer(2, User(101), 1), 1001u) << "he sits here already";
  // The seats go from 0 to 3. Chair 4 is refused with 1000, a code of its own beside the 1001 for
  // a conflict.
  EXPECT_EQ(table.SeatPlayer(2, User(102), 4), 1000u);
  EXPECT_EQ(table.SeatPlayer(3, User(101), 0), 0u) << "the same user takes his chair back";
  // Taking the chair back moves it from client 1 to client 3, so the seat follows the user's
  // newest connection.
  EXPECT_EQ(table.Seat(0)->clientId, 3);
  for (int i = 0; i < CServerTable::kMaxWatchers; ++i) EXPECT_EQ(table.AddWatcher(10 + i, User(300 + i), 0), 0u);
  EXPECT_EQ(table.AddWatcher(99, User(999), 0), 210020u) << "no free watcher place";
  EXPECT_EQ(table.AddWatcher(99, User(101), 0), 1001u);
  // One seated player and the full set of watchers give 65, so a refused watcher leaves no trace
  // in the list.
  EXPECT_EQ(table.Clients().size(), 65u);
  EXPECT_TRUE(table.Remove(300));
  EXPECT_FALSE(table.Remove(300));
  EXPECT_EQ(table.AddWatcher(99, User(999), 0), 0u);
  EXPECT_TRUE(table.Remove(101));
  EXPECT_EQ(table.ChairOf(101), -1);
  EXPECT_EQ(table.SeatPlayer(4, User(105), 0), 0u) << "the chair is free again";
}

TEST(ServerTable, ARoundNeedsFourPlayers) {
  // A deal of the clock's own: some deals end the round at once with a thrown hand.
  const CManualClock clock;
  // The rules keep a pointer to this local clock, so it must be set back to nullptr before the
  // test returns.
  SetRulesClock(&clock);
  CServerTable table(7, 3);
  for (int chair = 0; chair < 3; ++chair) table.SeatPlayer(chair + 1, User(101 + chair), chair);
  EXPECT_NE(table.StartRound(), 1);
  EXPECT_FALSE(table.IsPlaying());
  table.SeatPlayer(4, User(104), 3);
  EXPECT_EQ(table.StartRound(), 1);
  EXPECT_TRUE(table.IsPlaying());
  EXPECT_EQ(table.Describe(), "seats=101,102,103,104 watchers=- playing=1");
  SetRulesClock(nullptr);
}

}  // namespace
