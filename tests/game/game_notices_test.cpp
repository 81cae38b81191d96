/*
 * Feeds raw notice bodies to CheckGameNotice and the decoders behind it and checks which are
 * refused and what the others turn into. The helpers lay bodies out by writing 32-bit
 * little-endian fields at byte offsets; start and result records also come from a simulated round.
 * Short bodies and counts beyond the body or the card slots refuse a notice, while a code that is
 * no card passes through with a note. The why pointer therefore has two uses: the reason for a
 * refusal, or the note on a notice that is accepted.
 */
#include "game/model/game_notices.h"
#include "base/little_endian.h"
#include "rules/round_simulator.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {
// A body of size bytes, zero but for the 32-bit fields given (offset, value).
std::vector<BYTE> Body(size_t size, std::initializer_list<std::pair<size_t, int>> fields = {}) {
  std::vector<BYTE> body(size, 0);
  // Nothing checks the offset, so a field needs four bytes left in the body: {12, 3} fits a body
  // of 16 exactly. Negative values go in as two's complement, -1 as four bytes of 0xFF.
  for (const auto& [offset, value] : fields) StoreLe32(body.data() + offset, static_cast<DWORD>(value));
  return body;
}

// Writes the codes one after another, four bytes each, over what is there: three cards at offset
// 84 fill bytes 84 to 95. The body must already be long enough.
void PutCards(std::vector<BYTE>& body, size_t offset, std::initializer_list<int> cards) {
  for (int card : cards) {
    StoreLe32(body.data() + offset, static_cast<DWORD>(card));
    offset += 4;
  }
}

struct Case {
  const char* name;
  DWORD code;
  std::vector<BYTE> body;
  // Whether CheckGameNotice is to accept the body. A refused one must also name a reason.
  bool good;
};

// Lays out a play, with the thrower at 4, the next chair at 8, the count at 80 and the cards from
// 84. The size is given apart from the count so that the two can be made to disagree.
std::vector<BYTE> Throw(int chair, int next, int count, size_t size) {
  std::vector<BYTE> b = Body(size, {{4, chair}, {8, next}, {12, 1}, {20, 10}, {64, -1}, {80, count}});
  // Cards are written only when all of them fit. Two need 84 + 8 = 92 bytes; a count of 3 in 92
  // bytes leaves the card bytes zero. The test for a positive count keeps -1 from turning into a
  // huge size_t.
  if (size >= 84 + 4 * static_cast<size_t>(count > 0 ? count : 0))
    for (int i = 0; i < count && i < kHandSlots; ++i) StoreLe32(b.data() + 84 + 4 * i, static_cast<DWORD>(i == 0 ? 105 : i));
  return b;
}

