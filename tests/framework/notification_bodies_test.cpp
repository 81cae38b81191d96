// The framework notifications' body decoders: the fields at the offsets the server writes, texts
// read to their NUL, width or the body's end, and every body that lacks a field or a text's first
// byte, or counts more than the client holds, refused whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/notices/notification_bodies.h"
#include "tests/support/body_bytes.h"

namespace {

// Several tests hand over a temporary body; it lives until the end of the full statement, so the
// decoder can read it. A notice that keeps a pointer into the body, such as userInfo, needs a
// named body that outlives the checks.
const BYTE* Data(const BodyBytes& b) { return b.Get().data(); }
size_t Size(const BodyBytes& b) { return b.Get().size(); }

// The 136 bytes are the smallest user info the decoder takes. The chair is the caller's choice, so
// the same body serves for the accepted chair 2 and for the refused 8 and -1.
BodyBytes UserInfoBody(int userId, int chair) {
  BodyBytes b(136);
  b.Word(0, userId).Word(16, chair).Text(36, "张三");
  return b;
}

// The head takes 64 bytes: the table at +4, the count at +8 and the ids from +12, 4 bytes each.
// One 136-byte user info per id follows, with its index as the chair, and then the game record.
// Four ids and a record of 20 bytes make 64 + 544 + 20 = 628 bytes.
BodyBytes Assignment(int table, const std::vector<int>& ids, size_t gameRecord) {
  BodyBytes b(64 + 136 * ids.size() + gameRecord);
  b.Word(4, table).Word(8, static_cast<int>(ids.size()));
  for (size_t i = 0; i < ids.size(); ++i) {
    b.Word(12 + 4 * i, ids[i]);
    b.Word(64 + 136 * i, ids[i]).Word(64 + 136 * i + 16, static_cast<int>(i));
  }
  for (size_t i = 0; i < gameRecord; ++i) b.Bytes(64 + 136 * ids.size() + i, "\x5A", 1);
  return b;
}

}  // namespace

// Fields of one body get different values, so a decoder that reads a neighbouring offset gives a
// wrong number instead of passing by chance.
TEST(NotificationBodiesTest, FieldsComeFromTheirOffsets) {
  CallPlayerNotice call{};
  ASSERT_TRUE(DecodeCallPlayer(Data(BodyBytes(40).Word(0, 11).Word(16, 22)), 40, call, nullptr));
  EXPECT_EQ(call.callerId, 11);
  EXPECT_EQ(call.calleeId, 22);

  ChatNotice chat{};
  BodyBytes chatBody = BodyBytes(128).Word(0, 33).Text(48, "你好");
  ASSERT_TRUE(DecodeChat(Data(chatBody), Size(chatBody), chat, nullptr));
  EXPECT_EQ(chat.speakerId, 33);
  EXPECT_EQ(chat.text, "你好");

  UserLeaveNotice leave{};
  // The table's word at +28 ends with byte 31, so 32 bytes is the least this body can have; the
  // refusals below try 31.
  ASSERT_TRUE(DecodeUserLeaveTable(Data(BodyBytes(32).Word(0, 44).Word(4, 3).Word(28, 7)), 32, leave, nullptr));
  EXPECT_EQ(leave.userId, 44);
  EXPECT_EQ(leave.chair, 3);
  EXPECT_EQ(leave.tableNo, 7);

  BodyBytes info = UserInfoBody(55, 2);
  UserEnterNotice enter{};
  ASSERT_TRUE(DecodeUserEnterTable(Data(info), Size(info), enter, nullptr));
  EXPECT_EQ(enter.chair, 2);
  // The notice points into the body and copies nothing, so it is good only as long as the body is.
  EXPECT_EQ(enter.userInfo, Data(info));

  std::int32_t word = 0;
  ASSERT_TRUE(DecodeFirstWord(Data(BodyBytes(4).Word(0, -9)), 4, word, nullptr));
  EXPECT_EQ(word, -9);

  // A count word, then rows of 52 bytes: row 0 starts at 4 and row 1 at 56. Within a row the title
  // starts at +36 and its 16 bytes reach the row's end, so the title of row 1 also ends the body,
  // at byte 108.
  BodyBytes rows(4 + 2 * 52);
  rows.Word(0, 2).Word(4 + 16, 66).Word(4 + 24, 120).Word(4 + 28, 5000).Word(4 + 32, 3).Text(4 + 36, "学徒");
  rows.Word(56 + 16, 77).Text(56 + 36, "0123456789ABCDEF");  // a title that fills its 16 bytes
  std::vector<ScoreRow> scores;
  ASSERT_TRUE(DecodeScoreUpdate(Data(rows), Size(rows), scores, nullptr));
  ASSERT_EQ(scores.size(), 2u);
  EXPECT_EQ(scores[0].userId, 66);
  EXPECT_EQ(scores[0].score, 120);
  EXPECT_EQ(scores[0].silver, 5000);
  EXPECT_EQ(scores[0].level, 3);
  EXPECT_STREQ(scores[0].levelTitle, "学徒");
  EXPECT_STREQ(scores[1].levelTitle, "0123456789ABCDEF") << "whole, with a NUL of its own";

  ServerMessageNotice message{};
  BodyBytes messageBody = BodyBytes(60).Word(0, 88).Word(8, 8).Text(36, "大家好");
  ASSERT_TRUE(DecodeServerMessage(Data(messageBody), Size(messageBody), message, nullptr));
  EXPECT_EQ(message.userId, 88);
  EXPECT_EQ(message.kind, 8);
  EXPECT_EQ(message.text, "大家好");

  std::string over;
  BodyBytes overBody = BodyBytes(20).Text(8, "比赛结束");
  ASSERT_TRUE(DecodeGameOverText(Data(overBody), Size(overBody), over, nullptr));
  EXPECT_EQ(over, "比赛结束");
}

