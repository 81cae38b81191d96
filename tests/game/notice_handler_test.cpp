// The game's half of the notification handler against fakes of the table view and the panes:
// every game code once with a good body, a short one and a malformed one beside it, then the
// rules that decide what a good body does.
#include "game/panes/game_notice_handler.h"
#include "base/little_endian.h"
#include "game/model/table_state.h"
#include "tests/support/body_bytes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Every call of every target, as one line each.
struct CallLog {
  // Calls stay in the order they were made. Many tests compare the whole vector, so an extra call,
  // an absent one or two swapped ones all fail.
  std::vector<std::string> calls;
  void Add(const std::string& call) { calls.push_back(call); }
  // True when some line begins with the prefix: rfind with start position 0 can match only at the
  // front. "table.place 1" therefore finds "table.place 1 from 19 sorted first 105", but it would
  // also find a chair 12, so end the prefix where the number ends if that matters.
  bool Has(const std::string& prefix) const {
    for (const std::string& c : calls)
      if (c.rfind(prefix, 0) == 0) return true;
    return false;
  }
};

// Turns each call into a line beginning with "table.", the prefix that
// WithoutATableViewNothingChanges searches for. A new override has to keep that prefix or the test
// will not notice it. Most lines carry only one or two fields of the notice, so the other fields
// are not checked through the log.
class FakeTable : public GameNoticeTable {
 public:
  explicit FakeTable(CallLog& log) : m_log(log) {}
  void OnSeatReady(int chair) override { m_log.Add("table.ready " + std::to_string(chair)); }
  void OnRoundStart() override { m_log.Add("table.start"); }
  void OnRoundOver(const TableResult& r) override { m_log.Add("table.over " + std::to_string(r.round)); }
  void OnSeatScores(const SeatScoresNotice& s) override { m_log.Add("table.scores " + std::to_string(s.points[3])); }
  void ShowWaitBanner() override { m_log.Add("table.banner"); }
  void OnSeeCardsWithdrawn() override { m_log.Add("table.withdrawn"); }
  void RecordBid(const BankerAuctionNotice& b) override { m_log.Add("table.bid " + std::to_string(b.chair)); }
  void OnAuctionFinished() override { m_log.Add("table.auction over"); }
  void OnCardsThrown(const ThrowCardsNotice& p) override { m_log.Add("table.play " + std::to_string(p.count)); }
  void OnShowSeatCards(const ThrowCardsNotice& s) override { m_log.Add("table.shown " + std::to_string(s.count)); }
  void OnShowHand(const ShowHandNotice& h) override { m_log.Add("table.hand " + std::to_string(h.count)); }
  void OnPass(const PassCardsNotice& p) override { m_log.Add("table.pass " + std::to_string(p.chair)); }
  void ResetStatusPhase() override { m_log.Add("table.phase 0"); }
  void StartStatusPoll(UINT ms) override { m_log.Add("table.poll " + std::to_string(ms)); }
  void StopStatusPoll() override { m_log.Add("table.poll off"); }
  void KillStatusCountdown() override { m_log.Add("table.countdown off"); }
  void StartMingPaiCountdown() override { m_log.Add("table.mingpai countdown"); }
  // The four team numbers are written side by side in chair order, so "table.teams 1010" means
  // chairs 0 and 2 are in team 1 and chairs 1 and 3 in team 0.
  void SetTeams(const BYTE t[kTableChairs]) override {
    m_log.Add("table.teams " + std::to_string(t[0]) + std::to_string(t[1]) + std::to_string(t[2]) + std::to_string(t[3]));
  }
  void SetWaitPicture(bool shown) override { m_log.Add(std::string("table.wait ") + (shown ? "on" : "off")); }
  void StartStatusClock(int chair, int seconds) override {
    m_log.Add("table.clock " + std::to_string(chair) + " " + std::to_string(seconds));
  }
  // Of the cards only the first is logged, together with the first slot and the sort flag. A wrong
  // card further along the hand does not show here.
  void PlaceShownCards(int chair, const int cards[kHandSlots], int firstSlot, bool sort) override {
    m_log.Add("table.place " + std::to_string(chair) + " from " + std::to_string(firstSlot) + (sort ? " sorted" : "") +
              " first " + std::to_string(cards[0]));
  }
  void RepaintPanel() override { m_log.Add("table.panel"); }
  void RepaintPlates() override { m_log.Add("table.plates"); }
  void PaintPlatesNow() override { m_log.Add("table.plates now"); }

 private:
  CallLog& m_log;
};

class FakeChat : public GameNoticeChat {
 public:
  explicit FakeChat(CallLog& log) : m_log(log) {}
  void AppendLine(const std::string& line) override { m_log.Add("chat " + line); }

 private:
  CallLog& m_log;
};

