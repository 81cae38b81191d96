// The notification dispatcher in a frame of its own: each framework notification through the
// frame's WM_NET_MESSAGE to its handler, the records it changes, the panes it tells, the end
// boxes with their texts that close the client, and malformed bodies that change nothing.
#include "tests/framework/frame_fixture.h"

#include "netlib/core/net_message_blocks.h"
#include "tests/support/body_bytes.h"

#include <algorithm>
#include <cstring>

namespace {

// Builds a body of exactly size bytes with the given values at their byte offsets. The exact size
// matters because handlers judge a body by its length: 28 bytes, for example, end just before a
// leave's table number at offset 28.
std::vector<BYTE> Words(size_t size, std::initializer_list<std::pair<size_t, int>> words) {
  BodyBytes b(size);
  for (auto [offset, value] : words) b.Word(offset, value);
  return b.Get();
}

std::vector<BYTE> TextAt(size_t offset, const std::string& text, size_t size = 0) {
  // The body is never shorter than the text with its NUL. With no size given it ends right after
  // the NUL; a text of 4 bytes at offset 48 with size 128 gives 128 bytes, not 53.
  BodyBytes b(std::max(size, offset + text.size() + 1));
  b.Text(offset, text);
  return b.Get();
}

std::vector<BYTE> UserInfoBody(int userId, int chair, int table) {
  // Starts zeroed, so the fields not set here, the nickname among them, are zero. The fixed face
  // number 3 is what a later test looks up as loaded.
  UserInfo info{};
  info.userId = userId;
  info.chair = chair;
  info.tableNo = table;
  info.faceId = 3;
  // The ids used have four digits, so "user1009" and its NUL take 9 bytes of the 32-byte name
  // field.
  std::strcpy(info.name, ("user" + std::to_string(userId)).c_str());
  BodyBytes b(sizeof info);
  b.Bytes(0, &info, sizeof info);
  return b.Get();
}

}  // namespace

using FrameDispatchTest = FrameFixture;

TEST_F(FrameDispatchTest, EveryEndBoxShowsItsTextAndClosesTheClientWithEitherButton) {
  struct Case {
    const char* what;
    DWORD code;
    std::vector<BYTE> body;
    std::string text;
    const char* seconds;
    const char* ok;
    const char* cancel;
  };
  // Hours are packed as hour * 100 + minute: 800 reads 8点00分 and 2330 reads 23点30分. The minutes
  // are padded to two digits, the hour is not.
  const std::string hours = "已超出限定时间，不能继续游戏。下列时间段开放：\r\n\r\n8点00分 ~ 23点30分\r\n";
  // User 4242 is in no record, so the text begins without a name. The user-round limit is read at
  // offset 12 and the table's at 8. For opening hours the count is at 8, the starts begin at 28
  // and the ends at 60. The result link shows only what stands before the bar and has its own
  // button texts.
  const Case cases[] = {
      {"silver", NTF_SilverShort, Words(4, {{0, 1002}}), "user1002的银子不够了，这一桌游戏结束。", "30", "确定", "取消"},
      {"silver of a stranger", NTF_SilverShort, Words(4, {{0, 4242}}), "的银子不够了，这一桌游戏结束。", "30", "确定", "取消"},
      {"score low", NTF_ScoreTooLow, Words(4, {{0, 1003}}), "user1003的积分不够了，这一桌游戏结束。", "30", "确定", "取消"},
      {"score high", NTF_ScoreTooHigh, Words(4, {{0, kOwnUser}}), "user1001的积分超出限制，这一桌游戏结束。", "30", "确定", "取消"},
      {"user rounds", NTF_UserRoundLimit, Words(16, {{0, 1004}, {12, 30}}),
       "user1004的总局数超出限制(30局)，这一桌游戏结束。", "30", "确定", "取消"},
      {"table rounds", NTF_TableRoundLimit, Words(12, {{8, 40}}), "这一桌的局数超出限制(40局)，游戏结束。", "30", "确定", "取消"},
      {"no opening hours", NTF_OutsideOpenHours, Words(12, {}), "已超出限定时间，不能继续游戏。", "60", "确定", "取消"},
      {"opening hours", NTF_OutsideOpenHours, Words(64, {{8, 1}, {28, 800}, {60, 2330}}), hours, "60", "确定", "取消"},
      {"game over", NTF_GameOverText, TextAt(8, "比赛已经结束<c=255>"), "比赛已经结束<c=255>", "60", "确定", "取消"},
      {"result link", NTF_ResultLink, TextAt(32, "本局结束|http://results.example/r?id=1"), "本局结束", "60", "查看成绩", "退出"},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Answering a box ends the client, so the next case needs a new frame.
    if (!FrameAlive()) MakeFrame();
    Notify(c.code, c.body);
    const std::vector<OpenBox> boxes = OpenBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].seconds, c.seconds);
    EXPECT_EQ(boxes[0].ok, c.ok);
    EXPECT_EQ(boxes[0].cancel, c.cancel);
    // The reports pile up over the cases, so the count is taken just before the answer and
    // compared with the one after it.
    const size_t reports = statusReports.size();
    // The answers alternate: index 1 gives Cancel, 2 gives OK, and so on, so over the ten cases
    // each button closes the client five times.
    Answer(boxes[0], ++index % 2 ? IDCANCEL : IDOK);
    EXPECT_FALSE(FrameAlive()) << "the box closed the client";
    ASSERT_EQ(statusReports.size(), reports + 1) << "through the frame's close: the status report";
    EXPECT_EQ(statusReports.back(), 2);
  }
}