// A text ends at its NUL, at its field's width or at the body's end: one that fills its field or
// the rest of the body is whole without a NUL.
TEST(NotificationBodiesTest, TextsWithoutANulAreReadToTheirWidthOrTheBodysEnd) {
  const std::string full(62, 'a');
  ChatNotice chat{};
  // The field covers bytes 48 to 109, so "bc" lands at 110 and 111, just behind it, and must not
  // show up in the text.
  BodyBytes chatBody = BodyBytes(128).Text(48, full + "bc");
  ASSERT_TRUE(DecodeChat(Data(chatBody), Size(chatBody), chat, nullptr));
  EXPECT_EQ(chat.text, full) << "the chat text's field is 62 bytes";
  // Only 60 - 48 = 12 bytes are left for a field of 62, so here the body's end is the limit and
  // not the width.
  BodyBytes shortChat = BodyBytes(60).Text(48, std::string(12, 'a'));
  ASSERT_TRUE(DecodeChat(Data(shortChat), Size(shortChat), chat, nullptr));
  EXPECT_EQ(chat.text, std::string(12, 'a'));

  std::string over;
  BodyBytes overBody = BodyBytes(12).Text(8, "abcd");
  ASSERT_TRUE(DecodeGameOverText(Data(overBody), Size(overBody), over, nullptr));
  EXPECT_EQ(over, "abcd");

  ServerMessageNotice message{};
  BodyBytes messageBody = BodyBytes(40).Word(8, 2).Text(36, "abcd");
  ASSERT_TRUE(DecodeServerMessage(Data(messageBody), Size(messageBody), message, nullptr));
  EXPECT_EQ(message.text, "abcd");

  ResultLinkNotice link;
  // The ten characters fill bytes 32 to 41 exactly. The split at the bar has to work on a text
  // that was ended by the body's size.
  BodyBytes linkBody = BodyBytes(42).Text(32, "end|http:/");
  ASSERT_TRUE(DecodeResultLink(Data(linkBody), Size(linkBody), link, nullptr));
  EXPECT_EQ(link.message, "end");
  EXPECT_EQ(link.address, "http:/");
}