class FakeBoard : public GameNoticeScoreBoard {
 public:
  explicit FakeBoard(CallLog& log) : m_log(log) {}
  void AddRoundScore(const TableResult& r) override { m_log.Add("board.round " + std::to_string(r.round)); }
  void ReloadPage() override { m_log.Add("board.reload"); }
  void PostAdvertUrl(const char* address) override { m_log.Add(std::string("board.url ") + address); }
  void AddPlayer(const UserRecord& r) override { m_log.Add("board.add " + std::to_string(r.userId)); }
  void RemovePlayer(const UserRecord& r) override { m_log.Add("board.remove " + std::to_string(r.userId)); }
  void ResetPlayers() override { m_log.Add("board.reset"); }

 private:
  CallLog& m_log;
};

class FakePlayers : public GameNoticePlayers {
 public:
  explicit FakePlayers(CallLog& log) : m_log(log) {}
  void ApplyGameResult(const TableResult& r) override { m_log.Add("players.result " + std::to_string(r.round)); }
  void ShowSeeCardsRequest(int watcher) override { m_log.Add("players.see cards " + std::to_string(watcher)); }
  // The reason is read up to its NUL, so the handler must pass terminated text even though the
  // parameter is declared as a fixed-size array.
  void ShowExitRequest(int requester, const char reason[kExitReasonBytes]) override {
    m_log.Add("players.exit " + std::to_string(requester) + " " + std::string(reason));
  }

 private:
  CallLog& m_log;
};

// Holds a real CTableState rather than a fake one, so tests can set up the state before a notice
// and read back what the handler wrote. The remaining members are plain knobs with defaults: user
// 7 sits on chair 2 and is not watching.
class FakeApp : public GameNoticeApp {
 public:
  explicit FakeApp(CallLog& log) : m_log(log) {}
  CTableState& TableState() override { return state; }
  const GameSettings& Settings() const override { return settings; }
  bool UserWatches() const override { return watching; }
  int OwnUserId() const override { return ownId; }
  int OwnChair() const override { return ownChair; }
  // An id that is not in the map gives an empty name, not an error.
  std::string UserName(int id) const override {
    auto it = names.find(id);
    return it == names.end() ? std::string() : it->second;
  }
  // The added "[nick]" shows which of the two names the handler asked for: the ready line carries
  // it, while the see-cards and exit lines do not.
  std::string UserDisplayName(int id) const override { return UserName(id) + "[nick]"; }
  bool IsUnwelcomeUser(int id) const override { return id == unwelcome; }
  void AppendChat(const std::string& line) override { m_log.Add("app.chat " + line); }
  // Only stored, not logged. A test that wants to know whether an address was accepted has to look
  // at advert, because an empty call log does not prove it was refused.
  void SetAdvertUrl(const char* address) override { advert = address; }
  bool HasAdvertUrl() const override { return !advert.empty(); }
  void PlayTableSound(UINT id, UINT flags) override {
    m_log.Add("sound " + std::to_string(id) + "/" + std::to_string(flags));
  }
  void Pause(DWORD ms) override { m_log.Add("pause " + std::to_string(ms)); }

  CTableState state;
  GameSettings settings{};
  bool watching = false;
  int ownId = 7;
  int ownChair = 2;
  // Matches none of the user ids in these tests, so nobody is unwelcome until a test sets it.
  int unwelcome = -1;
  std::string advert;
  // User 8's name contains colour markup on purpose. The expected chat lines show its angle
  // brackets as full-width ones, which proves that a name cannot switch the colour of a line.
  std::map<int, std::string> names = {{7, "我自己"}, {8, "<c=255>捣乱"}, {9, "旁观者"}};

 private:
  CallLog& m_log;
};

// The handler under test with its target hooks pointed at the fakes. All fakes write into the one
// log, which is what makes the order of calls across different panes comparable. The log is
// declared before them because they keep a reference to it, so it is built first and destroyed
// last.
class TestHandler : public CGameNoticeHandler {
 public:
  TestHandler() : table(log), chat(log), board(log), players(log), app(log) {}

  CallLog log;
  FakeTable table;
  FakeChat chat;
  FakeBoard board;
  FakePlayers players;
  FakeApp app;
  // Clearing one of these makes the matching hook return null, which is how a test plays the case
  // of a pane that does not exist.
  bool hasTable = true, hasChat = true, hasBoard = true;

 protected:
  GameNoticeTable* NoticeTable() override { return hasTable ? &table : nullptr; }
  GameNoticeChat* NoticeChat() override { return hasChat ? &chat : nullptr; }
  GameNoticeScoreBoard* NoticeScoreBoard() override { return hasBoard ? &board : nullptr; }
  GameNoticePlayers* NoticePlayers() override { return &players; }
  GameNoticeApp& NoticeApp() override { return app; }
};

using Bytes = std::vector<unsigned char>;

// A length beyond the end gives the whole body, because the count is capped at the body's size.
Bytes Cut(const Bytes& body, size_t n) { return Bytes(body.begin(), body.begin() + static_cast<long>(std::min(n, body.size()))); }