TEST(GameNotices, GoodShortAndOutOfRangeBodies) {
  // Two cards fill the 92 bytes exactly, so the size is right and the code 54 is the one odd thing
  // about this body.
  std::vector<BYTE> badCard = Throw(1, 2, 2, 92);
  PutCards(badCard, 84, {5, 54});  // 54 is no card of the deal
  std::vector<BYTE> shownHidden = Body(197, {{184, 0}});
  // Fills every card slot: -2 in the first three, the hidden cards of the case's name, and -1 in
  // the rest.
  for (int i = 0; i < kHandSlots; ++i) StoreLe32(shownHidden.data() + 16 + 4 * i, static_cast<DWORD>(i < 3 ? -2 : -1));
  // The chair is here, behind the card slots. The copy made for the chair 7 case below changes
  // this byte and nothing else.
  shownHidden[184] = 2;
  std::vector<BYTE> shownBad = shownHidden;
  StoreLe32(shownBad.data() + 16, 999);
  std::vector<BYTE> jiaoPai = Body(193, {{184, 0x4000}});
  // 3 is the highest chair at the table; the copy below gets 4, the first one that is refused.
  jiaoPai[188] = 3;
  std::vector<BYTE> jiaoPaiChair = jiaoPai;
  jiaoPaiChair[188] = 4;
  std::vector<BYTE> ll = shownHidden;
  ll[184] = 7;
  // Five bytes, a 32-bit chair and a single byte after it, so four bytes are already too short.
  std::vector<BYTE> reward = Body(5, {{0, 2}});
  reward[4] = 3;

  // Many cases come in pairs on either side of a limit: scores of 20 and 19 bytes, an address with
  // one byte and with none, 41 cards and 42. A bid's index at 12 has to be 0 to 3, but with the
  // pass flag at 8 set it is not looked at, so 9 is accepted there.
  const Case cases[] = {
      {"ready", NTF_Ready, Body(32, {{0, 77}, {12, 3}}), true},
      {"ready: short", NTF_Ready, Body(15), false},
      {"ready: chair 4", NTF_Ready, Body(32, {{12, 4}}), false},
      {"ready: chair -1", NTF_Ready, Body(32, {{12, -1}}), false},
      {"seat scores", NTF_SeatScores, Body(20), true},
      {"seat scores: short", NTF_SeatScores, Body(19), false},
      {"advert: empty address", NTF_AdvertUrl, Body(33), true},
      {"advert: nothing after +32", NTF_AdvertUrl, Body(32), false},
      {"see cards ask", NTF_SeeCardsAsk, Body(4), true},
      {"see cards ask: short", NTF_SeeCardsAsk, Body(3), false},
      {"see cards allow", NTF_SeeCardsAllow, Body(40), true},
      {"see cards allow: short", NTF_SeeCardsAllow, Body(23), false},
      {"bid", NTF_BankerAuction, Body(16, {{4, 3}, {12, 3}}), true},
      {"bid: pass with any index", NTF_BankerAuction, Body(16, {{4, 0}, {8, 1}, {12, 9}}), true},
      {"bid: index 4", NTF_BankerAuction, Body(16, {{4, 0}, {12, 4}}), false},
      {"bid: chair 5", NTF_BankerAuction, Body(16, {{4, 5}}), false},
      {"bid: short", NTF_BankerAuction, Body(15), false},
      {"auction over", NTF_AuctionFinished, Body(12, {{0, 2}, {4, 3}}), true},
      {"auction over: banker 4", NTF_AuctionFinished, Body(12, {{0, 4}}), false},
      {"auction over: bid -1", NTF_AuctionFinished, Body(12, {{4, -1}}), false},
      {"auction over: short", NTF_AuctionFinished, Body(11), false},
      {"play of one card", NTF_ThrowCards, Throw(0, 3, 1, 88), true},
      {"play of 41 cards", NTF_ThrowCards, Throw(0, 3, 41, 84 + 164), true},
      {"play: n 42", NTF_ThrowCards, Throw(0, 3, 42, 84 + 168), false},
      {"play: n -1", NTF_ThrowCards, Throw(0, 3, -1, 88), false},
      {"play: n beyond the body", NTF_ThrowCards, Throw(0, 3, 3, 92), false},
      {"play: thrower 4", NTF_ThrowCards, Throw(4, 3, 1, 88), false},
      {"play: next chair -1", NTF_ThrowCards, Throw(0, -1, 1, 88), false},
      {"play: a code that is no card is left to the board", NTF_ThrowCards, badCard, true},
      {"play: short", NTF_ThrowCards, Body(83), false},
      {"shown seat cards", NTF_ShowSeatCards, Throw(2, 0, 5, 104), true},
      {"shown seat cards: n 42", NTF_ShowSeatCards, Throw(2, 0, 42, 84 + 168), false},
      {"shown hand", NTF_ShowHand, Body(16, {{4, 1}, {8, 1}, {12, 7}}), true},
      {"shown hand: n beyond the body", NTF_ShowHand, Body(16, {{4, 1}, {8, 2}, {12, 7}}), false},
      {"shown hand: n 42", NTF_ShowHand, Body(12 + 168, {{4, 1}, {8, 42}}), false},
      {"shown hand: chair -1", NTF_ShowHand, Body(16, {{4, -1}, {8, 1}, {12, 7}}), false},
      {"pass", NTF_PassCards, Body(16, {{4, 1}, {8, 0}}), true},
      {"pass: next chair 4", NTF_PassCards, Body(16, {{4, 1}, {8, 4}}), false},
      {"pass: short", NTF_PassCards, Body(15), false},
      {"exit request", NTF_AskExit, Body(80), true},
      {"exit request: short", NTF_AskExit, Body(15), false},
      {"exit answer", NTF_AnswerExit, Body(24), true},
      {"exit answer: short", NTF_AnswerExit, Body(20), false},
      {"show question", NTF_JiaoPai, jiaoPai, true},
      {"show question: chair 4", NTF_JiaoPai, jiaoPaiChair, false},
      {"show question: short", NTF_JiaoPai, Body(192), false},
      {"shown cards, three hidden", NTF_ShowCardsLL, shownHidden, true},
      {"shown cards: a code that is no card is left to the board", NTF_ShowCardsLL, shownBad, true},
      {"shown cards: chair 7", NTF_ShowCardsLL, ll, false},
      {"shown cards: short", NTF_ShowCardsLL, Body(196), false},
      {"reward", NTF_JiangLi, reward, true},
      {"reward: chair 8", NTF_JiangLi, Body(5, {{0, 8}}), false},
      {"reward: short", NTF_JiangLi, Body(4), false},
      {"start: short", NTF_GameStart, Body(sizeof(StartGameInfo) - 1), false},
      {"result: short", NTF_GameResult, Body(sizeof(TableResult) - 1), false},
      {"result of zeros", NTF_GameResult, Body(sizeof(TableResult)), true},
      {"deal over: no body", NTF_DealOk, {}, true},
      {"waiting: no body", NTF_WaitForPlayers, {}, true},
      {"not a game code", 211000, Body(64), false},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so the reason of an earlier refusal can't satisfy the check below.
    const char* why = nullptr;
    EXPECT_EQ(CheckGameNotice(c.code, c.body.data(), c.body.size(), &why), c.good) << c.name;
    // Nothing is asked of why for a good body, because an accepted notice may carry a note, as the
    // one with card 54 does.
    if (!c.good) {
      EXPECT_NE(why, nullptr) << c.name;
    }
  }
}

