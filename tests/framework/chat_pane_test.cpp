// The chat pane under Wine with two clients at one table of the stand-in server: the rate
// limit, the 201211 and 201210 bodies at the server, the 61-byte cut, the words coming back to
// both clients, a face picture in the display, the system lines, and a name with tags shown as
// text.
#include "tests/framework/panes_fixture.h"

#include "framework/win32/util/machine_id.h"
#include "framework/records/request_bodies.h"
#include "framework/win32/test_seams.h"
#include "framework/records/user_records.h"
#include "tests/support/connection_environment.h"
#include "tests/support/hall_test_records.h"
#include "tests/support/message_pump.h"
#include "ui/rich_edit2_loader.h"
#include "framework/win32/app/own_window_messages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

// The chat display is a rich edit control.
class CChatPaneEnvironment : public CConnectionEnvironment {
 public:
  void SetUp() override {
    CConnectionEnvironment::SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(EnsureRichEdit2());
  }
};
const auto* const kSockets = ::testing::AddGlobalTestEnvironment(new CChatPaneEnvironment);

DWORD g_tick = 100000;
DWORD Tick() { return g_tick; }

std::string Hex(const std::vector<BYTE>& bytes) {
  std::string out;
  char two[3];
  for (BYTE b : bytes) {
    std::snprintf(two, sizeof two, "%02x", b);
    out += two;
  }
  return out;
}

class ChatPaneTest : public ::testing::Test, public CPanesFixture {
 protected:
  void SetUp() override {
    SetChatTickSourceForTesting(&Tick);
    std::string error;
    ASSERT_TRUE(server.Start({}, &error)) << error;
    StoreTable(0, nameB.c_str());
    app.HandOver().serverPort = server.Port();
    // The face folder of the hall, with one face.
    const std::string faces = hall.HallDir() + "Share\\Image\\face\\";
    ::CreateDirectoryA((hall.HallDir() + "Share\\Image").c_str(), nullptr);
    ::CreateDirectoryA(faces.c_str(), nullptr);
    WriteTestBitmap(faces + "3.bmp", 20, 20, RGB(255, 200, 0), RGB(200, 0, 0));
    // Client A is the application's; client B a second connection of its own at the table.
    ASSERT_TRUE(Connect(app.connection, receiverA));
    CString text;
    ASSERT_TRUE(app.connection.EnterGame(text)) << static_cast<const char*>(text);
    ASSERT_TRUE(Connect(clientB, receiverB));
    ASSERT_EQ(EnterAs(clientB, whoB()), 200500u);
    ASSERT_TRUE(MakePanes(nullptr, chat));
  }
  void TearDown() override {
    DestroyPanes();
    app.connection.Disconnect();
    clientB.Disconnect();
    SetChatTickSourceForTesting(nullptr);
  }