// The record is zeroed before its fields are set, so the bytes sent are the same on each run. Both
// hands are then filled with -1, since a zeroed slot would otherwise be sent as code 0.
Bytes StartRecord(int round, int banker) {
  StartGameInfo start;
  std::memset(&start, 0, sizeof start);
  start.round = round;
  start.baseScore = 30;
  start.banker = banker;
  start.status = 0x40001;
  for (int& c : start.ownHand) c = -1;
  for (int& c : start.partnerHand) c = -1;
  return BodyBytes(sizeof start).Bytes(0, &start, sizeof start).Get();
}

// With badCard -1 the slot equals all the others and the record is a good one; any other value
// plants a single odd code in the first slot of chair 1's hand.
Bytes ResultRecord(int round, int badCard) {
  TableResult result;
  std::memset(&result, 0, sizeof result);
  result.round = round;
  for (auto& hand : result.cardsLeft)
    for (int& c : hand) c = -1;
  result.cardsLeft[1][0] = badCard;
  return BodyBytes(sizeof result).Bytes(0, &result, sizeof result).Get();
}

// Builds the 197-byte body: card words from offset 16, the chair byte at 184, the status word at
// 188 and one team byte per chair from 193. Unused card slots are sent as -1. With team0 left at
// 0, only chair 1 gets team 1, which the handler reports as "table.teams 0100".
Bytes ShownCards(int chair, DWORD status, std::vector<int> cards, BYTE team0 = 0) {
  BodyBytes b(197);
  for (int i = 0; i < kHandSlots; ++i) b.Word(16 + 4 * static_cast<size_t>(i), i < static_cast<int>(cards.size()) ? cards[static_cast<size_t>(i)] : -1);
  b.Word(188, static_cast<int>(status));
  Bytes bytes = b.Get();
  bytes[184] = static_cast<unsigned char>(chair);
  bytes[193] = team0;
  bytes[194] = 1;
  return bytes;
}

// Here the status word is at 184, the chair byte at 188 and the team bytes run from 189 to 192, a
// different layout from the shown cards. Setting 189 and 191 puts chairs 0 and 2 in team 1.
Bytes ShowQuestion(DWORD status, int chair) {
  Bytes bytes = BodyBytes(193).Word(184, static_cast<int>(status)).Get();
  bytes[188] = static_cast<unsigned char>(chair);
  bytes[189] = 1;
  bytes[191] = 1;
  return bytes;
}

// Builds an 84-byte head followed by four bytes per card, so three cards make 96 bytes. The count
// at offset 80 agrees with the cards that follow. Only the first code is the caller's; the next
// ones are 101, 102 and so on, which lets a test plant exactly one odd code.
Bytes Play(int chair, int next, int count, int firstCard) {
  BodyBytes b(84 + 4 * static_cast<size_t>(count));
  b.Word(4, chair).Word(8, next).Word(12, 0).Word(20, 10).Word(64, -1).Word(80, count);
  for (int i = 0; i < count; ++i) b.Word(84 + 4 * static_cast<size_t>(i), i == 0 ? firstCard : 100 + i);
  return b.Get();
}

struct NoticeCase {
  const char* name;
  DWORD code;
  Bytes good, shortBody, malformed;  // an empty malformed: the code has no such body
};

