#include "game/model/game_requests.h"
#include "base/little_endian.h"
#include "rules/card_types.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {
// One recorded call. The body is held by value, so it stays readable after the caller's buffer has
// gone.
struct Sent {
  DWORD code;
  std::vector<BYTE> body;
  bool needReply;
};

// Records every request and answers from a queue of replies (or fails when told to).
class CapturingSender : public CGameRequestSender {
 public:
  // A false sent stands for a request that could not go out; code and data are then ignored.
  struct Reply {
    bool sent;
    DWORD code;
    std::vector<BYTE> data;
  };
  // The request is recorded before the outcome is decided, so one that fails still appears in
  // sent. On failure only errorText is written.
  bool SendGameRequest(std::string& errorText, DWORD code, const std::vector<BYTE>& body, bool needReply,
                   DWORD& replyCode, std::vector<BYTE>& replyData) override {
    sent.push_back({code, body, needReply});
    // The reply is copied out before pop_front destroys the queue's element. An empty queue gives
    // success without data: enough for a bid, but a play or pass then returns false although its
    // body has been recorded.
    Reply reply = replies.empty() ? Reply{true, needReply ? kGameReplyAccepted : 0, {}} : replies.front();
    // A queued reply is used up by the next call even if that call wants no reply, which lets a
    // test make such a request fail too.
    if (!replies.empty()) replies.pop_front();
    if (!reply.sent) {
      errorText = "not sent";
      return false;
    }
    // When no reply is wanted the caller gets code 0 and no data, whatever was queued.
    replyCode = needReply ? reply.code : 0;
    replyData = needReply ? reply.data : std::vector<BYTE>();
    return true;
  }
  std::vector<Sent> sent;
  std::deque<Reply> replies;
};

// The identity fields all differ, so a value written at the wrong offset shows up. Seat ids start
// at 0x7000: chair 3 gives 0x7003, which can't be confused with the user's own 0x1111.
class Context : public CGameRequestContext {
 public:
  RequestIdentity RequestWho() override {
    RequestIdentity who;
    who.userId = 0x1111;
    who.roomId = 0x22;
    who.tableNo = 5;
    who.chair = 2;
    std::strcpy(who.machineId, "MACHINE-ID-0123456789ABCDEF");
    return who;
  }
  int SeatUserId(int chair) override { return 0x7000 + chair; }
};

// Packs each value as four little-endian bytes: {3, 1} becomes 03 00 00 00 01 00 00 00, and -1
// becomes four FF bytes.
std::vector<BYTE> Words(std::initializer_list<int> values) {
  std::vector<BYTE> bytes;
  for (int v : values) {
    bytes.resize(bytes.size() + 4);
    StoreLe32(bytes.data() + bytes.size() - 4, static_cast<DWORD>(v));
  }
  return bytes;
}

// 41 slots: the codes given, -1 after them.
std::vector<int> Hand(std::initializer_list<int> codes) {
  std::vector<int> hand(kHandSlots, -1);
  // std::copy checks no bounds, so a caller may give at most kHandSlots codes.
  std::copy(codes.begin(), codes.end(), hand.begin());
  return hand;
}

// Reads a signed word at a byte offset, unchecked: offset + 4 must not exceed the body's size.
int At(const std::vector<BYTE>& body, size_t offset) { return static_cast<int>(LoadLe32(body.data() + offset)); }

// The body as it must be: size bytes of zero with the given words, and bytes from an offset.
std::vector<BYTE> Expected(size_t size, std::initializer_list<std::pair<size_t, int>> words,
                           size_t textAt = 0, const char* text = nullptr) {
  // Starting from zeros means that every byte a case doesn't name is compared with zero, the
  // text's terminator included.
  std::vector<BYTE> body(size, 0);
  for (const auto& [offset, value] : words) StoreLe32(body.data() + offset, static_cast<DWORD>(value));
  if (text) std::memcpy(body.data() + textAt, text, std::strlen(text));
  return body;
}