  bool Connect(CGameConnection& connection, CNetReceiver& receiver) {
    connection.ReadProxySettings(app.GetHallIniPath());
    connection.InitCodec();
    connection.SetNotifyThread(receiver.ThreadId());
    int kind = 0;
    return connection.Connect("", "127.0.0.1", server.Port(), kind);
  }
  RequestIdentity whoA() {
    RequestIdentity who;
    who.userId = kUserA;
    who.roomId = kPaneRoom;
    who.tableNo = kPaneTable;
    who.chair = 0;
    who.gameId = 63;
    char id[kMachineIdSize];
    GetProcessMachineId(id);
    std::memcpy(who.machineId, id, sizeof who.machineId);
    return who;
  }
  RequestIdentity whoB() {
    RequestIdentity who = whoA();
    who.userId = kUserB;
    who.chair = 1;
    return who;
  }
  DWORD EnterAs(CGameConnection& connection, const RequestIdentity& who) {
    UserRecord own = MakeUser(who.userId, who.chair);
    UserInfo info{};
    CGameApp::UserRecordToInfo(&info, &own);
    const std::vector<BYTE> body = BuildEnterGameBody(MakeEnterGameInfo(who, own, 0, 0), info, false);
    return Ask(connection, REQ_EnterGame, body);
  }
  DWORD Ask(CGameConnection& connection, DWORD code, const std::vector<BYTE>& body, BOOL needReply = TRUE) {
    CString text;
    int length = static_cast<int>(body.size());
    DWORD replyCode = 0;
    BYTE* reply = nullptr;
    connection.SendRequest(text, code, length, body.data(), replyCode, reply, needReply);
    CGameConnection::FreeReplyData(reply);
    return replyCode;
  }
  // The bodies of the messages of that code the server logged (waiting for `count` of them).
  std::vector<std::string> Logged(DWORD code, size_t count) {
    std::vector<std::string> bodies;
    for (int tries = 0; tries < 100; ++tries) {
      bodies.clear();
      for (const std::string& line : server.LogLinesStarting("msg "))
        if (LogField(line, "code") == std::to_string(code)) bodies.push_back(LogField(line, "data"));
      if (bodies.size() >= count) break;
      ::Sleep(10);
    }
    return bodies;
  }
  // The chat notifications that reached a client, shown in the pane as the dispatcher does.
  std::vector<ChatNotice> Heard(CNetReceiver& receiver, size_t count) {
    receiver.WaitFor(NTF_Chat, count, 2000);
    std::vector<ChatNotice> notices;
    for (const ReceivedMessage& m : receiver.Messages()) {
      if (m.code != NTF_Chat) continue;
      ChatNotice notice;
      if (DecodeChat(m.data.data(), m.data.size(), notice, nullptr)) notices.push_back(notice);
    }
    return notices;
  }
  void Type(const char* text) { chat->GetInput().SetWindowText(text); }
  void PressEnter() { chat->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

  std::string nameB = "李四";
  CStandInServer server;
  CNetReceiver receiverA, receiverB;
  CGameConnection clientB;
  CTestChatView* chat = new CTestChatView;  // a view: deleted with its window
};

TEST_F(ChatPaneTest, TypedWordsGoOutOnceATwoSecondsAndComeBackToBothClients) {
  Type("大家好");
  PressEnter();
  Type("再来");
  PressEnter();  // within 2 s: not sent, the text stays
  EXPECT_EQ(chat->GetInput().GetWindowText().str(), "再来");
  const auto bodies = Logged(REQ_ChatNoEcho, 1);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0], Hex(RecordBytes(MakeChatBody(whoA(), "大家好"))));
  EXPECT_EQ(chat->GetInput().GetCount(), 1) << "the sent text joins the input's history";
  EXPECT_EQ(chat->GetInput().GetLBText(0).str(), "大家好");

  // Both clients hear it; the speaker writes no line of his own, so the pane shows it once.
  const auto heardA = Heard(receiverA, 1), heardB = Heard(receiverB, 1);
  ASSERT_EQ(heardA.size(), 1u);
  ASSERT_EQ(heardB.size(), 1u);
  EXPECT_EQ(heardB[0].speakerId, kUserA);
  EXPECT_EQ(heardB[0].text, "大家好");
  chat->ShowPlayerChat(heardA[0]);
  EXPECT_NE(ChatText().find(" 张三说：大家好"), std::string::npos) << ChatText();

  g_tick += 2000;
  PressEnter();
  EXPECT_EQ(Logged(REQ_ChatNoEcho, 2).size(), 2u) << "two seconds later the text goes";
  EXPECT_EQ(chat->GetInput().GetWindowText().str(), "");
}

// Chinese typed as a user types it: each character reaches the input's edit box as the
// keyboard's translation or the input method posts it, through the thread's message loop.
TEST_F(ChatPaneTest, ChineseTypedIntoTheInputGoesOutAsGbkAndShowsInBothChats) {
  struct Way {
    const char* what;
    UINT message;  // 0: real keystrokes through SendInput
  };
  const Way ways[] = {{"keystrokes", 0}, {"typed characters", WM_CHAR}, {"input-method characters", WM_IME_CHAR}};
  HWND edit = ::FindWindowExA(chat->GetInput().m_hWnd, nullptr, "Edit", nullptr);
  ASSERT_NE(edit, nullptr);
  const wchar_t typed[] = L"hello 你好，牌";
  const char* const gbk = "hello 你好，牌";
  size_t heard = 0;
  for (const Way& way : ways) {
    chat->GetInput().SetWindowText("");
    ::SetForegroundWindow(host.m_hWnd);
    ::SetFocus(edit);
    for (const wchar_t* c = typed; *c; ++c) {
      if (way.message) {
        ::PostMessageW(edit, way.message, *c, 1);
        continue;
      }
      INPUT keys[2] = {};
      for (INPUT& key : keys) {
        key.type = INPUT_KEYBOARD;
        key.ki.wScan = *c;
        key.ki.dwFlags = KEYEVENTF_UNICODE;
      }
      keys[1].ki.dwFlags |= KEYEVENTF_KEYUP;
      ::SendInput(2, keys, sizeof(INPUT));
    }
    PumpUntil([&] { return chat->GetInput().GetWindowText().str() == gbk; }, 2000);
    EXPECT_EQ(chat->GetInput().GetWindowText().str(), gbk) << way.what;
    PressEnter();
    g_tick += 2000;
    ++heard;
    const auto bodies = Logged(REQ_ChatNoEcho, heard);
    ASSERT_EQ(bodies.size(), heard) << way.what;
    EXPECT_EQ(bodies.back(), Hex(RecordBytes(MakeChatBody(whoA(), gbk)))) << way.what;
    const auto heardA = Heard(receiverA, heard), heardB = Heard(receiverB, heard);
    ASSERT_EQ(heardA.size(), heard) << way.what;
    ASSERT_EQ(heardB.size(), heard) << way.what;
    EXPECT_EQ(heardB.back().text, gbk) << way.what;
    chat->ShowPlayerChat(heardA.back());
    EXPECT_NE(ChatText().find(std::string(" 张三说：") + gbk), std::string::npos) << way.what << ": " << ChatText();
  }
}