// The shared table for the test of all codes and for the one without a table view. A new game code
// needs a row here, and the row count checked in the first of them has to grow with it.
std::vector<NoticeCase> AllGameCodes() {
  const Bytes ready = BodyBytes(16).Word(0, 8).Word(12, 1).Get();
  const Bytes throwGood = Play(1, 2, 3, 105);
  const Bytes throwBad = Play(4, 2, 3, 105);  // no chair 4 (a code that is no card is left out, below)
  const Bytes shownGood = Play(1, 2, 2, 105);
  // Chair 1 shows one card: the count is at offset 8 and the card at 12. The malformed body in the
  // table claims two cards in the same 16 bytes, which have room for only one.
  const Bytes hand = BodyBytes(16).Word(4, 1).Word(8, 1).Word(12, 105).Get();
  // The chair is a word at offset 0 and the reward count a single byte at 4, so the body is five
  // bytes long. The bad one names chair 6.
  Bytes reward = BodyBytes(5).Word(0, 2).Get();
  reward[4] = 3;
  Bytes rewardBad = BodyBytes(5).Word(0, 6).Get();
  // Several short bodies are cut exactly where the deciding field would be lost. The exit answer
  // stops at 20 bytes, just before the answer byte at 20; the see-cards answer stops at 23, inside
  // the word at 20; the advert stops at 32, where its address would begin.
  return {
      {"ready", NTF_Ready, ready, Cut(ready, 15), BodyBytes(16).Word(12, 4).Get()},
      // A start or a result record is refused only when short (a bad field is left out, below).
      {"start", NTF_GameStart, StartRecord(3, 1), Cut(StartRecord(3, 1), 1000), {}},
      {"result", NTF_GameResult, ResultRecord(3, -1), Cut(ResultRecord(3, -1), 1407), {}},
      {"seat scores", NTF_SeatScores, BodyBytes(20).Word(16, 25).Get(), BodyBytes(19).Get(), {}},
      {"waiting", NTF_WaitForPlayers, {}, {}, {}},
      {"advert", NTF_AdvertUrl, BodyBytes(64).Text(32, "http://ad.example/p").Get(), BodyBytes(32).Get(), {}},
      {"see cards ask", NTF_SeeCardsAsk, BodyBytes(4).Word(0, 9).Get(), BodyBytes(3).Get(), {}},
      {"see cards answer", NTF_SeeCardsAllow, BodyBytes(40).Word(0, 8).Word(16, 9).Word(20, 1).Get(), BodyBytes(23).Get(), {}},
      {"bid", NTF_BankerAuction, BodyBytes(16).Word(4, 3).Word(12, 2).Get(), BodyBytes(15).Get(),
       BodyBytes(16).Word(4, 3).Word(12, 4).Get()},
      {"auction over", NTF_AuctionFinished, BodyBytes(12).Word(0, 2).Word(4, 3).Word(8, 105).Get(), BodyBytes(11).Get(),
       BodyBytes(12).Word(0, 4).Get()},
      {"play", NTF_ThrowCards, throwGood, Cut(throwGood, 90), throwBad},
      {"shown seat cards", NTF_ShowSeatCards, shownGood, Cut(shownGood, 83), Play(5, 0, 1, 105)},
      {"hand shown", NTF_ShowHand, hand, Cut(hand, 11), BodyBytes(16).Word(4, 1).Word(8, 2).Get()},
      {"pass", NTF_PassCards, BodyBytes(16).Word(4, 1).Word(8, 2).Get(), BodyBytes(15).Get(),
       BodyBytes(16).Word(4, 1).Word(8, 4).Get()},
      {"exit request", NTF_AskExit, BodyBytes(80).Word(0, 8).Text(16, "家里有事").Get(), BodyBytes(15).Get(), {}},
      {"exit answer", NTF_AnswerExit, BodyBytes(24).Word(0, 8).Word(16, 9).Get(), BodyBytes(20).Get(), {}},
      {"show question", NTF_JiaoPai, ShowQuestion(0x2000, 1), Cut(ShowQuestion(0x2000, 1), 192), ShowQuestion(0x2000, 4)},
      {"shown cards", NTF_ShowCardsLL, ShownCards(1, 0x4000, {105, 106}), Cut(ShownCards(1, 0x4000, {105}), 196),
       ShownCards(7, 0x4000, {105, 106})},
      {"reward", NTF_JiangLi, reward, BodyBytes(4).Get(), rewardBad},
      {"deal over", NTF_DealOk, {}, {}, {}},
  };
}

TEST(NoticeHandler, EveryGameCodeWithGoodShortAndMalformedBodies) {
  const std::vector<NoticeCase> cases = AllGameCodes();
  // Stops the test if a row was dropped or added without thought, since the loop below would pass
  // just as well with fewer codes.
  ASSERT_EQ(cases.size(), 20u);
  for (const NoticeCase& c : cases) {
    {
      // Each body gets a handler of its own, so neither calls nor state carry over from the
      // previous one.
      TestHandler h;
      EXPECT_TRUE(h.HandleGameNotice(c.code, c.good.data(), c.good.size())) << c.name;
      EXPECT_FALSE(h.log.calls.empty()) << c.name << ": a good body does something";
    }
    for (const Bytes* bad : {&c.shortBody, &c.malformed}) {
      // An empty malformed body means there is nothing to try. An empty short body is skipped only
      // when the good one is empty too, as for waiting and deal over; for any other code zero
      // bytes would be a valid short body to test.
      if (bad->empty() && (bad == &c.malformed || c.good.empty())) continue;
      TestHandler h;
      // The start and result records carry round 3, so with round 2 set beforehand both a stored
      // round and a cleared state would show in the comparison below.
      h.app.state.Info().round = 2;
      const TableInfo before = h.app.state.Info();
      // A refused body still returns true: the result says that the code belongs to the game, not
      // that the body was used.
      EXPECT_TRUE(h.HandleGameNotice(c.code, bad->data(), bad->size())) << c.name;
      // The streamed text is evaluated only when the expectation fails, and then the log has at
      // least one entry. Calling front() outside the failure message would be undefined on the
      // empty log of a passing run.
      EXPECT_TRUE(h.log.calls.empty()) << c.name << (bad == &c.shortBody ? " short" : " malformed") << ": "
                                       << h.log.calls.front();
      // Compares the whole structure byte by byte, so a write to a field that no test names is
      // caught as well.
      EXPECT_EQ(std::memcmp(&before, &h.app.state.Info(), sizeof before), 0) << c.name;
      EXPECT_TRUE(h.app.advert.empty()) << c.name;
    }
  }
}

// False tells the caller that the code was not taken, and the handler must not have touched any
// target by then.
TEST(NoticeHandler, OtherCodesGoToTheFramework) {
  TestHandler h;
  const Bytes body = BodyBytes(64).Get();
  for (DWORD code : {211000u, 211010u, 211011u, 201210u, 0u})
    EXPECT_FALSE(h.HandleGameNotice(code, body.data(), body.size())) << code;
  EXPECT_TRUE(h.log.calls.empty());
}