TEST_F(FrameDispatchTest, TheResultLinkOpensOnlyAWebAddress) {
  struct Case {
    const char* address;
    bool opened;
  };
  // The third address has the right scheme and is still refused: it holds a space and a quotation
  // mark, so checking the prefix alone would not pass this test.
  const Case cases[] = {{"http://results.example/r?id=1", true},
                        {"file:///C:/windows/notepad.exe", false},
                        {"http://results.example/a b\" /x", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    if (!FrameAlive()) MakeFrame();
    // The list of opened addresses outlives a frame, so it is emptied before each case.
    Opened().clear();
    Notify(NTF_ResultLink, TextAt(32, std::string("看成绩|") + c.address));
    ASSERT_EQ(OpenBoxes().size(), 1u);
    Answer(OpenBoxes()[0], IDOK);
    EXPECT_EQ(Opened().size(), c.opened ? 1u : 0u);
    if (c.opened) {
      EXPECT_NE(Opened()[0].find(c.address), std::string::npos) << Opened()[0];
    }
    EXPECT_FALSE(FrameAlive()) << "opened or not, the box ends the client";
  }
}

TEST_F(FrameDispatchTest, TheOpeningHoursBoxGrowsByALineAWindow) {
  // Two windows: the starts 800 and 1900 are at 28 and 32, their ends 1200 and 2205 at 60 and 64.
  // A start thus pairs with the end 32 bytes after it, which makes 8点00分 ~ 12点00分 and 19点00分 ~
  // 22点05分.
  Notify(NTF_OutsideOpenHours, Words(92, {{8, 2}, {28, 800}, {32, 1900}, {60, 1200}, {64, 2205}}));
  const std::vector<OpenBox> boxes = OpenBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "已超出限定时间，不能继续游戏。下列时间段开放：\r\n\r\n8点00分 ~ 12点00分\r\n19点00分 ~ 22点05分\r\n");
  CRect grown, plain;
  ::GetWindowRect(boxes[0].window, &grown);
  ::DestroyWindow(boxes[0].window);
  PumpOnce();
  // The first box was destroyed rather than answered, so whether the frame is still there is
  // checked and not assumed.
  if (!FrameAlive()) MakeFrame();
  // A box with a one-line text gives the height to compare with.
  Notify(NTF_TableRoundLimit, Words(12, {{8, 3}}));
  ASSERT_EQ(OpenBoxes().size(), 1u);
  ::GetWindowRect(OpenBoxes()[0].window, &plain);
  EXPECT_GT(grown.Height(), plain.Height());
}

