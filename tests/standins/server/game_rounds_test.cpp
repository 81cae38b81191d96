#include "tests/support/bot_client.h"
#include "tests/support/stand_in_server.h"

#include "standins/server/round_table.h"
#include "standins/server/server_script.h"
#include "netlib/core/sys_routines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
// Table 3, chair 1 is user 5031, and a watcher at table 0, chair 0 is 5100. A player at table 10,
// chair 0 would be 5100 as well, so watchers and more than ten tables do not go together in one
// test.
constexpr int kUserBase = 5000;  // user id of table t, chair c: kUserBase + 10 t + c (+ 100 a watcher)

// GoogleTest builds a new fixture for each test, so no server or client is shared between tests.
// Members are destroyed in reverse order of declaration: the bots go first, then the server, then
// the settings the bots were built from.
class GameRounds : public ::testing::Test {
 protected:
  // A fatal failure here keeps GoogleTest from running the test body, so tests can rely on loaded
  // settings.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(LoadSystemSettings(CStandInServer::SettingsPath(), settings, &error)) << error;
  }
  // ASSERT_TRUE returns from the function it stands in, which has to return void; the reason for a
  // failed start therefore goes into the failure message and not to the caller.
  void StartServer(std::vector<std::string> args) {
    std::string error;
    ASSERT_TRUE(server.Start(args, &error)) << error;
  }
  // Overwrites the user id, table and chair in the options, so callers set only how the bot
  // behaves. The reply to Enter is not looked at here; a test that depends on being seated runs
  // the bots until enterReply is no longer 0.
  CBotClient& AddBot(int table, int chair, CBotClient::Options options = {}) {
    options.userId = kUserBase + 10 * table + chair + (options.watcher ? 100 : 0);
    options.tableNo = table;
    options.chair = chair;
    // Each bot has its own heap object, so the reference returned stays valid when a later AddBot
    // makes the vector grow. The watcher test keeps one across such a call.
    bots.push_back(std::make_unique<CBotClient>(settings, options));
    CBotClient& bot = *bots.back();
    EXPECT_TRUE(bot.Connect(server.Port()));
    bot.Enter();
    return bot;
  }
  // Built anew for each run, so bots added since the last one are included. The pointers are
  // borrowed; bots keeps ownership.
  std::vector<CBotClient*> All() {
    std::vector<CBotClient*> all;
    for (auto& bot : bots) all.push_back(bot.get());
    return all;
  }
  // Every bot's results reached n.
  bool Run(int results, int timeoutMs) {
    // False when the time limit passes before the condition holds.
    return RunBots(All(), [&] {
      // Watchers and closed clients cannot hold the run up: once chair 2 has been closed in the
      // takeover test, a result at each of the other three is enough. With no connected player at
      // all the condition is true at once, so tests with only a watcher wait on its own counters
      // instead.
      for (auto& bot : bots)
        if (bot->Connected() && !bot->GetOptions().watcher && bot->results < results) return false;
      return true;
    }, timeoutMs);
  }
  // A scenario file in the test's folder.
  std::string WriteScenario(const std::string& text) {
    // Named after the running test, so tests do not overwrite each other's files. A second call
    // within one test replaces the first file.
    const std::string path = ::testing::TempDir() + "scenario-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
    return path;
  }
  // Asks the server for its totals: first the rounds settled, then the checks that failed.
  std::pair<int, int> Rounds() {
    std::vector<std::string> words = SplitWords(server.Command("rounds"));
    // "ok 1 0" becomes (1, 0). Another answer gives (-1, -1), which equals no expected pair, so
    // the test fails on a comparison and not on a missing word.
    if (words.size() != 3 || words[0] != "ok") return {-1, -1};
    return {std::stoi(words[1]), std::stoi(words[2])};
  }
  // Looks at both directions: requests of ours the server refused, and notices of the server's a
  // client found wrong. A test that sends bad requests on purpose cannot use it.
  void ExpectNoDisagreement() {
    for (auto& bot : bots) {
      EXPECT_EQ(bot->refusals, 0) << "chair " << bot->GetOptions().chair;
      EXPECT_EQ(bot->badNotices, 0) << bot->lastBadNotice;
    }
  }

  SystemSettings settings;
  CStandInServer server;
  std::vector<std::unique_ptr<CBotClient>> bots;
};