TEST(NotificationBodiesTest, EndBoxesTakeTheUserAndTheLimitOfTheirCode) {
  struct Case {
    DWORD code;
    size_t size;
    int userId, limit;
  };
  // Each size is the smallest its code accepts: 4 bytes for a user alone, 16 for a limit at +12
  // and 12 for a limit at +8.
  const Case cases[] = {
      {NTF_SilverShort, 4, 101, 0},    {NTF_ScoreTooLow, 4, 101, 0},     {NTF_ScoreTooHigh, 4, 101, 0},
      {NTF_UserRoundLimit, 16, 101, 30}, {NTF_TableRoundLimit, 12, 0, 40},
  };
  for (const Case& c : cases) {
    BodyBytes b(c.size);
    // Every body carries 101 in its first word. The table limit still expects user 0, which shows
    // that its decoder does not take that word for a user.
    b.Word(0, 101);
    if (c.code == NTF_UserRoundLimit) b.Word(12, 30);
    if (c.code == NTF_TableRoundLimit) b.Word(8, 40);
    // Starting from -1 shows that the expected zeros are written by the decoder and not left over.
    UserLimitNotice n{-1, -1};
    ASSERT_TRUE(DecodeUserLimit(c.code, Data(b), Size(b), n, nullptr)) << c.code;
    EXPECT_EQ(n.userId, c.userId) << c.code;
    EXPECT_EQ(n.limit, c.limit) << c.code;
    EXPECT_FALSE(DecodeUserLimit(c.code, Data(b), Size(b) - 1, n, nullptr)) << c.code << " one byte short";
  }
}

TEST(NotificationBodiesTest, OpeningHoursWithNoWindowOrSome) {
  OpeningHoursNotice hours{};
  ASSERT_TRUE(DecodeOpeningHours(Data(BodyBytes(12)), 12, hours, nullptr)) << "no window needs no time";
  EXPECT_EQ(hours.count, 0);

  // The starts lie from +28 and the ends from +60, 4 bytes per window. Eight of each fill 28 to 59
  // and 60 to 91, which gives the full size of 92.
  BodyBytes one(92);
  one.Word(8, 1).Word(28, 800).Word(60, 2330);
  // The size passed is smaller than the buffer on purpose: one window needs 60 + 4 = 64 bytes, and
  // the unused windows behind it are not asked for.
  ASSERT_TRUE(DecodeOpeningHours(Data(one), 64, hours, nullptr)) << "window 0 ends at +60..+63";
  EXPECT_EQ(hours.count, 1);
  EXPECT_EQ(hours.starts[0], 800);
  EXPECT_EQ(hours.ends[0], 2330);
  EXPECT_FALSE(DecodeOpeningHours(Data(one), 63, hours, nullptr));

  BodyBytes eight(92);
  // The last window, index 7, has its start at 28 + 28 = 56 and its end at 60 + 28 = 88, up to the
  // body's last byte.
  eight.Word(8, 8).Word(28 + 28, 900).Word(60 + 28, 1000);
  ASSERT_TRUE(DecodeOpeningHours(Data(eight), 92, hours, nullptr));
  EXPECT_EQ(hours.starts[7], 900);
  EXPECT_EQ(hours.ends[7], 1000);
}

TEST(NotificationBodiesTest, TheResultLinkSplitsAtItsFirstBar) {
  struct Case {
    const char* text;
    const char* message;
    const char* address;
  };
  // Only the first bar splits, so a later one stays in the address. A text without a bar is all
  // address with an empty message, and a lone bar leaves both empty.
  const Case cases[] = {
      {"本局结束|http://results.example/a?b|c", "本局结束", "http://results.example/a?b|c"},
      {"http://results.example/only", "", "http://results.example/only"},
      {"|", "", ""},
  };
  for (const Case& c : cases) {
    BodyBytes b(32 + std::string(c.text).size() + 1);
    b.Text(32, c.text);
    ResultLinkNotice n;
    ASSERT_TRUE(DecodeResultLink(Data(b), Size(b), n, nullptr)) << c.text;
    EXPECT_EQ(n.message, c.message);
    EXPECT_EQ(n.address, c.address);
  }
}

TEST(NotificationBodiesTest, TheTableAssignmentPointsAtItsInfosAndTheGameRecordBehindThem) {
  BodyBytes b = Assignment(5, {1001, 1002, 1003, 1004}, 20);
  TableAssignmentNotice n{};
  ASSERT_TRUE(DecodeTableAssignment(Data(b), Size(b), n, nullptr));
  EXPECT_EQ(n.tableNo, 5);
  ASSERT_EQ(n.count, 4);
  EXPECT_EQ(n.userIds[3], 1004);
  // Both pointers lead into the body itself: the infos begin at 64 and the game record at 64 + 544
  // = 608, with the rest of the body as its length.
  EXPECT_EQ(n.userInfos, Data(b) + 64);
  EXPECT_EQ(n.gameRecord, Data(b) + 64 + 4 * 136);
  EXPECT_EQ(n.gameRecordLength, 20u);

  BodyBytes empty = Assignment(2, {}, 0);
  // The notice is used again on purpose: the count of 4 and the record length of 20 from before
  // must both be overwritten with 0.
  ASSERT_TRUE(DecodeTableAssignment(Data(empty), Size(empty), n, nullptr));
  EXPECT_EQ(n.count, 0);
  EXPECT_EQ(n.gameRecordLength, 0u);
}