TEST_F(FrameDispatchTest, APlayerLeavingTheGameStopsTheAutoCloseAndTheConnectionWithoutABox) {
  // The body is empty: this notice is acted on by its code alone.
  Notify(NTF_PlayerLeftGame, {});
  EXPECT_TRUE(OpenBoxes().empty());
  EXPECT_TRUE(FrameAlive()) << "the game's handler closes the frame, not the framework's";
  EXPECT_FALSE(frame->IsAutoClose());
  EXPECT_EQ(frame->table->calls, std::vector<std::string>{"reset"});
}

TEST_F(FrameDispatchTest, AWatcherWhosePlayerLeavesGetsTheEndBox) {
  // The hand-over must say that this client watches before the leave arrives; for a player the
  // same kind of notice shows no box, as the clock test checks.
  app.HandOver().watcher = 1;
  app.HandOver().chair = 2;  // watches user 1003
  // A leave names the user at offset 0, the chair at 4 and the table at 28. All three match the
  // watched seat here.
  Notify(NTF_UserLeaveTable, Words(32, {{0, 1003}, {4, 2}, {28, kTable}}));
  const std::vector<OpenBox> boxes = OpenBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "user1003 已经离开，旁观结束。");
  EXPECT_EQ(boxes[0].seconds, "30");
  EXPECT_EQ(app.GetSeatRecord(2)->userId, 0) << "cleared after the box took the name";
}

TEST_F(FrameDispatchTest, ScoresGoIntoTheKnownUsersRecords) {
  // The body is a 4-byte count and rows of 52 bytes. In a row the user id is at 16, the score at
  // 24, the silver at 28, the level at 32 and the title at 36, which leaves 16 bytes for the
  // title.
  BodyBytes rows(4 + 3 * 52);
  rows.Word(0, 3);
  // A seated user, a watcher and a user without a record, so one body covers both kinds of record
  // and an id that matches neither.
  const int ids[3] = {1002, kWatcherUser, 4242};
  for (int i = 0; i < 3; ++i) {
    const size_t row = 4 + 52 * static_cast<size_t>(i);
    rows.Word(row + 16, ids[i]).Word(row + 24, 100 + i).Word(row + 28, 5000 + i).Word(row + 32, 7).Text(row + 36, "大师");
  }
  // Row 1 starts at 4 + 52, so its title is at byte 92. Eight characters of two bytes fill the
  // field and leave no NUL in it.
  rows.Text(4 + 52 + 36, "一代宗师独孤求败");  // the watcher's title fills its 16 bytes
  Notify(NTF_ScoreUpdate, rows.Get());
  const UserRecord* seat = app.GetSeatRecord(0);
  EXPECT_EQ(seat->score, 100);
  EXPECT_EQ(seat->silver, 5000);
  EXPECT_EQ(seat->level, 7);
  EXPECT_STREQ(seat->levelTitle, "大师");
  EXPECT_EQ(app.GetWatcherRecord(0)->score, 101);
  // Compared over 16 bytes and not as a C string, since the title as sent has no terminator.
  EXPECT_EQ(std::string(app.GetWatcherRecord(0)->levelTitle, 16), "一代宗师独孤求败");
  // The players pane gets one call for the whole update, and it names the unknown 4242 too.
  EXPECT_EQ(frame->players.calls, std::vector<std::string>{"scores 1002 1005 4242"});
}