TEST_F(GameRounds, OneTableOfFourClientsPlaysARound) {
  StartServer({"--rounds", "1", "--seed", "1"});
  for (int c = 0; c < kTableChairs; ++c) AddBot(0, c);
  ASSERT_TRUE(Run(1, 20000)) << "the round did not end";
  EXPECT_EQ(Rounds(), std::make_pair(1, 0));
  ExpectNoDisagreement();
  for (auto& bot : bots) {
    // 200500 is the answer to an EnterGame that got its seat; a taken chair is answered with 1001.
    EXPECT_EQ(bot->enterReply, 200500u);
    EXPECT_EQ(bot->starts, 1);
    EXPECT_EQ(bot->noticeCounts[NTF_DealOk], 1);
    EXPECT_EQ(bot->noticeCounts[NTF_AuctionFinished], 1);
    EXPECT_GT(bot->noticeCounts[NTF_SeatScores], 0);
    EXPECT_EQ(bot->lastResult.round, 1);
  }
}
TEST_F(GameRounds, AnAutoStartRoomWithTheShowQuestionPlaysRoundAfterRound) {
  StartServer({"--rounds", "2", "--seed", "3", "--auto-start", "1", "--show-question", "1"});
  CBotClient::Options options;
  // The clients have their own count of rounds, separate from the server's --rounds, so the two
  // are set to the same number.
  options.rounds = 2;
  for (int c = 0; c < kTableChairs; ++c) AddBot(0, c, options);
  ASSERT_TRUE(Run(2, 20000));
  ExpectNoDisagreement();
  EXPECT_EQ(Rounds(), std::make_pair(2, 0));
  EXPECT_EQ(server.LogLinesStarting("game table=0 question").size(), 2u) << "the banker is asked each round";
  for (auto& bot : bots) {
    EXPECT_EQ(bot->noticeCounts[NTF_JiaoPai], 4) << "the bidding and the question, twice";
    EXPECT_EQ(bot->lastResult.flags, 1) << "the next round starts by itself";
  }
}

TEST_F(GameRounds, SixteenTablesOfFourClientsPlayAThousandRounds) {
  // 16 x 63 = 1,008 rounds; the server checks cards, points and scores after every one.
  constexpr int kRounds = 63;
  StartServer({"--rounds", std::to_string(kRounds), "--seed", "20"});
  CBotClient::Options options;
  options.rounds = kRounds;
  for (int t = 0; t < 16; ++t)
    for (int c = 0; c < kTableChairs; ++c) AddBot(t, c, options);
  ASSERT_TRUE(Run(kRounds, 120000)) << "the rounds did not end";
  EXPECT_EQ(Rounds(), std::make_pair(16 * kRounds, 0)) << "rounds settled, checks failed";
  ExpectNoDisagreement();
  int throws = 0;
  for (auto& bot : bots) {
    EXPECT_EQ(bot->starts, kRounds);
    throws += bot->throwsSeen;
  }
  // A client's throwsSeen leaves out its own plays, so one play adds at most three to the sum over
  // a table. The bound is 1,008 x 3 x 10 = 30,240, which takes more than ten plays a round on
  // average.
  EXPECT_GT(throws, 16 * kRounds * 3 * 10) << "rounds of real plays";
}
TEST_F(GameRounds, AStalledClientIsPlayedOnBehalfByTheNextChairsClient) {
  // Short clocks; the server itself would act only after a long grace, so the plays made for
  // chair 2 come from chair 1's client (the chair that plays after it).
  StartServer({"--rounds", "1", "--seed", "1", "--turn-seconds", "1", "--grace-seconds", "60"});
  CBotClient::Options stalling;
  // Two stalled turns must give exactly two plays on behalf, counted below both at the sending
  // client and in the server's log.
  stalling.stallTurns = 2;
  CBotClient::Options covering;
  covering.coverAfterMs = 100;
  // Seated in chair order, since the checks below use the chair number as an index into bots.
  AddBot(0, 0);
  AddBot(0, 1, covering);
  AddBot(0, 2, stalling);
  AddBot(0, 3);
  ASSERT_TRUE(Run(1, 30000));
  ExpectNoDisagreement();
  EXPECT_EQ(bots[1]->onBehalfSent, 2);
  for (int c : {0, 2, 3}) EXPECT_EQ(bots[static_cast<size_t>(c)]->onBehalfSent, 0) << c;
  auto onBehalf = server.LogLinesStarting("game table=0 on-behalf");
  ASSERT_EQ(onBehalf.size(), 2u);
  EXPECT_EQ(LogField(onBehalf[0], "chair"), "2");
  // With a 1 second turn and 60 seconds of grace the server would step in after about 61 seconds,
  // well past the 30 seconds Run allows.
  EXPECT_TRUE(server.LogLinesStarting("game table=0 timeout").empty()) << "the server did not need to act";
  EXPECT_EQ(Rounds(), std::make_pair(1, 0));
}