TEST(GameNotices, FieldsOfAPlay) {
  // Each field sits at its own offset with a value checked below, so a field read from the wrong
  // place is likely to show. Three cards of four bytes bring the body to 96.
  std::vector<BYTE> body = Body(84 + 12, {{4, 2}, {8, 1}, {12, 0}, {20, 17}, {56, 3}, {60, 1}, {64, 0}, {80, 3}});
  PutCards(body, 84, {3, 103, 203});
  ThrowCardsNotice play;
  ASSERT_TRUE(DecodeThrowCards(body.data(), body.size(), play, nullptr));
  EXPECT_EQ(play.chair, 2);
  EXPECT_EQ(play.nextChair, 1);
  EXPECT_EQ(play.leads, 0);
  EXPECT_EQ(play.cardsLeft, 17);
  EXPECT_EQ(play.tableType, 3);
  EXPECT_EQ(play.trickOver, 1);
  EXPECT_EQ(play.effectType, 0);
  // Looks two slots past the count of 3: the unused ones must hold -1, not leftovers from the
  // uninitialised notice.
  EXPECT_EQ(std::vector<int>(play.cards, play.cards + 5), (std::vector<int>{3, 103, 203, -1, -1}));
}

TEST(GameNotices, StartAndResultRecordsOfTheRulesEngine) {
  CRoundSimulator sim;
  SimRoundStats stats = sim.RunRound(7, false);
  ASSERT_TRUE(stats.ok) << stats.failure;
  StartGameInfo start;
  // A reference into the simulator, valid as long as sim is and read in place by the decoder.
  const StartGameInfo& filled = sim.StartInfo(0);
  // The record's memory is taken as the notice body, which works because the body has the same
  // layout as the struct.
  ASSERT_TRUE(DecodeGameStart(reinterpret_cast<const BYTE*>(&filled), sizeof filled, start, nullptr));
  // A record without a bad field has to come through unchanged down to the last byte.
  EXPECT_EQ(0, std::memcmp(&start, &filled, sizeof start));
  TableResult result;
  const TableResult& last = sim.LastResult();
  ASSERT_TRUE(DecodeGameResult(reinterpret_cast<const BYTE*>(&last), sizeof last, result, nullptr));
  EXPECT_EQ(result.kind, stats.kind);

}