// A name and a nickname that fill their fields reach the seat record, and every name read from
// it, with every byte.
TEST_F(FrameDispatchTest, ASeatedUsersNamesThatFillTheirFieldsAreKeptWhole) {
  // An ordinary body first; both names are then overwritten in place, up to the last byte of their
  // fields.
  std::vector<BYTE> body = UserInfoBody(1009, 2, kTable);
  const std::string name = "十六个字的名字正好填满三十二字节";
  const std::string nickname = "八个字的昵称满了";
  // These sizes hold only while the literals are stored with two bytes a character. In UTF-8 the
  // 16 characters would take 48 bytes, and the copies below would cut them.
  ASSERT_EQ(name.size(), 32u);
  ASSERT_EQ(nickname.size(), 16u);
  std::memcpy(body.data() + offsetof(UserInfo, name), name.data(), 32);
  std::memcpy(body.data() + offsetof(UserInfo, nickname), nickname.data(), 16);
  Notify(NTF_UserEnterTable, body);
  EXPECT_EQ(std::string(app.GetUserName(1009)), name);
  // The display name puts the nickname in brackets after the name: 32 + 1 + 16 + 1 = 50 bytes
  // here, so a buffer sized for the name alone would cut it.
  EXPECT_EQ(std::string(app.GetSeatDisplayName(2)), name + "[" + nickname + "]");
}

TEST_F(FrameDispatchTest, SeatsChangeOnlyWhileNoClockRuns) {
  // While the clock runs, both the entry and the leave must be ignored, although their bodies are
  // well formed and the same ones are taken further down.
  frame->table->StartClock();
  Notify(NTF_UserEnterTable, UserInfoBody(1009, 2, kTable));
  Notify(NTF_UserLeaveTable, Words(32, {{0, 1002}, {4, 0}, {28, kTable}}));
  EXPECT_EQ(app.GetSeatRecord(2)->userId, 1003);
  EXPECT_EQ(app.GetSeatRecord(0)->userId, 1002);
  // The table is not told of a change that was refused.
  EXPECT_TRUE(frame->table->calls.empty());

  frame->table->StopClock();
  // Chair 2 still holds user 1003; the entry puts 1009 in that place.
  Notify(NTF_UserEnterTable, UserInfoBody(1009, 2, kTable));
  EXPECT_EQ(app.GetSeatRecord(2)->userId, 1009);
  EXPECT_STREQ(app.GetSeatRecord(2)->name, "user1009");
  EXPECT_NE(app.GetFaceIndex(3), -1) << "its face is loaded";
  Notify(NTF_UserLeaveTable, Words(32, {{0, 1002}, {4, 0}, {28, kTable}}));
  EXPECT_EQ(app.GetSeatRecord(0)->userId, 0);
  // One entry and one leave in each list: the first pair of notices, sent while the clock ran,
  // told no pane.
  EXPECT_EQ(frame->chat.calls, (std::vector<std::string>{"seated 1009", "left 1002"}));
  EXPECT_EQ(frame->players.calls, (std::vector<std::string>{"update 1009", "delete-row 1002"}));
  EXPECT_EQ(frame->table->calls, (std::vector<std::string>{"seated 1009", "left 1002"}));
  EXPECT_TRUE(OpenBoxes().empty()) << "a player, not the watched one";
}

TEST_F(FrameDispatchTest, ALeaveOfAnotherTableOrChairChangesNothing) {
  // Each of these leaves differs from a valid one in a single field: the table, then the chair,
  // then the user. A seat is cleared only when all three agree with it.
  Notify(NTF_UserLeaveTable, Words(32, {{0, 1002}, {4, 0}, {28, kTable + 1}}));
  Notify(NTF_UserLeaveTable, Words(32, {{0, 1002}, {4, 3}, {28, kTable}}));
  Notify(NTF_UserLeaveTable, Words(32, {{0, 4242}, {4, 0}, {28, kTable}}));
  EXPECT_EQ(app.GetSeatRecord(0)->userId, 1002);
  EXPECT_TRUE(frame->players.calls.empty());
}