TEST_F(GameRounds, OutOfTurnForgedAndEarlyOnBehalfRequestsAreRefused) {
  // A seeded deal whose banker is one of the server's slow bots, so that play begins with
  // another chair's turn.
  StartServer({"--rounds", "1", "--bots", "0,1,2", "--bot-delay-ms", "300", "--grace-seconds", "60", "--seed", "5"});
  CBotClient::Options passive;
  passive.manual = true;  // we make its requests by hand
  CBotClient& me = AddBot(0, 3, passive);
  ASSERT_TRUE(RunBots(All(), [&] { return me.noticeCounts[NTF_DealOk] > 0; }, 20000));
  // The first request below must be out of turn. If dealing from a seed ever changes, this stops
  // the test here with a clear message.
  ASSERT_NE(me.Turn(), 3) << "the seed's banker is the client: choose another seed";
  RequestIdentity who = me.Identity();
  // A play is built from a full array of kHandSlots entries. Only the first is filled, the rest
  // stay -1, and the count passed along is 1.
  const std::vector<int> one(kHandSlots, -1);
  std::vector<int> card = one;
  card[0] = 0;
  // The reasons are later read by position, so the order of sending gives reasons[0] to reasons[4]
  // their meaning. The bid of another user is not among them: it is logged on a "forged code="
  // line of its own.
  me.SendRaw(REQ_PASS_CARDS, BuildPassCardsBody(who), true);  // out of turn
  RequestIdentity other = who;
  other.chair = 1;
  me.SendRaw(REQ_THROW_CARDS, BuildThrowCardsBody(other, card.data(), 1, -1), true);  // forged chair
  other = who;
  other.userId = 4242;
  me.SendRaw(REQ_AUCTION_BANKER, BuildAuctionBankerBody(other, 0, 3), true);  // forged user
  // On behalf of a chair that is not the one before ours, and of it before its clock ran out.
  me.SendRaw(REQ_PASS_CARDS, BuildPassCardsForBody(who, 2, 0), false);
  // Play goes from chair 2 to chair 1, so downwards and from 0 round to 3. The chair before 3 is
  // therefore 0, and 2 is the one after it: acting for 2 is forged, acting for 0 is merely too
  // early.
  me.SendRaw(REQ_PASS_CARDS, BuildPassCardsForBody(who, 0, 0), false);
  std::vector<BYTE> shortPlay = BuildThrowCardsBody(who, card.data(), 1, -1);
  // The header and the card count stay as they were while the last two bytes go, so the body no
  // longer holds what it announces.
  shortPlay.resize(shortPlay.size() - 2);
  me.SendRaw(REQ_THROW_CARDS, shortPlay, true);
  // Waits for all five lines, which also makes the indexing of reasons below valid.
  ASSERT_TRUE(server.WaitForLog("game table=0 refused", 5, 5000));
  const auto refused = server.LogLinesStarting("game table=0 refused");
  std::vector<std::string> reasons;
  for (const auto& line : refused) reasons.push_back(LogField(line, "reason"));
  EXPECT_EQ(reasons[0], "not-your-turn");
  EXPECT_EQ(reasons[1], "forged");
  EXPECT_EQ(reasons[2], "forged") << "on behalf of a chair not before ours";
  // The server's bots keep playing while the requests arrive, so chair 0 may or may not have the
  // turn by then; both answers are right.
  EXPECT_TRUE(reasons[3] == "clock-running" || reasons[3] == "not-your-turn") << reasons[3];
  EXPECT_EQ(reasons[4], "forged") << "a body shorter than its cards";
  EXPECT_EQ(server.LogLinesStarting("game table=0 forged code=221070").size(), 1u) << "a bid of another user";
  // The server may log a refusal before the client has read the reply, so the bots are run on
  // until a reply to a throw is in.
  ASSERT_TRUE(RunBots(All(), [&] { return me.LastReplyCode(REQ_THROW_CARDS) != 0; }, 3000));
  EXPECT_EQ(me.LastReplyCode(REQ_PASS_CARDS), kReplyRefused);
  EXPECT_EQ(me.LastReplyCode(REQ_THROW_CARDS), kReplyRefused);
  EXPECT_EQ(me.LastReplyCode(REQ_AUCTION_BANKER), kReplyRefused);
}