// Every body that a decoder must refuse: what it lacks, named by the case.
TEST(NotificationBodiesTest, MalformedBodiesAreRefusedWhole) {
  struct Case {
    const char* what;
    DWORD code;
    BodyBytes body;
  };
  // Short bodies end before a field's last byte or a text's first one: the callee at +16 needs 20
  // bytes, and the case has 19. Bodies with a count of 9 are long enough for nine entries, so the
  // count alone must refuse them. The count 0x7FFFFFFF times 52 plus 4 wraps to -48 in 32 bits,
  // which a plain comparison with the 56 bytes present would let through.
  const Case cases[] = {
      {"call without the callee", NTF_CallPlayer, BodyBytes(19)},
      {"chat cut before its text", NTF_Chat, BodyBytes(48)},
      {"leave without its table", NTF_UserLeaveTable, BodyBytes(31)},
      {"user info cut short", NTF_UserEnterTable, BodyBytes(135).Word(16, 1)},
      {"user info for chair 8", NTF_UserEnterTable, UserInfoBody(5, 8)},
      {"user info for chair -1", NTF_UserEnterTable, UserInfoBody(5, -1)},
      {"watcher leave without a user", NTF_WatcherLeave, BodyBytes(3)},
      {"hall event without its word", NTF_HallEvent, BodyBytes(0)},
      {"assignment without a count", NTF_RandomTable, BodyBytes(11)},
      {"assignment of 9 users", NTF_RandomTable, BodyBytes(64 + 9 * 136).Word(8, 9)},
      {"assignment of -1 users", NTF_RandomTable, BodyBytes(64).Word(8, -1)},
      {"assignment whose infos are cut", NTF_RandomTable, BodyBytes(64 + 2 * 136 - 1).Word(8, 2)},
      {"scores without a count", NTF_ScoreUpdate, BodyBytes(3)},
      {"scores with a row missing", NTF_ScoreUpdate, BodyBytes(4 + 52 * 2 - 1).Word(0, 2)},
      {"scores with a count that overflows", NTF_ScoreUpdate, BodyBytes(56).Word(0, 0x7FFFFFFF)},
      {"scores with a count below 0", NTF_ScoreUpdate, BodyBytes(56).Word(0, -1)},
      {"silver short without a user", NTF_SilverShort, BodyBytes(2)},
      {"round limit without its limit", NTF_UserRoundLimit, BodyBytes(15)},
      {"table limit without its limit", NTF_TableRoundLimit, BodyBytes(11)},
      {"opening hours without a count", NTF_OutsideOpenHours, BodyBytes(11)},
      {"nine opening windows", NTF_OutsideOpenHours, BodyBytes(200).Word(8, 9)},
      {"negative opening windows", NTF_OutsideOpenHours, BodyBytes(200).Word(8, -2)},
      {"game over without a text", NTF_GameOverText, BodyBytes(8)},
      {"server message without a text", NTF_ServerMessage, BodyBytes(36).Word(8, 2)},
      {"result link without a text", NTF_ResultLink, BodyBytes(32)},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(CheckFrameworkNotification(c.code, Data(c.body), Size(c.body), &why)) << c.what;
    // A refusal has to give its reason as well.
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

// The check returns false for a code outside the framework's set too, so false alone does not mean
// a malformed body; IsFrameworkNotification tells the two apart.
TEST(NotificationBodiesTest, OnlyTheFrameworksCodesAreChecked) {
  EXPECT_TRUE(CheckFrameworkNotification(NTF_PlayerLeftGame, nullptr, 0, nullptr)) << "211000 reads nothing";
  EXPECT_TRUE(IsFrameworkNotification(NTF_ResultLink));
  EXPECT_FALSE(IsFrameworkNotification(221170)) << "a game code";
  std::string why;
  EXPECT_FALSE(CheckFrameworkNotification(221170, nullptr, 0, &why));
  EXPECT_FALSE(CheckFrameworkNotification(1, nullptr, 0, &why)) << "the library's own events are the frame's";
}