// The record the user id finds, seats first: a watcher's, or a seated user's, goes with its
// line and its row; a user in no record changes nothing.
TEST_F(FrameDispatchTest, AWatcherLeavingTakesTheRecordTheUserIdFinds) {
  // This notice carries the user id alone, without a chair or a table, so the record has to be
  // found by the id.
  Notify(NTF_WatcherLeave, Words(4, {{0, kWatcherUser}}));
  EXPECT_EQ(app.GetWatcherRecord(0)->userId, 0);
  Notify(NTF_WatcherLeave, Words(4, {{0, 4242}}));
  Notify(NTF_WatcherLeave, Words(4, {{0, 1002}}));
  EXPECT_EQ(app.GetSeatRecord(0)->userId, 0) << "the seated user's record goes";
  // The notice for 4242, sent between the two others, leaves no trace in either pane.
  EXPECT_EQ(frame->chat.calls, (std::vector<std::string>{"watcher-leave 1005", "watcher-leave 1002"}));
  EXPECT_EQ(frame->players.calls, (std::vector<std::string>{"remove 1005", "remove 1002"}));
}

TEST_F(FrameDispatchTest, ARandomTableMakesTheSeatsAnewAndTellsEveryPane) {
  // A head of 64 bytes, then one 136-byte user info for each seated user, then 12 bytes more: 64 +
  // 2 * 136 + 12 = 348.
  BodyBytes body(64 + 2 * 136 + 12);
  // The head holds the new table number at 4, the number of users at 8 and their ids from 12 on.
  body.Word(4, 9).Word(8, 2).Word(12, 2001).Word(16, kOwnUser);
  // Row 0 is user 2001 on chair 0, row 1 this client's own user on chair 1, both at table 9.
  for (int i = 0; i < 2; ++i) body.Bytes(64 + 136 * static_cast<size_t>(i), UserInfoBody(i ? kOwnUser : 2001, i, 9).data(), 136);
  Notify(NTF_RandomTable, body.Get());
  EXPECT_EQ(app.GetTableNo(), 9);
  // The client's own chair follows from the row that carries its user id.
  EXPECT_EQ(app.GetChair(), 1);
  EXPECT_EQ(app.GetSeatRecord(0)->userId, 2001);
  // Chair 2 was taken by user 1003 at the old table; an assignment that leaves a chair out must
  // empty it.
  EXPECT_EQ(app.GetSeatRecord(2)->userId, 0);
  EXPECT_EQ(frame->chat.calls, std::vector<std::string>{"assigned"});
  EXPECT_EQ(frame->players.calls, std::vector<std::string>{"reload"});
  EXPECT_EQ(frame->table->calls, std::vector<std::string>{"assigned"});
}

TEST_F(FrameDispatchTest, ChatLinesCallsAndTheHallsEvent) {
  // The sender's word at offset 0 is left unset, so the pane gets the line as user 0.
  Notify(NTF_Chat, TextAt(48, "你好", 128));
  Notify(NTF_ServerMessage, BodyBytes(60).Word(0, 1002).Word(8, 8).Text(36, "大家好").Get());
  // The caller is at offset 0 and the callee at 16. Both calls reach the chat pane, but a sound is
  // played only when the callee is this client's own user.
  Notify(NTF_CallPlayer, Words(40, {{0, 1002}, {16, 1003}}));
  EXPECT_TRUE(app.sounds.empty()) << "another player was called";
  Notify(NTF_CallPlayer, Words(40, {{0, 1002}, {16, kOwnUser}}));
  EXPECT_EQ(app.sounds, std::vector<int>{29012});
  EXPECT_EQ(frame->chat.calls, (std::vector<std::string>{"chat 0 你好", "record 1002 8 大家好", "call 1002 1003",
                                                         "call 1002 1001"}));
  frame->withChat = false;
  Notify(NTF_Chat, TextAt(48, "无人听", 128));
  EXPECT_EQ(frame->chat.calls.size(), 4u) << "no chat pane: the line is skipped";

  Notify(NTF_HallEvent, Words(4, {{0, 77}}));
  // The message to the hall may arrive after the notice has been handled, so the test pumps until
  // it is there.
  ASSERT_TRUE(PumpUntil([&] { return !hallMessages.empty(); }));
  EXPECT_EQ(hallMessages[0].message, 0x9107u);
  // The hall gets the frame's window and, in the other parameter, the event's word unchanged.
  EXPECT_EQ(hallMessages[0].wParam, reinterpret_cast<WPARAM>(frame->m_hWnd));
  EXPECT_EQ(hallMessages[0].lParam, 77);
}