TEST_F(ChatPaneTest, ALongTextIsCutTo61BytesAtACharacterBoundary) {
  Type(std::string(70, 'a').c_str());
  PressEnter();
  g_tick += 2000;
  Type((std::string(60, 'b') + "说说").c_str());
  PressEnter();
  const auto bodies = Logged(REQ_ChatNoEcho, 2);
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[0], Hex(RecordBytes(MakeChatBody(whoA(), std::string(61, 'a').c_str()))));
  EXPECT_EQ(bodies[1], Hex(RecordBytes(MakeChatBody(whoA(), std::string(60, 'b').c_str()))));
}

TEST_F(ChatPaneTest, AFaceGoesToTheOthersAndShowsItsPictureHere) {
  SendOwnMessage(chat->m_hWnd, WM_CHAT_FACE, 3);
  SendOwnMessage(chat->m_hWnd, WM_CHAT_FACE, 4);  // within 2 s of the first: not sent
  const auto bodies = Logged(REQ_Chat, 1);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0], Hex(RecordBytes(MakeChatBody(whoA(), "<><z=3>"))));
  const auto heardB = Heard(receiverB, 1);
  ASSERT_EQ(heardB.size(), 1u);
  EXPECT_EQ(heardB[0].text, "<><z=3>");
  EXPECT_TRUE(Heard(receiverA, 0).empty()) << "the sender wrote his own line";
  // " 我说：" and the picture (one object character) in the display.
  EXPECT_NE(ChatText().find(" 我说："), std::string::npos);
  IRichEditOle* ole = chat->GetDisplay().GetIRichEditOle();
  ASSERT_NE(ole, nullptr);
  EXPECT_EQ(ole->GetObjectCount(), 1);
  ole->Release();
  // A text within 2 s of the face is not sent either.
  Type("快");
  PressEnter();
  EXPECT_TRUE(Logged(REQ_ChatNoEcho, 0).empty());
}

// Another program's chat messages: a word that points at readable memory, or at none, and a
// face, are dropped without being read or sent; the client's own senders still reach the pane.
TEST_F(ChatPaneTest, ChatMessagesThatTheClientDidNotSendAreDroppedUnread) {
  const std::string before = ChatText();
  const std::string readable = "<c=255>forged\r\n";
  const auto live = reinterpret_cast<WPARAM>(readable.c_str());
  for (UINT message : {WM_CHAT_APPEND, WM_CHAT_SETINPUT, WM_CHAT_LINK})
    for (WPARAM word : {live, WPARAM(0xDEADBEEF), WPARAM(0)}) chat->SendMessage(message, word, 0);
  chat->SendMessage(WM_CHAT_FACE, 3);
  chat->PostMessage(WM_CHAT_FACE, 3);
  PumpFor(100);
  EXPECT_EQ(ChatText(), before);
  EXPECT_EQ(chat->GetInput().GetWindowText().str(), std::string());
  EXPECT_TRUE(Logged(REQ_Chat, 0).empty()) << "no face sent";

  SendIssuedText(chat->m_hWnd, WM_CHAT_SETINPUT, "李四,");
  EXPECT_EQ(chat->GetInput().GetWindowText().str(), std::string("李四,"));
  SendOwnMessage(chat->m_hWnd, WM_CHAT_FACE, 3);
  EXPECT_EQ(Logged(REQ_Chat, 1).size(), 1u);
}

TEST_F(ChatPaneTest, EverySystemLineShowsItsText) {
  struct Case {
    const char* what;
    std::function<void()> show;
    const char* text;
  } cases[] = {
      {"watcher enters", [&] { chat->ShowWatcherEnter(app.FindUser(kWatcherW)); }, " 王五进入旁观 \r\n"},
      {"watcher leaves", [&] { chat->ShowWatcherLeave(app.FindUser(kWatcherW)); }, " 王五退出旁观 \r\n"},
      {"seated", [&] { chat->ShowUserSeated(app.FindUser(kUserB)); }, " 李四进入第4桌 \r\n"},
      {"left", [&] { chat->ShowUserLeft(app.FindUser(kUserB)); }, " 李四离开第4桌 \r\n"},
      {"assigned", [&] { chat->ShowTableAssigned(); }, " 您已经被随机分配到第4桌\r\n"},
      {"call", [&] { chat->ShowPlayerCall(CallPlayerNotice{kUserB, kUserA}); }, " 李四呼叫 张三\r\n"},
      {"own words", [&] { chat->ShowChatRecord(ServerMessageNotice{kUserA, 8, "好"}); }, " 我说：好"},
      {"system text", [&] { chat->ShowChatRecord(ServerMessageNotice{0, 2, "<c=255>维护\r\n"}); }, "维护\r\n"},
      {"unknown speaker", [&] { chat->ShowPlayerChat(ChatNotice{999, "谁"}); }, ""},
  };
  for (const Case& c : cases) {
    const std::string before = ChatText();
    c.show();
    EXPECT_EQ(ChatText().substr(before.size()), c.text) << c.what;
  }
}

