// The play session's client as the chaos runs use it: a client that gives its table up and
// relaunches itself is followed from the new process's start, before that one has told the hall
// its window, and nothing of it outlives the run.
#include "tests/support/play_session.h"
#include "tests/support/unix_process.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PlayClientTest, ARelaunchedClientIsFoundBeforeItTellsTheHallAndEndsWithTheRun) {
  // The server keeps a connection that never greets: the relaunched client's greeting stays
  // unread while the server stalls, and the client waits for its version check meanwhile.
  TableScenario scenario;
  scenario.bots = "0,1,3";
  scenario.turnSeconds = 2;
  scenario.bidSeconds = 1;
  scenario.questionSeconds = 1;
  scenario.seed = 42;
  scenario.lifetimeSeconds = 300;
  scenario.extra = {"--greeting-timeout", "120000"};
  CStandInServer server;
  std::string error;
  ASSERT_TRUE(server.Start(ServerArgs(scenario), &error)) << error;
  ClientSeat seat;
  seat.lifetimeSeconds = 300;
  CPlayClient client;
  ASSERT_TRUE(client.Start(server.Port(), seat, &error)) << error;
  CServerTimeline log(server);
  ASSERT_TRUE(log.WaitFor("game table=0 start round=1", {}, 30000));
  const DWORD first = client.Pid();
  HANDLE firstProcess = OpenProcess(SYNCHRONIZE, FALSE, first);
  ASSERT_NE(firstProcess, nullptr);

  // The server stops reading before the client's first request of the round: its next play or
  // pass goes unanswered, and so does the table request after it; the client gives its table up
  // and starts again with the same hand-over.
  ASSERT_EQ(server.Command("pause-read").rfind("ok", 0), 0u);
  const bool gaveUp = WaitForSingleObject(firstProcess, 120000) == WAIT_OBJECT_0;
  CloseHandle(firstProcess);
  ASSERT_TRUE(gaveUp) << "the client gave its table up";
  ASSERT_TRUE(client.Running()) << "the relaunched client is found";
  EXPECT_EQ(client.ClientsSeen(), 2);
  const DWORD relaunched = client.Pid();
  EXPECT_NE(relaunched, first);
  EXPECT_EQ(client.Hall().LogLinesWith("recv msg=0x9105").size(), 1u) << "only the first client told the hall";
  HANDLE relaunchedProcess = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, relaunched);
  ASSERT_NE(relaunchedProcess, nullptr);
  ASSERT_EQ(WaitForSingleObject(relaunchedProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "it still waits";

  client.Stop();
  EXPECT_EQ(WaitForSingleObject(relaunchedProcess, 0), WAIT_OBJECT_0) << "the run's end ended it";
  DWORD code = 0;
  GetExitCodeProcess(relaunchedProcess, &code);
  CloseHandle(relaunchedProcess);
  EXPECT_EQ(code, 9u) << "ended by the run, not by itself";
  EXPECT_TRUE(WaitUntilNoneRuns(ProgramPathTail(client.ProgramFolder(), "trud.exe"), 5000))
      << "no client of the run is left";
  server.Command("resume-read");
}

}  // namespace