// Every body that a handler must drop: nothing is shown, no record changes, a log line says why.
// (The notices that end the table end it all the same: the test after this one.)
TEST_F(FrameDispatchTest, MalformedNotificationsChangeNothing) {
  struct Case {
    const char* what;
    DWORD code;
    std::vector<BYTE> body;
  };
  // Most of these bodies stop just short of a field that the handler needs: one score row takes 4
  // + 52 = 56 bytes and gets 55. The huge count comes with room for one row only, and its product
  // with 52 overflows 32 bits, so a size check done in an int would go wrong. The assignment of
  // nine is long enough for nine rows and must be refused for its count alone.
  const Case cases[] = {
      {"scores with a row missing", NTF_ScoreUpdate, Words(4 + 52 - 1, {{0, 1}})},
      {"scores with a huge count", NTF_ScoreUpdate, Words(56, {{0, 0x7FFFFFFF}})},
      {"user info of chair 8", NTF_UserEnterTable, UserInfoBody(1009, 8, kTable)},
      {"user info cut short", NTF_UserEnterTable, std::vector<BYTE>(100)},
      {"leave cut before its table", NTF_UserLeaveTable, Words(28, {{0, 1002}})},
      {"watcher leave without a user", NTF_WatcherLeave, {}},
      {"assignment of nine", NTF_RandomTable, Words(64 + 9 * 136, {{8, 9}})},
      {"assignment cut short", NTF_RandomTable, Words(64 + 136, {{8, 2}})},
      {"chat cut before its text", NTF_Chat, Words(48, {{0, 1002}})},
      {"server message cut before its text", NTF_ServerMessage, Words(36, {{0, 1002}, {8, 2}})},
      {"call without a callee", NTF_CallPlayer, Words(16, {{0, 1002}})},
      {"hall event without a word", NTF_HallEvent, {}},
  };
  // The records are compared byte by byte, so a change to a field that no other check reads would
  // show up too.
  const std::vector<BYTE> before = SeatAndWatcherBytes(app);
  for (const Case& c : cases) {
    const size_t logged = log.Lines().size();
    Notify(c.code, c.body);
    EXPECT_TRUE(OpenBoxes().empty()) << c.what;
    EXPECT_EQ(SeatAndWatcherBytes(app), before) << c.what;
    EXPECT_TRUE(FrameAlive()) << c.what;
    const auto lines = log.Lines();
    // At least one line must be new, otherwise the "dropped" found next could belong to the case
    // before.
    ASSERT_GT(lines.size(), logged) << c.what;
    EXPECT_NE(lines.back().find("dropped"), std::string::npos) << c.what << ": " << lines.back();
  }
  // Nothing resets these lists between the cases, so one look after the loop covers them all.
  EXPECT_TRUE(frame->chat.calls.empty());
  EXPECT_TRUE(frame->players.calls.empty());
  EXPECT_TRUE(frame->table->calls.empty());
  EXPECT_TRUE(hallMessages.empty());
  EXPECT_TRUE(app.sounds.empty());
}