// A line that comes while another message waits stays out of the display until the pane's
// queue has drained; then the burst shows, in order, without anyone flushing it.
TEST_F(ChatPaneTest, ABurstOfLinesShowsOnceTheQueueHasDrained) {
  const int before = chat->GetDisplay().GetTextLength();
  ASSERT_TRUE(chat->PostMessage(WM_NULL));
  SendIssuedText(chat->m_hWnd, WM_CHAT_APPEND, "<c=255>first\r\n");
  SendIssuedText(chat->m_hWnd, WM_CHAT_APPEND, "second\r\n");
  EXPECT_EQ(chat->GetDisplay().GetTextLength(), before) << "pending while the queue holds a message";
  EXPECT_TRUE(PumpUntil([&] { return !chat->GetDisplay().HasPendingTexts(); }, 2000));
  EXPECT_EQ(ChatText().substr(ChatText().size() - 15), "first\r\nsecond\r\n");
}

TEST_F(ChatPaneTest, TheWelcomeNamesTheRoomInBoldSteelBlue) {
  const std::string text = ChatText();
  EXPECT_EQ(text.rfind(" 欢迎来到双扣一区\r\n 您的位置：本地 第4桌\r\n", 0), 0u) << text;
  CHARFORMATA format{};
  format.cbSize = sizeof format;
  const long room = static_cast<long>(std::strlen(" 欢迎来到"));
  chat->GetDisplay().SetSel(room, room + 1);
  chat->GetDisplay().GetSelectionCharFormat(format);
  EXPECT_TRUE(format.dwEffects & CFE_BOLD);
  EXPECT_EQ(format.crTextColor, static_cast<COLORREF>(10715996));
  EXPECT_EQ(format.yHeight, 180);
}

TEST_F(ChatPaneTest, LinksToTheRoomsWebHostAreSignedOnceTheGameIsEntered) {
  std::strcpy(app.GetRoomInfo().webBase, "http://www.game.example/web");
  chat->EnableLinks(TRUE);
  chat->GetDisplay().AppendChatText("<l=http://www.game.example/pay,e=lp>before<>\r\n");
  SendOwnMessage(chat->m_hWnd, WM_GAME_ENTERED);
  chat->GetDisplay().AppendChatText("<l=http://www.game.example/pay,e=lp>after<>\r\n");
  chat->EnableLinks(FALSE);
  int sign = -1;
  EXPECT_EQ(chat->GetDisplay().GetLinkInfo("before", sign).str(), "http://www.game.example/pay");
  EXPECT_EQ(sign, 0) << "the pane did not know the room's hosts yet";
  EXPECT_EQ(chat->GetDisplay().GetLinkInfo("after", sign).str(), "http://www.game.example/pay");
  EXPECT_EQ(sign, 1);
}

class HostileNameTest : public ChatPaneTest {
 protected:
  void SetUp() override {
    nameB = "<l=http://127.0.0.1/x,e=lp>李四";
    ChatPaneTest::SetUp();
  }
};

TEST_F(HostileNameTest, ANameWithTagsShowsAsTextNotAsALink) {
  ASSERT_EQ(Ask(clientB, REQ_ChatNoEcho, RecordBytes(MakeChatBody(whoB(), "点我")), FALSE), 0u);
  const auto heard = Heard(receiverA, 1);
  ASSERT_EQ(heard.size(), 1u);
  chat->EnableLinks(TRUE);  // even while links are shown (a notice), a name makes none
  chat->ShowPlayerChat(heard[0]);
  chat->ShowUserSeated(app.FindUser(kUserB));
  chat->EnableLinks(FALSE);
  const std::string text = ChatText();
  EXPECT_NE(text.find(" ＜l=http://127.0.0.1/x,e=lp＞李四说：点我"), std::string::npos) << text;
  int sign = 0;
  EXPECT_EQ(chat->GetDisplay().GetLinkInfo("李四说：", sign).str(), "");
  EXPECT_EQ(chat->GetDisplay().GetLinkInfo("李四", sign).str(), "");
  EXPECT_EQ(sign, 0);
}

}  // namespace