// This text and the numbers below repeat what Context::RequestWho returns; change them together.
const char* kMachine = "MACHINE-ID-0123456789ABCDEF";
constexpr int kUser = 0x1111, kRoom = 0x22, kTable = 5, kChair = 2;

class GameRequests : public ::testing::Test {
 protected:
  CapturingSender sender;
  Context context;
  CTableState table;
  // Declared last, because members are built in order and destroyed in reverse: the sender,
  // context and table outlive the object that is given them.
  CGameRequests requests{sender, context, &table};
  // The reference points into a vector that the next request may reallocate, so copy the record if
  // it is needed after another call. Something must have been sent first.
  const Sent& Last() { return sender.sent.back(); }
};

TEST_F(GameRequests, EveryBodyByteForByte) {
  const std::vector<std::pair<size_t, int>> header = {{0, kUser}, {4, kRoom}, {8, kTable}, {12, kChair}};
  // The header goes in after the case's own words and so wins if both name the same offset.
  auto withHeader = [&](size_t size, std::initializer_list<std::pair<size_t, int>> more) {
    std::vector<BYTE> body = Expected(size, more);
    for (const auto& [offset, value] : header) StoreLe32(body.data() + offset, static_cast<DWORD>(value));
    return body;
  };
  // The front of a play or a pass for the own chair.
  auto turn = [&](size_t size, std::initializer_list<std::pair<size_t, int>> more) {
    std::vector<BYTE> body = Expected(size, more, 32, kMachine);
    for (auto [o, v] : std::initializer_list<std::pair<size_t, int>>{
             {0, kUser}, {4, kRoom}, {8, kTable}, {12, kChair}, {20, kTable}, {24, kChair}, {28, kUser}})
      StoreLe32(body.data() + o, static_cast<DWORD>(v));
    return body;
  };
  // send runs later, in the loop, so the locals its lambdas refer to must live until then.
  struct Case {
    const char* name;
    std::function<void()> send;
    DWORD code;
    bool needReply;
    std::vector<BYTE> body;
  };
  int next = -1, leads = -1, corrected[kHandSlots];
  const std::vector<int> one = Hand({105});
  const int* oneCard = one.data();
  // Some arguments change on the way out. An exit answer of 7 is sent as 1 at offset 20, and the
  // deal-over argument appears nowhere in the 16 bytes. A play passed type -1 carries -1 at 84 and
  // 0 at 88; passed type 1 it carries 1 and the own chair, 2. The one-card play is 108 bytes: 104
  // in front of the cards, then four for card 105.
  const Case cases[] = {
      {"table record", [&] { requests.REQ_TableInfo(); }, 201140, true, withHeader(32, {})},
      {"see cards ask", [&] { requests.REQ_SeeCardsAsk(); }, 221050, false, withHeader(32, {})},
      {"see cards allow", [&] { requests.REQ_SeeCardsAllow(0x4444, 1); }, 221052, false, withHeader(40, {{16, 0x4444}, {20, 1}})},
      {"see cards forbid", [&] { requests.REQ_SeeCardsAllow(0x4444, 0); }, 221052, false, withHeader(40, {{16, 0x4444}})},
      {"no bid", [&] { requests.REQ_AuctionBanker(1, 0); }, 221070, true, withHeader(40, {{16, 1}, {20, 0}})},
      {"bid of three", [&] { requests.REQ_AuctionBanker(0, 3); }, 221070, true, withHeader(40, {{16, 0}, {20, 3}})},
      {"play of one card", [&] { requests.REQ_ThrowCards(oneCard, corrected, &next, &leads, -1); }, 221080, true,
       turn(108, {{80, 1}, {84, -1}, {88, 0}, {100, 1}, {104, 105}})},
      {"play with a chosen type", [&] { requests.REQ_ThrowCards(oneCard, corrected, &next, &leads, 1); }, 221080, true,
       turn(108, {{80, 1}, {84, 1}, {88, kChair}, {100, 1}, {104, 105}})},
      {"pass", [&] { requests.REQ_PassCards(&next, &leads); }, 223000, true, turn(96, {})},
      {"exit answer", [&] { requests.REQ_AnswerExit(0x5555, 7); }, 400007, false, withHeader(24, {{16, 0x5555}, {20, 1}})},
      {"show: yes", [&] { requests.REQ_JiaoPai(1); }, 401000, false, withHeader(352, {{180, 1}})},
      {"show to the chair in turn: no", [&] { requests.REQ_JiaoPaiLL(0); }, 401001, false, withHeader(352, {})},
      {"deal over", [&] { requests.REQ_DEALOK(1); }, 401003, false, withHeader(16, {})},
  };
  for (const Case& c : cases) {
    c.send();
    ASSERT_FALSE(sender.sent.empty()) << c.name;
    EXPECT_EQ(Last().code, c.code) << c.name;
    EXPECT_EQ(Last().needReply, c.needReply) << c.name;
    EXPECT_EQ(Last().body, c.body) << c.name;
  }
}