// Only the table's lines and the state are ruled out here. Other panes may still be called, and
// the return value is left unchecked.
TEST(NoticeHandler, WithoutATableViewNothingChanges) {
  for (const NoticeCase& c : AllGameCodes()) {
    TestHandler h;
    h.hasTable = false;
    const TableInfo before = h.app.state.Info();
    h.HandleGameNotice(c.code, c.good.data(), c.good.size());
    for (const std::string& call : h.log.calls) EXPECT_EQ(call.rfind("table.", 0), std::string::npos) << c.name;
    EXPECT_EQ(std::memcmp(&before, &h.app.state.Info(), sizeof before), 0) << c.name;
  }
}

TEST(NoticeHandler, ReadyWritesTheDisplayNameMadeLiteral) {
  TestHandler h;
  const Bytes ready = BodyBytes(16).Word(0, 8).Word(12, 1).Get();
  h.HandleGameNotice(NTF_Ready, ready.data(), ready.size());
  // An assert rather than an expect, because the next lines index the log and must not run on a
  // shorter one.
  ASSERT_EQ(h.log.calls.size(), 2u);
  EXPECT_EQ(h.log.calls[0], "chat <c=8421504> ＜c=255＞捣乱[nick] 已经开始\r\n");
  EXPECT_EQ(h.log.calls[1], "table.ready 1");
  // The own ready block of the start button goes the same way.
  h.log.calls.clear();
  // Without a chat pane the line is dropped, but the table must still hear about the ready player.
  h.hasChat = false;
  h.OnReady(ready.data(), ready.size());
  EXPECT_EQ(h.log.calls, (std::vector<std::string>{"table.ready 1"}));
}

// The first record brings a new round, 4, so it writes the chat line with the base score of 30.
// When the same record arrives again the stored round is already 4: the table starts again, but
// the chat stays silent.
TEST(NoticeHandler, ARepeatedStartRecordAddsNoRoundLine) {
  TestHandler h;
  h.app.advert = "http://ad.example/";
  const Bytes start = StartRecord(4, 1);
  h.HandleGameNotice(NTF_GameStart, start.data(), start.size());
  EXPECT_EQ(h.log.calls, (std::vector<std::string>{"chat 【第4局】基础分<c=255>30<>分\r\n", "table.start", "board.reload"}));
  EXPECT_EQ(h.app.state.Info().round, 4);
  EXPECT_EQ(h.app.state.GetStatus(), 0x40001u);
  h.log.calls.clear();
  h.app.advert.clear();  // no address: the page is not reloaded
  h.HandleGameNotice(NTF_GameStart, start.data(), start.size());
  EXPECT_EQ(h.log.calls, (std::vector<std::string>{"table.start"}));
}

// One unusable field must not cost the players the whole notice, so each body here has a single
// bad value and the main call is still expected. The match is by prefix because further calls may
// surround it.
TEST(NoticeHandler, ARoundWithOneBadFieldStillStartsAndEnds) {
  struct Case {
    const char* name;
    DWORD code;
    Bytes body;
    const char* call;
  };
  Bytes badCard = StartRecord(3, 1);
  // Eight bytes into the hand is its third slot at four bytes per card, so the two before it keep
  // their -1.
  StoreLe32(badCard.data() + offsetof(StartGameInfo, ownHand) + 8, 300);
  // Two cards, 105 and the hidden code -2, in 12 + 2 × 4 = 20 bytes. The length fits the count, so
  // only the code itself is unusual.
  const Bytes handBad = BodyBytes(20).Word(4, 1).Word(8, 2).Word(12, 105).Word(16, -2).Get();
  const Case cases[] = {
      {"start: banker 9", NTF_GameStart, StartRecord(3, 9), "table.start"},
      {"start: a code that is no card in the own hand", NTF_GameStart, badCard, "table.start"},
      {"result: a code that is no card in a hand left", NTF_GameResult, ResultRecord(3, 999), "table.over 3"},
      // The other notices with cards are used with their count as sent; the board leaves the code out.
      {"play: 54 among three cards", NTF_ThrowCards, Play(1, 2, 3, 54), "table.play 3"},
      {"cards laid open: 999", NTF_ShowSeatCards, Play(1, 2, 2, 999), "table.shown 2"},
      {"hand face up: a hidden code", NTF_ShowHand, handBad, "table.hand 2"},
      {"shown cards: 999", NTF_ShowCardsLL, ShownCards(1, 0x4000, {105, 999}), "table.place 1"},
  };
  for (const Case& c : cases) {
    TestHandler h;
    EXPECT_TRUE(h.HandleGameNotice(c.code, c.body.data(), c.body.size())) << c.name;
    EXPECT_TRUE(h.log.Has(c.call)) << c.name;
  }
  TestHandler h;
  const Bytes start = StartRecord(3, 9);
  h.HandleGameNotice(NTF_GameStart, start.data(), start.size());
  // Chair 9 does not exist. The stored banker becomes -1 while the round beside it is taken over
  // as sent.
  EXPECT_EQ(h.app.state.Info().banker, -1) << "the bad chair is left out";
  EXPECT_EQ(h.app.state.Info().round, 3);
}