TEST(GameNotices, OneBadFieldLeavesItOutAndTheRoundStartsAndEnds) {
  CRoundSimulator sim;
  ASSERT_TRUE(sim.RunRound(7, false).ok);
  const StartGameInfo& filled = sim.StartInfo(0);
  struct StartCase {
    const char* name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*bend)(StartGameInfo&);
    // Whether the decoder is to leave a note. It accepts the record either way.
    bool noted;
  };
  // Chairs 4, 9 and -7 are noted and turned into -1, while a banker of -1 is a normal value and
  // draws no note. The codes 300 and 54 are noted too but stay as sent.
  const StartCase starts[] = {
      {"deal-start chair 4", [](StartGameInfo& s) { s.dealStartSeat = 4; }, true},
      {"banker 9", [](StartGameInfo& s) { s.banker = 9; }, true},
      {"chair in turn -7", [](StartGameInfo& s) { s.activeSeat = -7; }, true},
      {"banker not yet known (-1)", [](StartGameInfo& s) { s.banker = -1; }, false},
      {"own hand: 300", [](StartGameInfo& s) { s.ownHand[3] = 300; }, true},
      {"partner's hand: 54", [](StartGameInfo& s) { s.partnerHand[0] = 54; }, true},
  };
  for (const StartCase& c : starts) {
    SCOPED_TRACE(c.name);
    // Bent on a copy, so each case has one bad field and the simulator's record stays good for the
    // next.
    StartGameInfo bent = filled;
    c.bend(bent);
    StartGameInfo start;
    const char* why = nullptr;
    ASSERT_TRUE(DecodeGameStart(reinterpret_cast<const BYTE*>(&bent), sizeof bent, start, &why));
    EXPECT_EQ(why != nullptr, c.noted);
    // A chair outside the table is no chair; every other field, the codes too, as sent.
    StartGameInfo expected = bent;
    // Works out the expected record by the same rule for the three chairs: anything outside 0 to 3
    // becomes -1. The comparison of all bytes then shows that nothing else was touched.
    for (int* chair : {&expected.activeSeat, &expected.dealStartSeat, &expected.banker})
      if (*chair < 0 || *chair > 3) *chair = -1;
    EXPECT_EQ(0, std::memcmp(&start, &expected, sizeof start));
  }

  TableResult bentResult = sim.LastResult();
  bentResult.cardsLeft[2][0] = 999;
  TableResult result;
  const char* why = nullptr;
  ASSERT_TRUE(DecodeGameResult(reinterpret_cast<const BYTE*>(&bentResult), sizeof bentResult, result, &why));
  EXPECT_NE(why, nullptr);
  EXPECT_EQ(result.cardsLeft[2][0], 999) << "left to the card board, which drops it with a log line";
  EXPECT_EQ(result.kind, sim.LastResult().kind);
}