// A request for another chair puts that seat's user id at 0 and its chair at 12, sets the word at
// 16 to 1, and keeps the own chair and user at 24 and 28. No reply is asked for.
TEST_F(GameRequests, OnBehalfVariantsCarryTheOtherChairInFront) {
  requests.REQ_ThrowCardsFor(3);
  const Sent play = Last();
  EXPECT_EQ(play.code, 221080u);
  EXPECT_FALSE(play.needReply);
  // No cards are sent, so the body ends right after the count at offset 100: 100 + 4 = 104. The
  // assertion also keeps the reads below inside the body.
  ASSERT_EQ(play.body.size(), 104u);
  EXPECT_EQ(At(play.body, 0), 0x7003) << "the user id of that chair's seat";
  EXPECT_EQ(At(play.body, 12), 3);
  EXPECT_EQ(At(play.body, 16), 1);
  EXPECT_EQ(At(play.body, 24), kChair);
  EXPECT_EQ(At(play.body, 28), kUser);
  EXPECT_EQ(At(play.body, 80), 0);
  EXPECT_EQ(At(play.body, 100), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(play.body.data() + 32)), kMachine);
  requests.REQ_PassCardsFor(0);
  ASSERT_EQ(Last().body.size(), 96u);
  EXPECT_EQ(Last().code, 223000u);
  EXPECT_FALSE(Last().needReply);
  EXPECT_EQ(At(Last().body, 0), 0x7000);
  EXPECT_EQ(At(Last().body, 16), 1);
  const size_t before = sender.sent.size();
  requests.REQ_PassCardsFor(-1);
  EXPECT_EQ(sender.sent.size(), before) << "no chair, nothing sent";
}

TEST_F(GameRequests, PlayOfTheLargestHandAndItsType) {
  int hand[kHandSlots];
  // Slots 0, 1 and 2 get 0, 100 and 200, slot 3 gets 1, and so on. Slots 39 and 40 wrap round to 0
  // and 100 again. No slot is left at -1, so the count must stop at the array's end.
  for (int i = 0; i < kHandSlots; ++i) hand[i] = (i % 3) * 100 + (i / 3) % 13;  // pairs and triples of 14 ranks
  int corrected[kHandSlots], next = -1, leads = -1;
  requests.REQ_ThrowCards(hand, corrected, &next, &leads, -1);
  // 104 bytes in front and 41 cards of four bytes make 268; the last card lies at 104 + 40 * 4 =
  // 264.
  EXPECT_EQ(Last().body.size(), 268u);
  EXPECT_EQ(At(Last().body, 100), 41);
  EXPECT_EQ(At(Last().body, 264), hand[40]);
  EXPECT_EQ(At(Last().body, 80), ClassifyPlayCards(hand));
  // A check with a known answer, since the line above only compares the body with the same
  // classifier.
  EXPECT_EQ(ClassifyPlayCards(Hand({0, 100}).data()), kTypePair);
}