TEST(NoticeHandler, WaitingAndAdvertReachTheGamesOwnHandlers) {
  // The game's handler takes both over; the dispatch must reach its members.
  class GameHandler : public TestHandler {
   public:
    void OnWaitForPlayers() override { log.Add("game.waiting"); }
    // The length is that of the whole body, 64, including the 32 bytes in front of the address; an
    // override has to skip those itself.
    void OnAdvertUrl(const BYTE*, size_t length) override { log.Add("game.advert " + std::to_string(length)); }
  };
  GameHandler h;
  const Bytes advert = BodyBytes(64).Text(32, "http://ad.example/p").Get();
  // A code without a body must cope with a null pointer and length 0.
  EXPECT_TRUE(h.HandleGameNotice(NTF_WaitForPlayers, nullptr, 0));
  EXPECT_TRUE(h.HandleGameNotice(NTF_AdvertUrl, advert.data(), advert.size()));
  EXPECT_EQ(h.log.calls, (std::vector<std::string>{"game.waiting", "game.advert 64"}));
}

TEST(NoticeHandler, AResultGoesToThePlayersTheBoardAndTheTable) {
  TestHandler h;
  // Shown beforehand, because otherwise the check that the result hides the panel would not prove
  // anything.
  h.app.state.SetPanelVisible(true);
  const Bytes result = ResultRecord(5, -1);
  h.HandleGameNotice(NTF_GameResult, result.data(), result.size());
  EXPECT_EQ(h.log.calls, (std::vector<std::string>{"players.result 5", "board.round 5", "table.over 5", "table.panel"}));
  EXPECT_FALSE(h.app.state.IsPanelVisible());
}

TEST(NoticeHandler, AdvertAddressIsKeptAndPostedCutToItsBuffer) {
  TestHandler h;
  // 18 characters plus 300 make 318. Both the stored and the posted address must be the first 255
  // of them, so the two cannot drift apart.
  const std::string longAddress = "http://ad.example/" + std::string(300, 'a');
  const Bytes body = BodyBytes(32 + longAddress.size() + 1).Text(32, longAddress).Get();
  h.HandleGameNotice(NTF_AdvertUrl, body.data(), body.size());
  EXPECT_EQ(h.app.advert, longAddress.substr(0, 255));
  EXPECT_EQ(h.log.calls, (std::vector<std::string>{"board.url " + longAddress.substr(0, 255)}));
}

// The word at offset 0 is the id of the user who asks. The request is shown by default and dropped
// silently, without even a chat line, when the setting refuses such requests or when that id is
// the unwelcome one.
TEST(NoticeHandler, SeeCardsRequestsUnlessRefusedOrUnwelcome) {
  const Bytes ask = BodyBytes(4).Word(0, 9).Get();
  {
    TestHandler h;
    h.HandleGameNotice(NTF_SeeCardsAsk, ask.data(), ask.size());
    EXPECT_EQ(h.log.calls, (std::vector<std::string>{"players.see cards 9"}));
  }
  {
    TestHandler h;
    h.app.settings.RejectKanPaiAsk = 1;
    h.HandleGameNotice(NTF_SeeCardsAsk, ask.data(), ask.size());
    EXPECT_TRUE(h.log.calls.empty());
  }
  {
    TestHandler h;
    h.app.unwelcome = 9;
    h.HandleGameNotice(NTF_SeeCardsAsk, ask.data(), ask.size());
    EXPECT_TRUE(h.log.calls.empty());
  }
}

// The hand is withdrawn only if three things hold together: the answer is 0, the user is watching,
// and the watcher's id is the user's own, 7. Each of the other rows breaks one of them. The chat
// line is written in all four.
TEST(NoticeHandler, SeeCardsAnswerTurnsTheHandDownOnlyForTheRefusedWatcher) {
  struct Case {
    const char* what;
    bool watching;
    int watcherId;
    int allowed;
    bool withdrawn;
    const char* line;
  } cases[] = {
      {"allowed: the chat alone", true, 7, 1, false, "chat  <c=2906200>＜c=255＞捣乱允许我自己看牌 \r\n"},
      {"refused, the user is that watcher", true, 7, 0, true, "chat  <c=2906200>＜c=255＞捣乱禁止我自己看牌 \r\n"},
      {"refused, another watcher", true, 9, 0, false, "chat  <c=2906200>＜c=255＞捣乱禁止旁观者看牌 \r\n"},
      {"refused, the user plays", false, 7, 0, false, "chat  <c=2906200>＜c=255＞捣乱禁止我自己看牌 \r\n"},
  };
  for (const Case& c : cases) {
    TestHandler h;
    h.app.watching = c.watching;
    const Bytes body = BodyBytes(40).Word(0, 8).Word(16, c.watcherId).Word(20, c.allowed).Get();
    h.HandleGameNotice(NTF_SeeCardsAllow, body.data(), body.size());
    EXPECT_EQ(h.log.Has("table.withdrawn"), c.withdrawn) << c.what;
    // The chat line is the last call, so in the refused case it follows the withdrawal.
    EXPECT_EQ(h.log.calls.back(), c.line) << c.what;
  }
}