TEST_F(GameRounds, TheClientBankerSwitchMakesTheClientWinTheAuctionAndLead) {
  StartServer({"--rounds", "2", "--bots", "0,2,3", "--scenario", WriteScenario("seed 5\nfault client-banker\n")});
  CBotClient::Options options;
  options.rounds = 2;
  AddBot(0, 1, options);
  // Without the switch, seed 5 makes chairs 2 and 0 the bankers.
  ASSERT_TRUE(Run(2, 30000));
  ExpectNoDisagreement();
  const auto results = server.LogLinesStarting("game table=0 result");
  // Without this the loop below would pass on an empty list.
  ASSERT_EQ(results.size(), 2u);
  for (const auto& line : results) EXPECT_EQ(LogField(line, "banker"), "1") << line;
}

TEST_F(GameRounds, ALeadIsCorrectedAndTheCorrectedPlayResent) {
  StartServer({"--rounds", "1", "--scenario", WriteScenario("seed 1\nfault correct 2\n")});
  for (int c = 0; c < kTableChairs; ++c) AddBot(0, c);
  ASSERT_TRUE(Run(1, 20000));
  ExpectNoDisagreement();
  int corrections = 0;
  for (auto& bot : bots) corrections += bot->corrections;
  // At least one correction has to happen, or the comparison with the log would hold with zero on
  // both sides.
  EXPECT_GT(corrections, 0);
  EXPECT_EQ(server.LogLinesStarting("game table=0 corrected").size(), static_cast<size_t>(corrections));
  EXPECT_EQ(Rounds(), std::make_pair(1, 0));
}

TEST_F(GameRounds, AClientThatDropsIsReplacedByTheServersBot) {
  StartServer({"--rounds", "1", "--seed", "1"});
  for (int c = 0; c < kTableChairs; ++c) AddBot(0, c);
  // Six plays seen means the round is well under way, so the client drops during play and not
  // during the deal or the bidding.
  ASSERT_TRUE(RunBots(All(), [&] { return bots[0]->throwsSeen >= 6; }, 20000));
  bots[2]->Close();
  ASSERT_TRUE(Run(1, 20000)) << "the others' round went on";
  EXPECT_EQ(server.LogLinesStarting("game table=0 takeover chair=2").size(), 1u);
  EXPECT_EQ(Rounds(), std::make_pair(1, 0));
  // Chair 2 is left out, as its client was closed in the middle of the round and gets no result.
  for (int c : {0, 1, 3}) {
    EXPECT_EQ(bots[static_cast<size_t>(c)]->refusals, 0);
    EXPECT_EQ(bots[static_cast<size_t>(c)]->results, 1);
  }
}