TEST_F(GameRequests, ExitReasonIsCutAtACharacterBoundary) {
  requests.REQ_AskExit("let me go");
  // 16 bytes of header and 64 for the reason: at most 63 bytes of text and a terminator.
  EXPECT_EQ(Last().body.size(), 80u);
  EXPECT_EQ(Last().code, 400006u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Last().body.data() + 16)), "let me go");
  // 62 single bytes and a double-byte character: the character does not fit in 63.
  std::string reason(62, 'a');
  reason += "\xC4\xE3";
  requests.REQ_AskExit(reason);
  // Cutting at 63 would leave the lead byte C4 without its second byte, so the whole character
  // goes and 62 bytes remain.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Last().body.data() + 16)), std::string(62, 'a'));
  // Single bytes do fill all 63 places, so the 62 above comes from the character boundary and not
  // from a lower limit.
  requests.REQ_AskExit(std::string(100, 'b'));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Last().body.data() + 16)), std::string(63, 'b'));
}

TEST_F(GameRequests, PlayReplies) {
  const std::vector<int> hand = Hand({5, 105, 205, 6, 106});
  const int* cards = hand.data();
  int corrected[kHandSlots], next, leads;
  // Puts -1 in every output before each reply, so that an unwanted write can be seen.
  auto reset = [&] {
    std::fill(std::begin(corrected), std::end(corrected), -1);
    next = -1;
    leads = -1;
  };
  reset();
  // An accepted play answers with two words, the next chair and then the lead flag.
  sender.replies.push_back({true, 10, Words({3, 1})});
  EXPECT_TRUE(requests.REQ_ThrowCards(cards, corrected, &next, &leads, -1));
  EXPECT_EQ(next, 3);
  EXPECT_EQ(leads, 1);

  // Five cards corrected to four: the fifth slot keeps the caller's -1, the outputs untouched.
  reset();
  // In a correction the card count is the word at offset 16 and the cards follow from 20; here the
  // count is 4.
  std::vector<BYTE> four = Words({0, 0, 0, 0, 4, 5, 105, 205, 6});
  sender.replies.push_back({true, RSP_CardsCorrected, four});
  // The result is false although the corrected cards were taken: true is kept for an accepted
  // play.
  EXPECT_FALSE(requests.REQ_ThrowCards(cards, corrected, &next, &leads, -1));
  EXPECT_EQ(std::vector<int>(corrected, corrected + 5), (std::vector<int>{5, 105, 205, 6, -1}));
  EXPECT_EQ(next, -1);

  // n = 42, or n beyond the reply: nothing written.
  const struct { const char* name; DWORD code; std::vector<BYTE> data; } refused[] = {
      {"corrected n 42", RSP_CardsCorrected, [] { auto d = Words({0, 0, 0, 0, 42}); d.resize(20 + 168, 0); return d; }()},
      {"corrected n beyond the reply", RSP_CardsCorrected, Words({0, 0, 0, 0, 3, 5, 105})},
      {"corrected without data", RSP_CardsCorrected, {}},
      {"accepted without data", 10, {}},
      {"accepted, short", 10, Words({1})},
      {"accepted, next chair 4", 10, Words({4, 0})},
      {"refused", 1010, Words({1, 0})},
  };
  // The 42-card reply carries 20 + 42 * 4 bytes, so it is refused for its count and not for its
  // length. The three-card one holds only two cards, 28 bytes where 32 are needed. Chair 4 lies
  // outside 0 to 3.
  for (const auto& r : refused) {
    reset();
    sender.replies.push_back({true, r.code, r.data});
    EXPECT_FALSE(requests.REQ_ThrowCards(cards, corrected, &next, &leads, -1)) << r.name;
    EXPECT_EQ(corrected[0], -1) << r.name;
    EXPECT_EQ(next, -1) << r.name;
  }
  reset();
  sender.replies.push_back({false, 0, {}});
  EXPECT_FALSE(requests.REQ_ThrowCards(cards, corrected, &next, &leads, -1)) << "not sent";
}

