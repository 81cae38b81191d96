// The panes' portable rules: every chat line as the pane writes it, names made literal, the
// cut of a typed text, the send interval, the hall's link schemes and the player list's menu
// texts and call offer.
#include "framework/panes/chat_lines.h"
#include "framework/panes/hall_link.h"
#include "framework/panes/player_list_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ChatLines, EveryLineOfThePaneInItsFormat) {
  struct Case {
    const char* what;
    std::string line;
    std::string expected;
  } cases[] = {
      {"welcome", WelcomeLines("新手房", "一区", 2),
       " 欢迎来到<s=180,c=10715996,e=b>新手房\r\n<> 您的位置：一区 第3桌\r\n"},
      {"own face", OwnSpeechLine(ChatFaceText(12)), " 我说：<><z=12>\r\n"},
      {"watcher enters", WatcherEnterLine("李四"), " <c=2906200>李四进入旁观 \r\n"},
      {"watcher leaves", WatcherLeaveLine("李四"), " <c=2906200>李四退出旁观 \r\n"},
      {"player's words", PlayerChatLine("张三", "你好<><z=3>"), " 张三说：<c=8421440>你好<><z=3>\r\n"},
      {"unknown speaker", PlayerChatLine("", "你好"), ""},
      {"system text", ChatRecordLine(2, false, "", "<c=255>维护通知\r\n"), "<c=255>维护通知\r\n"},
      {"user's words", ChatRecordLine(8, false, "张三", "好"), " 张三说：好"},
      {"own words", ChatRecordLine(8, true, "张三", "好"), " 我说：好"},
      {"words of nobody", ChatRecordLine(8, false, "", "好"), ""},
      {"other kind", ChatRecordLine(5, false, "张三", "好"), ""},
      {"call", PlayerCallLine("张三", "李四"), " 张三呼叫 <c=32768>李四\r\n"},
      {"seated", UserSeatedLine("王五", 0), " <c=255>王五进入第1桌 \r\n"},
      {"left", UserLeftLine("王五", 9), " <c=255>王五离开第10桌 \r\n"},
      {"assigned", TableAssignedLine(4), " <c=255>您已经被随机分配到第5桌\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.line, c.expected) << c.what;
}

TEST(ChatLines, NamesAndRoomTextsCannotOpenTags) {
  const std::string name = "<l=http://evil.example/,e=lp>点我";
  EXPECT_EQ(ChatTagLiteral(name), "＜l=http://evil.example/,e=lp＞点我");
  // Every interpolated value; the users' own chat texts keep their tags (faces, colours).
  for (const std::string& line :
       {WatcherEnterLine(name), WatcherLeaveLine(name), PlayerCallLine(name, name), UserSeatedLine(name, 1),
        UserLeftLine(name, 1), ChatRecordLine(8, false, name, "x"), WelcomeLines(name, name, 0)})
    EXPECT_EQ(line.find("<l="), std::string::npos) << line;
  EXPECT_EQ(PlayerChatLine(name, "<><z=2>"), " ＜l=http://evil.example/,e=lp＞点我说：<c=8421440><><z=2>\r\n");
  // Trail bytes of GBK characters are never "<" or ">": a text of them passes unchanged.
  EXPECT_EQ(ChatTagLiteral("\x81\x40\xFE\xFE"), "\x81\x40\xFE\xFE");
}

TEST(ChatSend, TypedTextIsCutTo61BytesAtACharacterBoundary) {
  EXPECT_EQ(CutChatInput(std::string(70, 'a')), std::string(61, 'a'));
  EXPECT_EQ(CutChatInput(std::string(61, 'a')), std::string(61, 'a'));
  // A double-byte character that would straddle byte 61 is left out whole.
  EXPECT_EQ(CutChatInput(std::string(60, 'a') + "说说"), std::string(60, 'a'));
  EXPECT_EQ(CutChatInput(std::string(59, 'a') + "说说"), std::string(59, 'a') + "说");
  EXPECT_EQ(CutChatInput(""), "");
}

TEST(ChatSend, OneSendPerTwoSecondsAcrossTheTickWrap) {
  CChatSendGate gate;
  EXPECT_TRUE(gate.MaySend(100)) << "the first send is free, however early the tick";
  gate.NoteSent(100);
  EXPECT_FALSE(gate.MaySend(100));
  EXPECT_FALSE(gate.MaySend(2099));
  EXPECT_TRUE(gate.MaySend(2100));
  gate.NoteSent(0xFFFFFF00u);
  EXPECT_FALSE(gate.MaySend(0x100));  // 512 ms after, across the wrap
  EXPECT_TRUE(gate.MaySend(0x800));   // 2304 ms after
}

TEST(HallLinks, SchemesByTheirFirstSevenCharactersInAnyCase) {
  struct Case {
    const char* address;
    HallLinkKind kind;
    const char* http;
  } cases[] = {
      {"vrkold://game.example/a?b=1", HallLinkKind::kOld, "http://game.example/a?b=1"},
      {"VRKOLD://game.example/", HallLinkKind::kOld, "http://game.example/"},
      {"vrknew://game.example/x", HallLinkKind::kNew, "http://game.example/x"},
      {"VrkNew:game", HallLinkKind::kNew, "http:game"},
      {"http://game.example/", HallLinkKind::kNone, "http://game.example/"},
      {"about:blank", HallLinkKind::kNone, "http:blank"},
      {"vrkold", HallLinkKind::kNone, "http"},
      {"", HallLinkKind::kNone, "http"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HallLinkKindOf(c.address), c.kind) << c.address;
    EXPECT_EQ(HallLinkToHttp(c.address), c.http) << c.address;
  }
}

TEST(PlayerList, ColumnLayoutsMenuTextsAndTheCallOffer) {
  EXPECT_STREQ(PlayerColumnSpec(false), "用户名|140|0|级别|60|0|积分|80|0|银子|60|0|旁观对象|100|0|");
  EXPECT_STREQ(PlayerColumnSpec(true), "用户名|140|0|银子|80|0|级别|60|0|积分|60|0|旁观对象|100|0|");
  EXPECT_EQ(MenuLevelText("新手"), "级别：新手");
  EXPECT_EQ(MenuScoreText("-20"), "积分：-20分");
  EXPECT_EQ(MenuSilverText("3000"), "银子：3000两");
  // A cell too long for the 128-byte item is cut, never in the middle of a character.
  const std::string cut = MenuLevelText(std::string(200, '\xB0'));
  EXPECT_LE(cut.size(), 127u);
  EXPECT_EQ(cut.size() % 2, 0u);

  EXPECT_TRUE(IsCallOffered(false, false, false));
  EXPECT_FALSE(IsCallOffered(true, false, false)) << "own row";
  EXPECT_FALSE(IsCallOffered(false, true, false)) << "while watching";
  EXPECT_FALSE(IsCallOffered(false, false, true)) << "a watcher's row";

  const CallRecord record = MakeCallRecord(101, 7, 3, 2, 202, 0);
  EXPECT_EQ(record, (CallRecord{101, 7, 3, 2, 202, 0, 0, 0, 0, 0}));
  static_assert(sizeof(CallRecord) == 40);
}

}  // namespace