TEST_F(GameRounds, AWatcherFollowsTheTableAndSeesTheHandWhenAllowed) {
  StartServer({"--rounds", "1", "--seed", "1"});
  CBotClient::Options watching;
  watching.watcher = true;
  watching.askToSee = true;
  for (int c = 0; c < 3; ++c) AddBot(0, c);
  // The watched chair must have its player before the watcher sits down behind it.
  ASSERT_TRUE(RunBots(All(), [&] { return bots[0]->enterReply != 0; }, 5000));
  CBotClient& watcher = AddBot(0, 0, watching);  // before the fourth player: it sees the round start
  ASSERT_TRUE(RunBots(All(), [&] { return watcher.enterReply != 0; }, 5000));
  // The watcher already took index 3, so the player of chair 3 is bots[4] in the checks below.
  AddBot(0, 3);
  ASSERT_TRUE(Run(1, 20000));
  // Run passes over watchers, so the watcher's result is waited for separately.
  ASSERT_TRUE(RunBots(All(), [&] { return watcher.results == 1; }, 5000));
  EXPECT_EQ(watcher.enterReply, 200500u);
  EXPECT_TRUE(watcher.enteredWithTable) << "a watcher gets the table record";
  EXPECT_FALSE(bots[4]->enteredWithTable) << "a new player does not";
  EXPECT_EQ(watcher.starts, 1);
  EXPECT_EQ(watcher.CardsHeld(), 0) << "a watcher's start record holds no cards";
  EXPECT_EQ(bots[0]->seeCardsAsks, 1) << "the watched player is asked";
  EXPECT_EQ(watcher.noticeCounts[NTF_SeeCardsAllow], 1);
  EXPECT_EQ(watcher.shownHands, 1);
  EXPECT_EQ(bots[2]->noticeCounts[NTF_SeeCardsAllow], 1) << "the table sees the answer";
  EXPECT_GT(watcher.noticeCounts[NTF_ThrowCards], bots[0]->throwsSeen) << "every play, chair 0's too";
  EXPECT_EQ(watcher.badNotices, 0);
}

TEST_F(GameRounds, ATableOfBotsAloneWaitsTheRoundPauseBeforeDealingAgain) {
  // Four server bots that never wait would deal round after round at once; a watcher could not
  // follow them.
  StartServer({"--rounds", "2", "--bots", "0,1,2,3", "--round-pause-ms", "60000", "--seed", "1"});
  CBotClient::Options watching;
  watching.watcher = true;
  CBotClient& watcher = AddBot(0, 0, watching);
  ASSERT_TRUE(RunBots(All(), [&] { return watcher.results == 1; }, 20000)) << "the first round is not paused";
  // The condition is never true, so this just keeps the watcher reading for a full second; the
  // result says nothing and is dropped.
  RunBots(All(), [] { return false; }, 1000);
  EXPECT_EQ(watcher.starts, 1) << "the second round started within the pause";
  EXPECT_EQ(Rounds().first, 1);
}

// With hold-rounds a table deals its next round only once "next-round" lets it, however long
// the result has been shown.
TEST_F(GameRounds, AHeldTableDealsTheNextRoundOnlyWhenLetGo) {
  StartServer({"--rounds", "2", "--bots", "0,1,2,3", "--hold-rounds", "1", "--seed", "1"});
  CBotClient::Options watching;
  watching.watcher = true;
  CBotClient& watcher = AddBot(0, 0, watching);
  ASSERT_TRUE(RunBots(All(), [&] { return watcher.results == 1; }, 20000)) << "the first round is not held";
  // Gives a table that ignored the hold a second in which to deal, so that the check below could
  // notice it.
  RunBots(All(), [] { return false; }, 1000);
  EXPECT_EQ(watcher.starts, 1) << "the second round was dealt while held";
  EXPECT_TRUE(server.WaitForLog("game table=0 held round=2", 1, 3000));
  EXPECT_EQ(server.Command("next-round"), "ok 1");
  EXPECT_TRUE(RunBots(All(), [&] { return watcher.starts == 2; }, 5000)) << "let go, it deals";
}