TEST_F(GameRequests, PassBidAndTableRecordReplies) {
  int next = -1, leads = -1;
  sender.replies.push_back({true, 10, Words({1, 0})});
  EXPECT_TRUE(requests.REQ_PassCards(&next, &leads));
  EXPECT_EQ(next, 1);
  EXPECT_EQ(leads, 0);
  // The same empty reply fails a pass, which needs the next chair, but satisfies the bid further
  // down, which needs only the code.
  sender.replies.push_back({true, 10, {}});
  EXPECT_FALSE(requests.REQ_PassCards(&next, &leads)) << "accepted without data";
  sender.replies.push_back({true, 1010, {}});
  EXPECT_FALSE(requests.REQ_AuctionBanker(0, 1));
  sender.replies.push_back({true, 10, {}});
  EXPECT_TRUE(requests.REQ_AuctionBanker(0, 1));

  std::vector<BYTE> record(sizeof(TableInfo), 0);
  PutRecordInt(record.data(), 0, 9);
  // One byte short of a TableInfo: the record must be refused whole, leaving the round at 0.
  sender.replies.push_back({true, 10, std::vector<BYTE>(record.begin(), record.end() - 1)});
  EXPECT_FALSE(requests.REQ_TableInfo()) << "a short record";
  EXPECT_EQ(table.Info().round, 0);
  sender.replies.push_back({true, 10, record});
  EXPECT_TRUE(requests.REQ_TableInfo());
  EXPECT_EQ(table.Info().round, 9);
}

TEST_F(GameRequests, ReadyAndAnswersThatClearTheStatusOnlyWhenSent) {
  std::vector<BYTE> block = Words({kUser, kRoom, kTable, kChair, 0, 0, 0, 0});
  // Old text in the error string shows that a successful request clears it.
  std::string error = "old";
  EXPECT_TRUE(requests.REQ_Ready(error, block.data()));
  EXPECT_EQ(error, "");
  EXPECT_EQ(Last().code, 201160u);
  EXPECT_EQ(Last().body, block);
  sender.replies.push_back({false, 0, {}});
  EXPECT_FALSE(requests.REQ_Ready(error, block.data()));
  EXPECT_EQ(error, "not sent") << "the caller shows the text";

  table.SetStatus(TS_WAITING_SHOW);
  // The show answer wants no reply, yet the failed send must be noticed: the waiting status stays
  // until a later send succeeds.
  sender.replies.push_back({false, 0, {}});
  EXPECT_FALSE(requests.REQ_JiaoPai(1));
  EXPECT_TRUE(table.IsStatus(TS_WAITING_SHOW));
  EXPECT_TRUE(requests.REQ_JiaoPai(1));
  EXPECT_TRUE(table.IsStatusIdle());
  // Two status bits are set at once, and a sent deal-over must leave neither.
  table.SetStatus(TS_GAME_STARTED | TS_PLAYING);
  EXPECT_TRUE(requests.REQ_DEALOK(1));
  EXPECT_TRUE(table.IsStatusIdle());
  EXPECT_EQ(CGameRequests::GetRequestTimeout(221080), 10);
}

TEST(GamePlayCorrections, ResendsAFewTimesThenGivesUp) {
  CPlayCorrections corrections;
  for (int i = 0; i < CPlayCorrections::kMaxResends; ++i) EXPECT_TRUE(corrections.AllowResend()) << i;
  // The refusal also resets the count, which is why the very next call is allowed again.
  EXPECT_FALSE(corrections.AllowResend()) << "then the table is resynchronised";
  EXPECT_TRUE(corrections.AllowResend()) << "and the next play starts afresh";
  // One resend has been used by now. Without the reset the loop's last call would be refused.
  corrections.Reset();
  for (int i = 0; i < CPlayCorrections::kMaxResends; ++i) EXPECT_TRUE(corrections.AllowResend());
}
}  // namespace