// Chair 2 has to land in the banker, the announced banker and the active seat alike. The bid of 3
// and the card 105 come from the words at offsets 4 and 8.
TEST(NoticeHandler, AuctionOverStoresTheBanker) {
  TestHandler h;
  const Bytes body = BodyBytes(12).Word(0, 2).Word(4, 3).Word(8, 105).Get();
  h.HandleGameNotice(NTF_AuctionFinished, body.data(), body.size());
  const TableInfo& info = h.app.state.Info();
  EXPECT_EQ(info.banker, 2);
  EXPECT_EQ(h.app.state.GetAnnouncedBanker(), 2);
  EXPECT_EQ(info.activeSeat, 2);
  EXPECT_EQ(info.winningBid, 3);
  EXPECT_EQ(info.firstBottomCard, 105);
  EXPECT_TRUE(h.app.state.IsPanelVisible());
  EXPECT_EQ(h.log.calls, (std::vector<std::string>{"table.auction over", "table.countdown off"}));
}

TEST(NoticeHandler, ExitRequestAndAnswerLines) {
  TestHandler h;
  const Bytes ask = BodyBytes(80).Word(0, 8).Text(16, "家里有事").Get();
  h.HandleGameNotice(NTF_AskExit, ask.data(), ask.size());
  const Bytes answer = BodyBytes(24).Word(0, 9).Word(16, 8).Get();
  h.HandleGameNotice(NTF_AnswerExit, answer.data(), answer.size());
  // Differs from the refusal in one byte only, which shows that the byte at offset 20 alone turns
  // the line from a refusal into a consent.
  Bytes agree = answer;
  agree[20] = 1;
  h.HandleGameNotice(NTF_AnswerExit, agree.data(), agree.size());
  // The lines go through the app's chat, not the chat pane. The request reaches the players pane
  // first, with its reason, and the reason is not repeated in the chat.
  EXPECT_EQ(h.log.calls, (std::vector<std::string>{"players.exit 8 家里有事",
                                                   "app.chat  <c=2906200>＜c=255＞捣乱请求退出 \r\n",
                                                   "app.chat  <c=2906200>旁观者拒绝＜c=255＞捣乱的退出请求 \r\n",
                                                   "app.chat  <c=2906200>旁观者答应＜c=255＞捣乱的退出请求 \r\n"}));
}

TEST(NoticeHandler, ShowQuestionSetsTheStatusChairAndTeams) {
  for (bool watching : {false, true}) {
    TestHandler h;
    h.app.watching = watching;
    // A count left from the previous trick, so that its reset to 0 can be seen.
    h.app.state.Info().trickPlays = 3;
    const Bytes body = ShowQuestion(0x2000, 3);
    h.HandleGameNotice(NTF_JiaoPai, body.data(), body.size());
    const CTableState& s = h.app.state;
    EXPECT_EQ(s.GetStatus(), 0x2000u);
    EXPECT_EQ(s.GetCurrentChair(), 3);
    EXPECT_EQ(s.GetAnnouncedBanker(), 3);
    EXPECT_EQ(s.Info().trickPlays, 0);
    EXPECT_EQ(s.Info().chairs[0].team, 1);
    EXPECT_EQ(s.Info().chairs[1].team, 0);
    EXPECT_EQ(s.Info().chairs[2].team, 1);
    std::vector<std::string> expected = {"table.phase 0", "table.teams 1010", "table.panel", "table.plates"};
    // A watcher gets the same state and the same repaints but not this sound. Its place in the
    // list matters, since the whole order is compared.
    if (!watching) expected.push_back("sound 2008/5");
    expected.push_back("table.countdown off");
    expected.push_back("table.poll 100");
    EXPECT_EQ(h.log.calls, expected) << watching;
  }
}

// The status sent, 0x101, is not stored as it is: the table goes into TS_WAITING_MINGPAI, with a
// five-second clock on the chair that showed its cards. Polling is switched off here, whereas the
// turn question below ends by starting it at 100 ms.
TEST(NoticeHandler, ShownCardsWithAWaitingPlayBecomeTheFiveSecondPause) {
  TestHandler h;
  const Bytes body = ShownCards(1, 0x101, {105, 106, 107});
  h.HandleGameNotice(NTF_ShowCardsLL, body.data(), body.size());
  EXPECT_EQ(h.app.state.GetStatus(), TS_WAITING_MINGPAI);
  EXPECT_EQ(h.log.calls, (std::vector<std::string>{"table.phase 0", "table.wait off", "sound 2028/4", "sound 2008/5",
                                                   "table.clock 1 5", "table.mingpai countdown", "table.teams 0100",
                                                   "table.place 1 from 19 sorted first 105", "table.panel",
                                                   "table.plates", "table.poll off"}));
}