// Given the hall's records file, the tables seat every user with the standing the hall lists,
// name the levels after a round with the room's titles, and write each standing after every
// round for the hall to answer with; the next round goes on from those figures.
TEST_F(GameRounds, TheTablesTakeTheHallsStandingsAndWriteThemBackAfterEachRound) {
  // User 90000 + c is the server's bot at chair c, and 5100 is the id AddBot gives this test's
  // watcher. The rows include a negative score, the last of the twenty titles (level 19) and, at
  // chair 3, a seat without wins, losses and draws, which must count from 0.
  const std::string records = WriteScenario(
      "room key=1 titles=L0|L1|L2|L3|L4|L5|L6|L7|L8|L9|L10|L11|L12|L13|L14|L15|L16|L17|L18|L19|\n"
      "table no=0\n"
      "seat user=90000 chair=0 name=bot0 score=-30 silver=5000 level=0 wins=1 losses=4 draws=0\n"
      "seat user=90001 chair=1 name=bot1 score=145 silver=7750 level=4 wins=20 losses=5 draws=1\n"
      "seat user=90002 chair=2 name=bot2 score=90000 silver=10500 level=19 wins=900 losses=2 draws=3\n"
      "seat user=90003 chair=3 name=bot3 score=5 silver=0 level=0\n"
      "watcher user=5100 chair=0 name=w score=1 silver=2\n");
  const std::string standings = ::testing::TempDir() + "standings-" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
  // A file left by an earlier run would otherwise satisfy the check that the standings were
  // written.
  std::remove(standings.c_str());
  // Held after each round: round 1's result is looked at before round 2 is dealt.
  StartServer({"--rounds", "2", "--bots", "0,1,2,3", "--seed", "1", "--hold-rounds", "1", "--records", records,
               "--standings", standings});
  CBotClient::Options watching;
  watching.watcher = true;
  CBotClient& watcher = AddBot(0, 0, watching);
  ASSERT_TRUE(RunBots(All(), [&] { return watcher.results == 1; }, 20000));
  // A copy, because the watcher's lastResult is overwritten by round 2 and the two are compared at
  // the end.
  const TableResult first = watcher.lastResult;
  const int scores[] = {-30, 145, 90000, 5}, silver[] = {5000, 7750, 10500, 0};
  const int wins[] = {1, 20, 900, 0}, losses[] = {4, 5, 2, 0}, draws[] = {0, 1, 3, 0};
  // The words of each standing line by user id; if a user has several lines, the last one counts.
  std::map<int, std::vector<std::string>> written;
  {
    std::FILE* f = std::fopen(standings.c_str(), "r");
    ASSERT_NE(f, nullptr) << "the standings are written after the round";
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
      const std::vector<std::string> words = SplitWords(line);
      // The + 5 skips "user=", so "user=90002" is filed under 90002.
      if (words.size() > 1 && words[0] == "standing") written[std::atoi(words[1].c_str() + 5)] = words;
    }
    std::fclose(f);
  }
  // The "=" is part of what is matched, so a key never matches a longer one that begins with it. A
  // missing field gives "?", which equals no expected value.
  const auto field = [](const std::vector<std::string>& words, const std::string& key) {
    for (const std::string& w : words)
      if (w.rfind(key + "=", 0) == 0) return w.substr(key.size() + 1);
    return std::string("?");
  };
  for (int c = 0; c < kTableChairs; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(first.scoreBefore[c], scores[c]) << "seated with the hall's score";
    EXPECT_EQ(first.depositBefore[c], silver[c]) << "and its silver";
    const std::string title = "L" + std::to_string(first.levelAfter[c]);
    EXPECT_EQ(std::string(first.levelTitles[c]), title) << "every level has its title";
    // Indexing a map adds an empty entry for a user who was not written, which is why emptiness is
    // checked next.
    const std::vector<std::string>& w = written[90000 + c];
    ASSERT_FALSE(w.empty()) << "a standing line for the chair";
    const int change = first.scoreChange[c];
    EXPECT_EQ(field(w, "score"), std::to_string(scores[c] + change));
    EXPECT_EQ(field(w, "silver"), std::to_string(silver[c] + first.depositChange[c]));
    EXPECT_EQ(field(w, "level"), std::to_string(first.levelAfter[c]));
    EXPECT_EQ(field(w, "title"), title);
    // Exactly one of the three counts goes up. If chair 1 gains 12 points, its score is 145 + 12 =
    // 157 and its wins 21, while losses stay 5 and draws 1.
    EXPECT_EQ(field(w, "wins"), std::to_string(wins[c] + (change > 0)));
    EXPECT_EQ(field(w, "losses"), std::to_string(losses[c] + (change < 0)));
    EXPECT_EQ(field(w, "draws"), std::to_string(draws[c] + (change == 0)));
  }
  EXPECT_EQ(written.count(5100), 0u) << "a watcher's standing does not change";
  EXPECT_EQ(server.Command("next-round"), "ok 1");
  ASSERT_TRUE(RunBots(All(), [&] { return watcher.results == 2; }, 20000));
  for (int c = 0; c < kTableChairs; ++c)
    EXPECT_EQ(watcher.lastResult.scoreBefore[c], first.scoreBefore[c] + first.scoreChange[c]) << c;
}