// A notice that ends the table ends it even when a detail of its body can't be read: its box
// without that detail, a log line, and the client closes. The results notice reads its body
// before it closes the connection, and still shows its box.
TEST_F(FrameDispatchTest, AnEndingNoticeWithAnUnreadableDetailStillEndsTheTable) {
  struct Case {
    const char* what;
    DWORD code;
    std::vector<BYTE> body;
    std::string text;
    const char* seconds;
  };
  // An unreadable user leaves the name out of the text, and an unreadable limit drops the whole
  // bracket, as in user1002的总局数超出限制. With nine windows the body is long enough but the count is
  // refused; with one window in 60 bytes the ends, which begin at 60, are missing. Both fall back
  // to the text without hours.
  const Case cases[] = {
      {"silver short without a user", NTF_SilverShort, {1, 2}, "的银子不够了，这一桌游戏结束。", "30"},
      {"score low without a user", NTF_ScoreTooLow, {}, "的积分不够了，这一桌游戏结束。", "30"},
      {"score high without a user", NTF_ScoreTooHigh, {7}, "的积分超出限制，这一桌游戏结束。", "30"},
      {"user rounds without a limit", NTF_UserRoundLimit, Words(12, {{0, 1002}}), "user1002的总局数超出限制，这一桌游戏结束。",
       "30"},
      {"user rounds without a user", NTF_UserRoundLimit, {1}, "的总局数超出限制，这一桌游戏结束。", "30"},
      {"table rounds without a limit", NTF_TableRoundLimit, Words(8, {}), "这一桌的局数超出限制，游戏结束。", "30"},
      {"nine opening windows", NTF_OutsideOpenHours, Words(200, {{8, 9}}), "已超出限定时间，不能继续游戏。", "60"},
      {"opening windows cut", NTF_OutsideOpenHours, Words(60, {{8, 1}}), "已超出限定时间，不能继续游戏。", "60"},
      {"opening hours without a count", NTF_OutsideOpenHours, Words(8, {}), "已超出限定时间，不能继续游戏。", "60"},
      {"game over without a text", NTF_GameOverText, Words(8, {}), "", "60"},
      {"result link without a text", NTF_ResultLink, Words(32, {}), "", "60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!FrameAlive()) MakeFrame();
    // Taken before each notice because the counter runs on over the cases.
    const int disconnects = app.connection.disconnects;
    const size_t logged = log.Lines().size();
    Notify(c.code, c.body);
    const std::vector<OpenBox> boxes = OpenBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].seconds, c.seconds);
    // Checked while the box is still open, so a disconnect made when the client closes is not
    // counted. The results notice has already closed the connection by then; the others have not.
    EXPECT_EQ(app.connection.disconnects - disconnects, c.code == NTF_ResultLink ? 1 : 0);
    const auto lines = log.Lines();
    // Only the lines added since the notice are searched, and the one wanted need not be the last
    // of them.
    EXPECT_TRUE(std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(logged), lines.end(),
                            [](const std::string& line) { return line.find("ends the table") != std::string::npos; }));
    Answer(boxes[0], IDOK);
    EXPECT_FALSE(FrameAlive()) << "the box closed the client";
  }
}

// Texts that fill the rest of the body have no NUL: they are read to the body's end.
TEST_F(FrameDispatchTest, ServerTextsThatRunToTheBodysEndAreShownWhole) {
  // Three characters of two bytes are exactly the 6 bytes after offset 8, so no NUL follows them.
  BodyBytes over(8 + 6);
  over.Text(8, "到此为");
  Notify(NTF_GameOverText, over.Get());
  ASSERT_EQ(OpenBoxes().size(), 1u);
  EXPECT_EQ(OpenBoxes()[0].text, "到此为");
  Answer(OpenBoxes()[0], IDOK);

  if (!FrameAlive()) MakeFrame();
  // The text takes 2 + 7 = 9 bytes and ends the body in the middle of the address. The part before
  // the bar is still shown, and the button still offers the result.
  BodyBytes link(32 + 9);
  link.Text(32, "完|http:/");
  Notify(NTF_ResultLink, link.Get());
  ASSERT_EQ(OpenBoxes().size(), 1u);
  EXPECT_EQ(OpenBoxes()[0].text, "完");
  EXPECT_EQ(OpenBoxes()[0].ok, "查看成绩");
  // Cancel, because this case is about the text shown and not about opening the cut address.
  Answer(OpenBoxes()[0], IDCANCEL);

  if (!FrameAlive()) MakeFrame();
  // The 62 characters run from offset 48 to the end of the body; a reader that kept the last byte
  // for a NUL would pass on 61.
  Notify(NTF_Chat, BodyBytes(48 + 62).Word(0, 1002).Text(48, std::string(62, 'c')).Get());
  EXPECT_EQ(frame->chat.calls, std::vector<std::string>{"chat 1002 " + std::string(62, 'c')});
}

