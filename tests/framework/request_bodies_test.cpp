// The framework's request bodies byte for byte against the layout tables, and the connection's
// decisions: time-outs, reply texts, the version verdicts, the leave answers, the statistics.
#include "framework/records/connection_rules.h"
#include "framework/records/request_bodies.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/body_bytes.h"
#include "tests/support/hall_test_records.h"
#include "tests/framework/reply_texts.h"

namespace {

// Who() copies this with strcpy, so the text and its NUL must fit who.machineId; the enter body
// gives it the 32 bytes from 24 to 56.
const char kMachineId[] = "00163e5a7b9c0000000000000000000";

// The fields set to non-zero numbers all differ, so two of them swapped in a body show up as wrong
// words.
RequestIdentity Who() {
  RequestIdentity who;
  who.userId = 101;
  who.roomId = 7;
  who.tableNo = 3;
  who.chair = 2;
  who.watcher = 0;
  who.gameId = 63;
  std::strcpy(who.machineId, kMachineId);
  return who;
}

// The flag decides the length: false gives the 108-byte head alone, although ownInfo is passed all
// the same, and true appends the user info from byte 108 on, 244 bytes in all. The arguments 9 and
// 5 land at 72 and 88, and platform4 appears twice, at 4 and at 108 + 4.
TEST(RequestBodies, EnterGameIsTheEnterInfoAndInRandomTableRoomsTheOwnUserInfo) {
  UserRecord own = MakeUser(101, 2, 0, "张三");
  own.platform4 = 0x0A0B0C0D;
  own.silver = 5000;
  const EnterGameInfo info = MakeEnterGameInfo(Who(), own, 9, 5);
  const BodyBytes head = BodyBytes(108).Word(0, 101).Word(4, 0x0A0B0C0D).Word(8, 63).Word(12, 7).Word(16, 3)
                             .Word(20, 2).Text(24, kMachineId).Word(56, 0).Word(72, 9).Word(88, 5);
  UserInfo ownInfo;
  // The comparison covers every byte, so bytes that UserRecordToInfo might leave unwritten must
  // not hold stack contents.
  std::memset(&ownInfo, 0, sizeof ownInfo);
  UserRecordToInfo(ownInfo, own);

  EXPECT_EQ(BuildEnterGameBody(info, ownInfo, false), head.Get());
  BodyBytes full(244);
  full.Bytes(0, head.Get().data(), 108);
  full.Word(108 + 0, 101).Word(108 + 4, 0x0A0B0C0D).Word(108 + 12, 3).Word(108 + 16, 2).Word(108 + 24, 1).Text(108 + 36, "张三")
      .Word(108 + 84, 5000);
  EXPECT_EQ(BuildEnterGameBody(info, ownInfo, true), full.Get());
}

// The words at 0 and 12 are the user and chair reported on, those at 20 to 28 the sender's table,
// chair and id. The word at 16 is 0 when both are the same user (101 and 101) and 1 when they
// differ (555 and 101).
TEST(RequestBodies, LeaveReportAboutTheOwnUserAndAboutAnother) {
  LeaveReport own = MakeLeaveReport(Who(), 101, 2);
  EXPECT_EQ(RecordBytes(own), BodyBytes(96).Word(0, 101).Word(4, 7).Word(8, 3).Word(12, 2).Word(16, 0).Word(20, 3)
                                  .Word(24, 2).Word(28, 101).Text(32, kMachineId).Get());
  LeaveReport other = MakeLeaveReport(Who(), 555, 0);
  EXPECT_EQ(RecordBytes(other), BodyBytes(96).Word(0, 555).Word(4, 7).Word(8, 3).Word(12, 0).Word(16, 1).Word(20, 3)
                                    .Word(24, 2).Word(28, 101).Text(32, kMachineId).Get());
}

// The first three share the words user, room, table and chair at 0 to 12, with their own arguments
// from 16 on. The statistics body has no such start: after the user id come the average and the
// longest time.
TEST(RequestBodies, TheSmallBodies) {
  EXPECT_EQ(BuildHeaderBody(Who(), 32), BodyBytes(32).Word(0, 101).Word(4, 7).Word(8, 3).Word(12, 2).Get());
  EXPECT_EQ(BuildUserRequestBody(Who(), 888),
            BodyBytes(36).Word(0, 101).Word(4, 7).Word(8, 3).Word(12, 2).Word(16, 888).Get());
  EXPECT_EQ(BuildCallPlayerBody(Who(), 102, 1),
            BodyBytes(40).Word(0, 101).Word(4, 7).Word(8, 3).Word(12, 2).Word(16, 102).Word(20, 1).Get());
  EXPECT_EQ(BuildNetStatsBody(101, 20266, 60000), BodyBytes(16).Word(0, 101).Word(4, 20266).Word(8, 60000).Get());
}

// The expected texts count two bytes for a Chinese character. After 59 letters the first one takes
// bytes 60 and 61 and just fits; after 60 letters it would need byte 62, so it is dropped whole
// and 60 bytes are sent.
TEST(RequestBodies, ChatTextIsCutTo61BytesWithoutSplittingACharacter) {
  struct Case {
    std::string text, sent;
  } cases[] = {
      {"你好", "你好"},
      {std::string(70, 'a'), std::string(61, 'a')},
      {std::string(60, 'a') + "中文", std::string(60, 'a')},    // the 61st byte begins a character
      {std::string(59, 'a') + "中文", std::string(59, 'a') + "中"},
      {"", ""},
  };
  for (const Case& c : cases) {
    const ChatBody body = MakeChatBody(Who(), c.text.c_str());
    EXPECT_EQ(RecordBytes(body), BodyBytes(128).Word(0, 101).Word(4, 7).Word(8, 3).Word(12, 2).Text(16, kMachineId)
                                     .Text(48, c.sent).Get())
        << c.text;
  }
}

TEST(ConnectionRules, RequestTimeoutsInSeconds) {
  struct Case {
    DWORD code;
    int seconds;
  } cases[] = {{200110, 30}, {201001, 15}, {201125, 5}, {201130, 5}, {201140, 10}, {221080, 10}, {0, 10}};
  for (const Case& c : cases) EXPECT_EQ(RequestTimeoutSeconds(c.code), c.seconds) << c.code;
}

void ExpectReplyText(const ReplyText& c) {
  const char* text = ReplyCodeText(c.code);
  // A code without a text must give a null pointer; an empty string would fail here.
  if (!c.text) {
    EXPECT_EQ(text, nullptr) << c.code;
  } else {
    EXPECT_STREQ(text, c.text) << c.code;
  }
}

TEST(ConnectionRules, ReplyCodeTexts) {
  for (const ReplyText& c : kServerReplyTexts) ExpectReplyText(c);
  // The connection's own codes, and two that have no text.
  for (const ReplyText& c : {ReplyText{1030, "请求处理超时。"}, ReplyText{1031, "与服务器连接断开。"}, ReplyText{10, nullptr},
                             ReplyText{200500, nullptr}})
    ExpectReplyText(c);
}

// The major number decides before the minor: 4.0 asks for a new program although 0 is below 2, and
// 2.9 counts as older although 9 is above 2. A required number is set just for the part that is
// too low, and an older server version requires nothing.
TEST(ConnectionRules, VersionVerdictsAgainstTheClientsOwn32) {
  struct Case {
    int major, minor;
    bool same;
    const char* text;
    int requiredMajor, requiredMinor;
  } cases[] = {
      {3, 2, true, nullptr, 0, 0},
      {3, 3, false, "您的游戏程序需要更新。", 0, 3},
      {4, 0, false, "您的游戏程序太旧了,必须下载新的程序才能玩游戏。", 4, 0},
      {2, 9, false, "服务正在更新中，请稍候再试。", 0, 0},
      {3, 1, false, "服务正在更新中，请稍候再试。", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
    const VersionVerdict v = JudgeVersion(3, 2, c.major, c.minor);
    EXPECT_EQ(v.same, c.same);
    if (c.text) {
      EXPECT_STREQ(v.text, c.text);
    } else {
      EXPECT_EQ(v.text, nullptr);
    }
    EXPECT_EQ(v.requiredMajor, c.requiredMajor);
    EXPECT_EQ(v.requiredMinor, c.requiredMinor);
  }
}

// Two little-endian words are read, so 8 bytes are enough and the rest of the 28 is ignored; with
// 7 the second word is incomplete.
TEST(ConnectionRules, AVersionReplyNeedsBothWords) {
  const BYTE reply[28] = {3, 0, 0, 0, 3, 0, 0, 0};
  int major = 0, minor = 0;
  EXPECT_TRUE(ParseVersionReply(reply, 28, major, minor));
  EXPECT_EQ(major, 3);
  EXPECT_EQ(minor, 3);
  EXPECT_TRUE(ParseVersionReply(reply, 8, major, minor));
  EXPECT_FALSE(ParseVersionReply(reply, 7, major, minor));
  EXPECT_FALSE(ParseVersionReply(nullptr, 0, major, minor));
}

TEST(ConnectionRules, LeaveAnswers) {
  const BYTE twelve[4] = {12, 0, 0, 0};
  struct Case {
    BOOL sent;
    DWORD code;
    const BYTE* data;
    size_t length;
    bool stay;
    const char* text;
  } cases[] = {
      {TRUE, 210086, nullptr, 0, true, "生命不息，战斗不止，请继续游戏。\r\n(如果有玩家长时间不活动，请您等待2分钟后再退出)"},
      {TRUE, 210085, twelve, 4, true, "系统已经为您分配了随机桌位，\r\n\r\n必须再等 12 秒钟才能离开。"},
      // Without its seconds the wait answer still keeps the user, with the refusal's words.
      {TRUE, 210085, twelve, 3, true, "生命不息，战斗不止，请继续游戏。\r\n(如果有玩家长时间不活动，请您等待2分钟后再退出)"},
      {TRUE, 10, nullptr, 0, false, ""},
      {TRUE, 1030, nullptr, 0, false, ""},
      {FALSE, 210086, nullptr, 0, false, ""},
  };
  for (const Case& c : cases) {
    // The text starts filled, so the cases that let the user leave also prove that it is emptied.
    // A request that was not sent lets the user go whatever its code says.
    std::string text = "before";
    EXPECT_EQ(JudgeAskLeave(c.sent, c.code, c.data, c.length, text), c.stay) << c.code;
    EXPECT_EQ(text, c.text) << c.code;
  }
}

// The cap applies to the results, not to the single times: (100 + 200 + 60500) / 3 is 20266, where
// a third time cut to 60000 would give 20100. TakeReport also clears the collected times, so a
// second call at once gives 0 for both, without dividing by a count of zero.
TEST(ConnectionRules, RoundTripStatisticsAverageAndCapThenStartAgain) {
  CRoundTripStats stats;
  for (DWORD ms : {100u, 200u, 60500u}) stats.Add(ms);
  DWORD average = 0, longest = 0;
  stats.TakeReport(average, longest);
  EXPECT_EQ(average, 20266u);
  EXPECT_EQ(longest, 60000u);
  stats.TakeReport(average, longest);
  EXPECT_EQ(average, 0u);
  EXPECT_EQ(longest, 0u);
  stats.Add(70000);
  stats.TakeReport(average, longest);
  EXPECT_EQ(average, 60000u);
}

}  // namespace