TEST_F(GameRounds, ExitRequestsAndAnswersArePassedOn) {
  StartServer({"--rounds", "1", "--seed", "1"});
  for (int c = 0; c < kTableChairs; ++c) AddBot(0, c);
  ASSERT_TRUE(RunBots(All(), [&] { return bots[0]->starts == 1; }, 5000));
  bots[0]->SendRaw(REQ_ASK_EXIT, BuildAskExitBody(bots[0]->Identity(), "let me go"), false);
  // Each of the three other chairs answers, and each answer reaches the asker as a notice of its
  // own.
  ASSERT_TRUE(RunBots(All(), [&] { return bots[0]->noticeCounts[NTF_AnswerExit] == 3; }, 5000));
  for (int c = 1; c < 4; ++c) EXPECT_EQ(bots[static_cast<size_t>(c)]->exitAsks, 1);
  EXPECT_EQ(bots[0]->exitAsks, 0) << "never to the asker";
}

TEST_F(GameRounds, RequestBodiesAsTheServerLogsThem) {
  StartServer({"--rounds", "1", "--seed", "1"});
  // Alone at table 3, so no round starts and its own requests are all the server has to log.
  CBotClient& bot = AddBot(3, 1);
  ASSERT_TRUE(RunBots(All(), [&] { return bot.enterReply != 0; }, 5000));
  const RequestIdentity who = bot.Identity();
  bot.SendRaw(REQ_ASK_EXIT, BuildAskExitBody(who, "bye"), false);
  // 5032 is the id a client at table 3, chair 2 would have. That chair is empty, which does not
  // matter: only the logged bytes are compared, not whether the request is granted.
  bot.SendRaw(REQ_PASS_CARDS, BuildPassCardsForBody(who, 2, 5032), false);
  bot.SendRaw(REQ_SEE_CARDS_ALLOW, BuildSeeCardsAllowBody(who, 77, 1), false);
  ASSERT_TRUE(server.WaitForLog("msg ", 5, 5000));  // EnterGame, ready and the three
  const auto messages = server.LogLinesStarting("msg ");
  // Writes the expected body as hex text, so that comparing it with a line's data field compares
  // every byte.
  auto hex = [](const std::vector<BYTE>& body) {
    std::string text;
    AppendHex(body.data(), static_cast<int>(body.size()), text);
    return text;
  };
  // Index 0 is EnterGame, which the bot sent by itself; its ready request is index 1, and the
  // three sent by hand follow in order.
  EXPECT_EQ(LogField(messages[1], "code"), "201160");
  EXPECT_EQ(LogField(messages[1], "data"), hex(BuildHeaderBody(who, kHeaderBodyBytes)));
  EXPECT_EQ(LogField(messages[2], "data"), hex(BuildAskExitBody(who, "bye")));
  EXPECT_EQ(LogField(messages[3], "len"), "96");
  EXPECT_EQ(LogField(messages[3], "data"), hex(BuildPassCardsForBody(who, 2, 5032)));
  EXPECT_EQ(LogField(messages[4], "data"), hex(BuildSeeCardsAllowBody(who, 77, 1)));
}
}  // namespace