// One code that is no card in each notice that carries cards, the bodies laid out field by field:
// the notice is used with every code in its place (the card board leaves the bad one out), the
// count as sent, and a note for the log. Only a count beyond the body refuses it.
TEST(GameNotices, OneCodeThatIsNoCardLeavesEveryNoticeWithCardsInUse) {
  using Codes = std::vector<int>;
  struct Case {
    const char* name;
    DWORD code;
    std::vector<BYTE> body;
    Codes (*decoded)(const std::vector<BYTE>&);  // the decoded codes where the bad one lies
    // The codes expected back. Where a notice carries a count, the list goes one slot further and
    // ends in -1, which shows that the slots behind the count are marked empty.
    Codes sent;
  };
  // The bad code stands between two good ones, so 106 coming back shows that decoding did not stop
  // at 999.
  std::vector<BYTE> play = Body(84 + 12, {{4, 1}, {8, 2}, {20, 10}, {64, -1}, {80, 3}});
  PutCards(play, 84, {105, 999, 106});
  std::vector<BYTE> laidOpen = Body(84 + 8, {{4, 2}, {80, 2}});
  PutCards(laidOpen, 84, {54, 3});
  // Here -2 is the code that draws the note: in a hand turned face up it stands for no card.
  std::vector<BYTE> faceUp = Body(12 + 12, {{4, 1}, {8, 3}});
  PutCards(faceUp, 12, {7, -2, 8});
  // The remaining slots stay zero, and 0 is a card of the deal, so 300 is the only code to
  // complain about.
  std::vector<BYTE> start = Body(sizeof(StartGameInfo));
  PutCards(start, offsetof(StartGameInfo, ownHand), {5, 300, 6});
  std::vector<BYTE> result = Body(sizeof(TableResult));
  // Skips two rows of kHandSlots codes, four bytes each, to reach the row of chair 2, the one the
  // decoder's result is read from.
  PutCards(result, offsetof(TableResult, cardsLeft) + 2 * kHandSlots * 4, {999, 7});
  std::vector<BYTE> shown = Body(197);
  PutCards(shown, 16, {105, -7, -2});
  // Marks the other slots empty; left at zero they would read as so many copies of card 0.
  for (int i = 3; i < kHandSlots; ++i) StoreLe32(shown.data() + 16 + 4 * i, static_cast<DWORD>(-1));
  shown[184] = 1;

  const Case cases[] = {
      {"a play", NTF_ThrowCards, play,
       [](const std::vector<BYTE>& b) {
         ThrowCardsNotice n;
         EXPECT_TRUE(DecodeThrowCards(b.data(), b.size(), n, nullptr));
         EXPECT_EQ(n.count, 3);
         EXPECT_EQ(n.cardsLeft, 10);
         return Codes(n.cards, n.cards + 4);
       },
       {105, 999, 106, -1}},
      {"cards laid open", NTF_ShowSeatCards, laidOpen,
       [](const std::vector<BYTE>& b) {
         ThrowCardsNotice n;
         EXPECT_TRUE(DecodeShowSeatCards(b.data(), b.size(), n, nullptr));
         EXPECT_EQ(n.count, 2);
         return Codes(n.cards, n.cards + 3);
       },
       {54, 3, -1}},
      {"a hand turned face up", NTF_ShowHand, faceUp,
       [](const std::vector<BYTE>& b) {
         ShowHandNotice n;
         EXPECT_TRUE(DecodeShowHand(b.data(), b.size(), n, nullptr));
         EXPECT_EQ(n.count, 3) << "the count the board's hand is checked against";
         return Codes(n.cards, n.cards + 4);
       },
       {7, -2, 8, -1}},
      {"the start", NTF_GameStart, start,
       [](const std::vector<BYTE>& b) {
         StartGameInfo n;
         EXPECT_TRUE(DecodeGameStart(b.data(), b.size(), n, nullptr));
         return Codes(n.ownHand, n.ownHand + 3);
       },
       {5, 300, 6}},
      {"the result", NTF_GameResult, result,
       [](const std::vector<BYTE>& b) {
         TableResult n;
         EXPECT_TRUE(DecodeGameResult(b.data(), b.size(), n, nullptr));
         return Codes(n.cardsLeft[2], n.cardsLeft[2] + 2);
       },
       {999, 7}},
      {"the shown hand", NTF_ShowCardsLL, shown,
       [](const std::vector<BYTE>& b) {
         ShowCardsLLNotice n;
         EXPECT_TRUE(DecodeShowCardsLL(b.data(), b.size(), n, nullptr));
         return Codes(n.cards, n.cards + 4);
       },
       {105, -7, -2, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const char* why = nullptr;
    EXPECT_TRUE(CheckGameNotice(c.code, c.body.data(), c.body.size(), &why));
    // One wording for all six notices, whichever decoder found the code. A why left null fails
    // here as well.
    EXPECT_STREQ(why, "codes that are no card left to the card board");
    EXPECT_EQ(c.decoded(c.body), c.sent);
  }

  // A count that reaches beyond the body is still refused, whatever the codes.
  for (DWORD code : {NTF_ThrowCards, NTF_ShowSeatCards}) {
    // Without its last four bytes the body has 92, while its count of 3 needs 96. One body serves
    // both codes because the two notices share a layout.
    const std::vector<BYTE> cut(play.begin(), play.end() - 4);
    EXPECT_FALSE(CheckGameNotice(code, cut.data(), cut.size(), nullptr)) << code;
  }
  // A single missing byte is enough: three cards from offset 12 need 24 bytes, and 23 are left.
  const std::vector<BYTE> cutHand(faceUp.begin(), faceUp.end() - 1);
  EXPECT_FALSE(CheckGameNotice(NTF_ShowHand, cutHand.data(), cutHand.size(), nullptr));
}

TEST(GameNotices, TextsAreCopiedWithABoundAndANul) {
  // An address of 300 characters without a NUL fills the 256-byte buffer with 255 and a NUL.
  std::vector<BYTE> advert = Body(32 + 300);
  std::memset(advert.data() + 32, 'a', 300);
  AdvertUrlNotice url;
  ASSERT_TRUE(DecodeAdvertUrl(advert.data(), advert.size(), url, nullptr));
  EXPECT_EQ(std::string(url.url), std::string(255, 'a'));
  // A NUL inside the text ends it before the buffer's limit does. Decoding into the same url again
  // also shows that nothing of the longer text remains visible.
  advert[32 + 10] = 0;
  ASSERT_TRUE(DecodeAdvertUrl(advert.data(), advert.size(), url, nullptr));
  EXPECT_EQ(std::string(url.url), std::string(10, 'a'));

  // A reason that fills its 64 bytes, and one cut short by the body's end.
  std::vector<BYTE> ask = Body(80, {{0, 41}});
  // The reason starts at 16 and fills the body to its end at 80, so no NUL follows it anywhere.
  std::memset(ask.data() + 16, 'r', 64);
  AskExitNotice exit;
  ASSERT_TRUE(DecodeAskExit(ask.data(), ask.size(), exit, nullptr));
  EXPECT_EQ(exit.requesterId, 41);
  EXPECT_EQ(std::string(exit.reason), std::string(64, 'r')) << "every byte of a full field";
  // The same bytes announced as 21 long: only five of the reason belong to the body, and the r's
  // behind them must not be read, although they are there in memory.
  ASSERT_TRUE(DecodeAskExit(ask.data(), 16 + 5, exit, nullptr));
  EXPECT_EQ(std::string(exit.reason), "rrrrr");

  TableResult raw = {};
  std::memset(raw.text, 'x', sizeof raw.text);
  // With this byte set, the record as sent has no NUL to end its text. The decoder has to put a 0
  // here itself.
  raw.zero1407 = 'y';
  TableResult result;
  ASSERT_TRUE(DecodeGameResult(reinterpret_cast<const BYTE*>(&raw), sizeof raw, result, nullptr));
  EXPECT_EQ(result.zero1407, 0) << "the text ends inside the record";
}

TEST(GameNotices, CardsOfTheDeal) {
  // The deal's codes form three runs of 54, starting at 0, 100 and 200; the first and last of each
  // are tried.
  for (int code : {0, 53, 100, 153, 200, 253}) EXPECT_TRUE(IsDealCard(code)) << code;
  // The neighbours of the runs, such as 54, 99 and 154, are no cards, nor are -1 and -2, which the
  // notices use for empty and hidden slots. 300 and 353 show that no fourth run follows.
  for (int code : {-1, -2, 54, 99, 154, 254, 300, 353}) EXPECT_FALSE(IsDealCard(code)) << code;
}
}  // namespace