// The own chair is 2, so cards of chair 1 bring up the wait picture and cards of chair 2 take it
// down. A hand with hidden codes (-2) is placed unsorted. In the last row 999 and 54 drop out,
// leaving 105 and 106, which start at slot 19 just like the two-card hand above.
TEST(NoticeHandler, ShownCardsOfTheTurnQuestion) {
  struct Case {
    const char* what;
    int chair;
    std::vector<int> cards;
    const char* wait;
    const char* place;
  } cases[] = {
      {"another chair asked: the wait picture", 1, {105, -2, -2}, "table.wait on", "table.place 1 from 19 first 105"},
      {"the own chair asked: no wait picture", 2, {105, 106}, "table.wait off", "table.place 2 from 19 sorted first 105"},
      // Codes that are no card take no slot of the board, so the hand is centred without them.
      {"codes that are no card", 1, {105, 999, 106, 54}, "table.wait on", "table.place 1 from 19 sorted first 105"},
  };
  for (const Case& c : cases) {
    TestHandler h;
    const Bytes body = ShownCards(c.chair, 0x4000, c.cards);
    h.HandleGameNotice(NTF_ShowCardsLL, body.data(), body.size());
    EXPECT_EQ(h.app.state.GetStatus(), 0x4000u) << c.what;
    EXPECT_TRUE(h.log.Has(c.wait)) << c.what;
    EXPECT_TRUE(h.log.Has("sound 2027/5")) << c.what;
    EXPECT_TRUE(h.log.Has(c.place)) << c.what;
    EXPECT_EQ(h.log.calls.back(), "table.poll 100") << c.what;
  }
}

TEST(NoticeHandler, DealOverLeavesExactlyThePlayStatus) {
  TestHandler h;
  // Old bits that must all vanish. If the handler merely added the play status, the result would
  // be 0x48103 instead of 0x101.
  h.app.state.SetStatus(0x40000 | 0x8000 | 0x3);
  h.HandleGameNotice(NTF_DealOk, nullptr, 0);
  EXPECT_EQ(h.app.state.GetStatus(), 0x101u);
  EXPECT_EQ(h.log.calls, (std::vector<std::string>{"table.poll 10", "table.phase 0"}));
}

TEST(NoticeHandler, RewardsAreStoredThenThePlatesPainted) {
  TestHandler h;
  Bytes reward = BodyBytes(5).Word(0, 2).Get();
  reward[4] = 3;
  h.HandleGameNotice(NTF_JiangLi, reward.data(), reward.size());
  EXPECT_EQ(h.app.state.Info().chairs[2].rewards, 3);
  // The pause of 500 ms comes before the paint, and the paint is the immediate one, not the
  // ordinary plate repaint.
  EXPECT_EQ(h.log.calls, (std::vector<std::string>{"pause 500", "table.plates now"}));
}

// The board is cleared before anything else, so whatever the start of the round writes to it is
// not wiped afterwards.
TEST(NoticeHandler, AnAssignedTableRebuildsTheBoardThenStartsTheRound) {
  TestHandler h;
  const Bytes start = StartRecord(1, 0);
  h.OnAssignedGameInfo(start.data(), start.size());
  ASSERT_GE(h.log.calls.size(), 2u);
  EXPECT_EQ(h.log.calls[0], "board.reset");
  EXPECT_TRUE(h.log.Has("table.start"));
}

// A body has 28 bytes: the chair at offset 4, the forced flag at 8, the points at 20 and the
// silver at 24. The losses arrive negative, -30 and -500, and the text shows them without the
// sign, silver first.
TEST(NoticeHandler, APlayerWhoLeftTheGame) {
  struct Case {
    const char* what;
    Bytes body;
    bool good;
    const char* text;
  } cases[] = {
      {"left", BodyBytes(28).Word(4, 2).Get(), true, "丙 已经离开，游戏结束。"},
      {"forced out", BodyBytes(28).Word(4, 3).Word(8, 1).Word(20, -30).Word(24, -500).Get(), true,
       "丙 已经强行退出，游戏结束。(扣除500两,30分)"},
      {"chair 4", BodyBytes(28).Word(4, 4).Get(), false, "丙 已经离开，游戏结束。"},
      {"short", BodyBytes(27).Word(4, 1).Get(), false, "丙 已经离开，游戏结束。"},
  };
  for (const Case& c : cases) {
    PlayerLeftGameNotice left;
    const char* why = nullptr;
    // On refusal the decoder still leaves a usable notice, with chair -1 and a reason in why. The
    // text made from it is the plain "left" sentence, so a caller can show it without a case of
    // its own.
    EXPECT_EQ(DecodePlayerLeftGame(c.body.data(), c.body.size(), left, &why), c.good) << c.what;
    if (!c.good) {
      EXPECT_EQ(left.chair, -1) << c.what << ": no chair to name";
      EXPECT_NE(why, nullptr) << c.what;
    }
    EXPECT_EQ(PlayerLeftGameText("丙", left), c.text) << c.what;
  }
}

}  // namespace