TEST_F(FrameDispatchTest, MessagesOfAnotherConnectionOrNotTheLibrarysAreDroppedAndFreed) {
  // The counters cover the whole process, so only the differences from here on say something about
  // this test.
  const NetBlockCounts before = GetNetBlockCounts();
  // An id one above the frame's own stands for another connection. The notice would show an end
  // box if it were taken.
  PostNotification(frame->m_hWnd, static_cast<DWORD>(app.connection.GetConnectionId()) + 1, NTF_SilverShort,
                   Words(4, {{0, 1002}}));
  PostNotification(frame->m_hWnd, static_cast<DWORD>(app.connection.GetConnectionId()) + 1, NETMSG_CLOSED, {});
  PumpOnce();
  EXPECT_TRUE(OpenBoxes().empty());
  const NetBlockCounts after = GetNetBlockCounts();
  // Each post issues one pair, and a pair that is refused must be freed like one that is handled.
  EXPECT_EQ(after.issued - before.issued, 2u);
  EXPECT_EQ(after.freed - before.freed, 2u);

  // These two are on the stack and were not issued by the library, so taking or freeing them would
  // be wrong. They stay alive until the end of the test, past the pump that delivers their
  // addresses.
  NetRouting routing{};
  NetMessage message{};
  frame->PostMessage(WM_NET_MESSAGE, reinterpret_cast<WPARAM>(&routing), reinterpret_cast<LPARAM>(&message));
  PumpOnce();
  EXPECT_TRUE(log.Contains("did not post")) << "a forged pair is never taken";
  EXPECT_TRUE(FrameAlive());
}

// The queue's posted messages come before its paints: a notification's invalid windows are
// painted before the frame takes the next one, not when the notifications pause.
TEST_F(FrameDispatchTest, WhatANotificationLeftInvalidIsPaintedBeforeTheNext) {
  HWND pane = ::CreateWindowExA(0, "STATIC", "pane", WS_CHILD | WS_VISIBLE, 10, 10, 100, 50, frame->m_hWnd, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(pane, nullptr);
  // Paints due from the pane's creation are done first, so that the loop sees only what it makes
  // invalid itself.
  PumpOnce();
  for (DWORD code : {NTF_Chat, NTF_CallPlayer}) {
    ::Sleep(CGameFrameWnd::kPendingPaintMs + 10);  // past the frame time of the last paint
    ::InvalidateRect(pane, nullptr, FALSE);
    // 128 bytes are long enough for both kinds of notice, so neither is dropped as cut short.
    PostNotification(frame->m_hWnd, static_cast<DWORD>(app.connection.GetConnectionId()), code, Words(128, {}));
    MSG msg;
    // The filter takes the notification alone and leaves a pending WM_PAINT for the pane where it
    // is, so only the handling of the notification can have painted it.
    ASSERT_TRUE(::PeekMessageA(&msg, frame->m_hWnd, WM_NET_MESSAGE, WM_NET_MESSAGE, PM_REMOVE));
    ::DispatchMessageA(&msg);  // this message alone, no paint in between
    RECT update;
    // GetUpdateRect answers FALSE when the window has nothing left to paint, which must hold as
    // soon as the dispatch returns.
    EXPECT_FALSE(::GetUpdateRect(pane, &update, FALSE)) << code;
  }
  ::DestroyWindow(pane);
}
