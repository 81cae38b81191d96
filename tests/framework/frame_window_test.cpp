// The frame itself, in-process: its title and menu, the hall-alive timer, the hall's messages
// (snapshot, watchers, a player's quit, user details, frame data, forgeries), entering the game
// without a server, a lost connection with and without the turn clock, and the pointer messages
// it takes only from their own senders.
#include "tests/framework/frame_fixture.h"

#include "framework/win32/test_seams.h"
#include "framework/win32/app/own_window_messages.h"
#include "platform/closed_api/skinlib_api.h"
#include "tests/support/body_bytes.h"
#include "tests/support/net_receiver.h"
#include "tests/support/sockets_environment.h"
#include "tests/support/stand_in_server.h"

#include <thread>

namespace {

// Another player's quit goes to the stand-in server over a real connection.
const auto* const kSockets = ::testing::AddGlobalTestEnvironment(new CSocketsEnvironment);

// Waits for WM_QUIT on this thread's queue (running the other messages meanwhile).
bool WaitForQuit(DWORD timeoutMs) {
  // The 64-bit tick count does not wrap in any realistic run, so the plain comparison with the
  // deadline holds.
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  while (GetTickCount64() < deadline) {
    MSG msg;
    // PM_REMOVE takes WM_QUIT off the queue as well, so a quit found here is used up and cannot
    // end a later message loop on this thread.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return true;
      if (!AfxPreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
    // With no handles to wait for, this is a pause of at most 10 ms that new input cuts short, so
    // the loop neither spins nor misses its deadline by much.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return false;
}

// Builds a snapshot with user 1002 at chair 0 and the own user 1001 at the given chair. A chair of
// 0 puts both on the same seat, and the second record is the one that stays; a chair of 1 gives
// the seat the frame takes for its own.
std::vector<BYTE> Snapshot(int ownChair, int period) {
  std::vector<UserRecord> seated = {MakeUser(1002, 0), MakeUser(1001, ownChair)};
  SnapshotParts parts = MakeSnapshotParts(seated, {});
  parts.room.noticePeriod = period;
  return SnapshotBytes(parts);
}

}  // namespace

class FrameWindowTest : public FrameFixture {
 protected:
  // The short delays are set before the base class sets up, so they are already in force for the
  // frame the tests start with. TearDown goes the other way round: the frame's fixture ends first,
  // then the delays are put back.
  void SetUp() override {
    SetFrameDelaysForTesting(50, 50);
    FrameFixture::SetUp();
  }
  void TearDown() override {
    FrameFixture::TearDown();
    SetFrameDelaysForTesting(0, 0);
  }
  // Sends as the hall's own window and returns once the frame has handled the record, so tests can
  // check the effects of most records on the next line without pumping messages.
  LRESULT FromHall(ULONG_PTR id, const std::vector<BYTE>& payload) {
    return SendHallCopyData(frame->m_hWnd, hall.m_hWnd, id, payload.data(), payload.size());
  }
  // Four 32-bit words at offsets 0, 4, 8 and 12: hall window, user, table, chair. A window handle
  // has only 32 significant bits, so the cast to int loses nothing. The hall window in the body is
  // separate from the sender FromHall uses, which lets a test make the two differ.
  std::vector<BYTE> QuitPayload(int table, HWND hallWindow, int user = 1002, int chair = 0) {
    return BodyBytes(16)
        .Word(0, static_cast<int>(reinterpret_cast<INT_PTR>(hallWindow)))
        .Word(4, user)
        .Word(8, table)
        .Word(12, chair)
        .Get();
  }
};

// The frame is created asking for FWS_ADDTOTITLE, the MFC style that adds the document's title to
// the window's. The style must be gone right after creation, or the first update would bring the
// document's different title in.
TEST_F(FrameWindowTest, TheTitleIsTheFramesOwnAndTheMenuGoesWhenItIsShown) {
  CGameDoc document;
  document.SetTitle("对局");
  auto* other = new CTestFrame;
  ASSERT_TRUE(other->Create(nullptr, "双扣", WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
  ::SetMenu(other->m_hWnd, ::CreateMenu());
  EXPECT_FALSE(other->GetStyle() & FWS_ADDTOTITLE);
  other->InitialUpdateFrame(&document, TRUE);
  EXPECT_EQ(other->GetWindowText(), "双扣");
  EXPECT_EQ(::GetMenu(other->m_hWnd), nullptr);
  // No delete follows, because an MFC frame window frees its own object when its window is
  // destroyed.
  other->DestroyWindow();
}

// The hall's window goes without any message to the frame, so the running timer has to notice. The
// quit arrives as WM_QUIT on this thread's queue, while the frame's window still exists and no
// status report has been sent.
TEST_F(FrameWindowTest, TheClientEndsAtOnceWhenTheHallWindowGoes) {
  EXPECT_TRUE(frame->IsTimerSet(kHallAliveTimer));
  hall.DestroyWindow();
  EXPECT_TRUE(WaitForQuit(3000));
  EXPECT_TRUE(FrameAlive()) << "no close: it just quits";
  EXPECT_TRUE(statusReports.empty());
}

TEST_F(FrameWindowTest, ASnapshotWithTheOwnRecordStartsTheNoticePollsAndEntersTheGame) {
  // Cleared first, so that a notice timer seen later can only have got its period from a snapshot.
  app.GetRoomInfo().noticePeriod = 0;
  FromHall(CDS_ROOM_SNAPSHOT, Snapshot(0, 5));
  PumpOnce();
  EXPECT_FALSE(frame->IsTimerSet(kNoticeTimer)) << "the own user sits at chair 1, not 0";
  EXPECT_EQ(app.GetSeatRecord(0)->userId, 1001) << "stored all the same, the later of chair 0's two records";

  EXPECT_EQ(frame->enterRequests, 0);

  // The sender the message names is not asked: a hall may send with 0.
  frame->blockEnterGame = true;
  // The own record now sits at chair 1. Entering is requested through the queue, which is why the
  // count is awaited, while the held-back EnterGame lets the frame live long enough to be looked
  // at.
  const std::vector<BYTE> withOwn = Snapshot(1, 5);
  SendHallCopyData(frame->m_hWnd, nullptr, CDS_ROOM_SNAPSHOT, withOwn.data(), withOwn.size());
  EXPECT_TRUE(PumpUntil([&] { return frame->enterRequests == 1; }));
  // Recorded at the moment of the enter request, so this checks the order: the notice timer must
  // already run when the game is entered.
  EXPECT_TRUE(frame->noticeTimerAtEnter) << "the room's period";
  EXPECT_TRUE(frame->IsTimerSet(kNoticeTimer));

  // EnterGame fails without a server: the frame closes after its pause.
  frame->blockEnterGame = false;
  // Repeats the enter request by hand, this time with the real EnterGame behind it. The failure
  // must leave exactly one status report, of kind 2.
  PostOwnMessage(frame->m_hWnd, WM_ENTER_GAME);
  EXPECT_TRUE(PumpUntil([&] { return !FrameAlive(); }, 3000));
  EXPECT_EQ(statusReports, std::vector<int>{2});
}

// Zero and a negative period are both taken as no polling. Each pass goes on to enter the game,
// fails without a server and closes the frame, so the next pass has to make a new one.
TEST_F(FrameWindowTest, ANoticePeriodOfNothingPollsNever) {
  for (int period : {0, -5}) {
    if (!FrameAlive()) MakeFrame();
    FromHall(CDS_ROOM_SNAPSHOT, Snapshot(1, period));
    PumpUntil([&] { return !FrameAlive(); }, 3000);
    EXPECT_TRUE(log.Contains("notice poll period " + std::to_string(period) + ": no polling"));
  }
}

TEST_F(FrameWindowTest, WatchersTakeTheFirstFreePlacesUpToSixtyFour) {
  UserRecord watcher = MakeUser(3001, 2, 1);
  FromHall(CDS_WATCHER_ENTER, BodyBytes(sizeof watcher).Bytes(0, &watcher, sizeof watcher).Get());
  // The first arrival lands in place 1, so place 0 does not count as free here. Filling places 2
  // to 63 below then leaves none of the 64 open.
  EXPECT_EQ(app.GetWatcherRecord(1)->userId, 3001);
  EXPECT_EQ(frame->players.calls, std::vector<std::string>{"add 3001"});
  EXPECT_EQ(frame->chat.calls, std::vector<std::string>{"watcher-enter 3001"});
  for (int i = 2; i < 64; ++i) app.GetWatcherRecord(i)->userId = 4000 + i;
  watcher.userId = 3002;
  FromHall(CDS_WATCHER_ENTER, BodyBytes(sizeof watcher).Bytes(0, &watcher, sizeof watcher).Get());
  // The count stays at the one call from the first watcher: a refused arrival must not reach the
  // player list, nor be found among the users.
  EXPECT_EQ(frame->players.calls.size(), 1u) << "a 65th watcher is neither stored nor shown";
  EXPECT_EQ(app.FindUser(3002), nullptr);
  EXPECT_TRUE(log.Contains("every watcher place taken"));
  FromHall(CDS_WATCHER_ENTER, std::vector<BYTE>(100, 1));
  EXPECT_TRUE(log.Contains("watcher arrival refused"));
}

// Each of the first three rows breaks just one condition (table, hall window, automatic close) and
// the last meets them all, so a failing row points at the condition that was not checked.
TEST_F(FrameWindowTest, AnotherPlayersQuitClosesOnlyForTheOwnTableAndHall) {
  struct Case {
    const char* what;
    int table;
    bool ownHall;
    bool autoClose;
    bool closes;
  };
  const Case cases[] = {
      {"another table", kTable + 1, true, true, false},
      {"another hall window", kTable, false, true, false},
      {"after the server's 211000", kTable, true, false, false},
      {"the own table", kTable, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!FrameAlive()) MakeFrame();
    frame->SetAutoClose(c.autoClose);
    // For the wrong hall the body names the frame's own window: a real window, but not the hall's.
    // The sender is the hall in every row, so only the body decides.
    FromHall(CDS_PLAYER_QUIT, QuitPayload(c.table, c.ownHall ? hall.m_hWnd : frame->m_hWnd));
    EXPECT_EQ(frame->IsTimerSet(kCloseTimer), c.closes);
    EXPECT_EQ(frame->table->calls.size(), c.closes ? 1u : 0u);
    if (c.closes) {
      EXPECT_TRUE(PumpUntil([&] { return !FrameAlive(); }, 3000)) << "the close timer closes the frame";
    } else {
      // Three times the delay of 50 set in SetUp, so a close timer started by mistake would have
      // fired by the time the frame is checked.
      PumpFor(150);
      EXPECT_TRUE(FrameAlive());
    }
  }
}

TEST_F(FrameWindowTest, AnotherPlayersQuitIsReportedOnHisBehalfOnlyWhenSeated) {
  for (const bool watching : {false, true}) {
    SCOPED_TRACE(watching ? "watching" : "seated");
    if (!FrameAlive()) MakeFrame();
    app.HandOver().watcher = watching;
    // The connection writes its reports into the same list as the table's calls, which makes the
    // order of report and reset visible in one comparison.
    app.connection.journal = &frame->table->calls;
    // User 1003 at chair 2 differs from the own user 1001 at chair 1, so a report sent with the
    // own values would show.
    FromHall(CDS_PLAYER_QUIT, QuitPayload(kTable, hall.m_hWnd, 1003, 2));
    const std::vector<std::string> expected =
        watching ? std::vector<std::string>{"reset"} : std::vector<std::string>{"201120 1003 2", "reset"};
    EXPECT_EQ(frame->table->calls, expected) << "his id and chair, then the table cleared";
    // The journal points into the frame's table, so it is taken away before the pump below lets
    // the frame close and the list goes with it.
    app.connection.journal = nullptr;
    EXPECT_TRUE(PumpUntil([&] { return !FrameAlive(); }, 3000));
  }
  app.HandOver().watcher = FALSE;
}

TEST_F(FrameWindowTest, AnotherPlayersQuitReachesTheServerAsHisLeaveOnlyWhenSeated) {
  CStandInServer server;
  CNetReceiver receiver;
  std::string error;
  ASSERT_TRUE(server.Start({}, &error)) << error;
  // The leave reports for user 1003 (the frame's close reports the own user's leave as well).
  const std::string his = BodyBytes(4).Word(0, 1003).Hex();
  // Collects the bodies of leave reports that begin with the user id 1003. The prefix test matters
  // because the frame's own close sends the same request for the own user.
  auto leaves = [&] {
    std::vector<std::string> bodies;
    for (const std::string& line : server.LogLinesStarting("msg "))
      if (LogField(line, "code") == std::to_string(REQ_ReportLeave) && LogField(line, "data").rfind(his, 0) == 0)
        bodies.push_back(LogField(line, "data"));
    return bodies;
  };
  // Watching comes first: its check for an empty list would fail if the seated pass had already
  // put a report in the server's log.
  for (const bool watching : {true, false}) {
    SCOPED_TRACE(watching ? "watching" : "seated");
    if (!FrameAlive()) MakeFrame();
    // The connection may have ended with the previous frame, so each pass connects again if
    // needed. The codec and the thread to notify are set before connecting.
    if (!app.connection.IsConnected()) {
      app.connection.InitCodec();
      app.connection.SetNotifyThread(receiver.ThreadId());
      int kind = 0;
      ASSERT_TRUE(app.connection.Connect("", "127.0.0.1", server.Port(), kind));
    }
    app.HandOver().watcher = watching;
    FromHall(CDS_PLAYER_QUIT, QuitPayload(kTable, hall.m_hWnd, 1003, 2));
    EXPECT_TRUE(PumpUntil([&] { return !FrameAlive(); }, 3000));
    if (watching) {
      // An empty list means something only when the server has caught up with what was sent, so it
      // is synchronised before the look.
      ASSERT_EQ(server.Command("sync"), "ok");
      EXPECT_TRUE(leaves().empty()) << "a watcher reports nobody's leave";
    }
  }
  app.HandOver().watcher = FALSE;
  PumpUntil([&] { return !leaves().empty(); }, 3000);
  const auto bodies = leaves();
  // Exactly one over both passes, so a report that came late from the watching pass would be
  // caught here too.
  ASSERT_EQ(bodies.size(), 1u);
  // The first 32 hex digits are 16 bytes, or four words: 1003, the room, the table and chair 2.
  // Only this beginning is compared; what follows in the body is left open.
  EXPECT_EQ(bodies[0].substr(0, 32),
            BodyBytes(16).Word(0, 1003).Word(4, app.GetRoomId()).Word(8, kTable).Word(12, 2).Hex())
      << "his id, the room, the table and his chair";
  // The server and the receiver are locals of this test, so the connection is ended before they
  // are destroyed.
  app.connection.Disconnect();
}

// With the shared journal the three steps appear in one list and their order is fixed: the report
// for user 1001 at chair 1, the reset, the close. The second call has no connection and no main
// window, and must return false and touch nothing.
TEST_F(FrameWindowTest, LeavingReportsThenClearsTheTableThenCloses) {
  app.connection.journal = &frame->table->calls;
  app.ReportLeave();
  EXPECT_EQ(frame->table->calls, (std::vector<std::string>{"201120 1001 1", "reset", "close"}));
  app.connection.journal = nullptr;
  app.m_pMainWnd = nullptr;
  EXPECT_FALSE(app.ReportLeave()) << "no connection up: nothing reported";
  EXPECT_EQ(frame->table->calls.size(), 3u) << "no frame: no table to clear";
  app.m_pMainWnd = frame;
}

TEST_F(FrameWindowTest, UserDetailsAndFrameDataGoToTheirHooks) {
  UserRecord details = MakeUser(2002, 3, 0, "张三");
  FromHall(CDS_USER_DETAILS, BodyBytes(sizeof details).Bytes(0, &details, sizeof details).Get());
  ASSERT_EQ(frame->details.size(), 1u);
  EXPECT_STREQ(frame->details[0].name, "张三");
  // The helper enciphers the payload and the frame deciphers it. Whole blocks make the result
  // longer than the three bytes sent, so only the beginning is compared.
  FromHall(CDS_FRAME_DATA, {'x', 'y', 'z'});
  ASSERT_EQ(frame->frameData.size(), 1u);
  EXPECT_EQ(frame->frameData[0].substr(0, 3), "xyz") << "deciphered (padded to whole blocks)";
  FromHall(3, {'q'});  // an id the frame does not take
  EXPECT_EQ(frame->frameData.size(), 1u);
  EXPECT_TRUE(log.Contains("hall record of an id the frame does not take: dropped"));
}

// The text and the reported kind follow different rules. A running clock alone turns the report
// from 2 into 5, but the text that urges a return needs a seated player as well, so the third row
// pairs the plain text with 5.
TEST_F(FrameWindowTest, ALostConnectionTellsTheUserAsTheClockSaysAndReportsTheKind) {
  std::strcpy(app.GetRoomInfo().roomName, "双扣一区");
  std::strcpy(app.GetRoomInfo().location, "华东");
  struct Case {
    const char* what;
    bool clock;
    bool watching;
    std::string text;
    int report;
  };
  const Case cases[] = {
      {"no clock", false, false, "与服务器连接断开。", 2},
      {"during a turn", true, false, "断线了！请尽快重入房间续玩。\r\n\r\n您的位置【双扣一区_华东】。", 5},
      {"a watcher during a turn", true, true, "与服务器连接断开。", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!FrameAlive()) MakeFrame();
    // The application outlives each frame, so the 1000 noted in one row would otherwise still be
    // there in the next.
    app.SetDroppedWhileClock(0);
    app.HandOver().watcher = c.watching;
    if (c.clock) frame->table->StartClock();
    // The notification carries the id of the application's current connection, as one from the
    // real connection would.
    PostNotification(frame->m_hWnd, static_cast<DWORD>(app.connection.GetConnectionId()), NETMSG_CLOSED, {});
    PumpOnce();
    const std::vector<OpenBox> boxes = OpenBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].seconds, "30");
    EXPECT_EQ(frame->table->calls, std::vector<std::string>{"reset"});
    Answer(boxes[0], IDOK);
    ASSERT_FALSE(statusReports.empty());
    EXPECT_EQ(statusReports.back(), c.report);
    // The value is the clock's own, 1000 while it runs, and not just a yes or no.
    EXPECT_EQ(lastReport.droppedWhileClock, c.clock ? 1000 : 0);
  }
}

TEST_F(FrameWindowTest, PointerMessagesFromAnyoneElseAreDropped) {
  // The skin button's rectangle: posted, or sent from another thread.
  RECT rect{0, 0, 10, 10};
  // The rectangle is real and readable, so the message is dropped for where it came from and not
  // for a bad pointer.
  frame->PostMessage(WM_SKIN_BUTTON, reinterpret_cast<WPARAM>(&rect));
  PumpOnce();
  bool sent = false;
  std::thread sender([&] {
    ::SendMessageA(frame->m_hWnd, WM_SKIN_BUTTON, reinterpret_cast<WPARAM>(&rect), 0);
    sent = true;
  });
  // A send from another thread blocks until this thread handles messages. Joining before pumping
  // would leave both waiting for each other.
  PumpUntil([&] { return sent; });
  sender.join();
  EXPECT_TRUE(log.Contains("skin button message not from the skin library"));
  // A skin command the frame did not post, and reports of blocks it never issued.
  frame->PostMessage(WM_SKIN_CHANGE, kSkinMenuFirstSkin);
  frame->PostMessage(WM_NOTICE_DOWNLOADED, reinterpret_cast<WPARAM>(&rect));
  frame->PostMessage(WM_OPEN_URL_DONE, reinterpret_cast<WPARAM>(&rect));
  PumpOnce();
  EXPECT_TRUE(log.Contains("a skin change the frame did not post was dropped"));
  EXPECT_TRUE(log.Contains("a notice report for no download of its own was dropped"));
  EXPECT_TRUE(log.Contains("an open-address report for no block of its own was dropped"));
  EXPECT_TRUE(FrameAlive());
  EXPECT_NE(::IsIconic(frame->m_hWnd), TRUE) << "no skin change began";
}

// Both calls use the same timer id, and setting a timer again under its id replaces it. The first
// KillTimer therefore succeeds and the second finds nothing.
TEST_F(FrameWindowTest, TheStatisticsTimerRestartsWithItsPeriod) {
  EXPECT_FALSE(frame->IsTimerSet(kStatsTimer));
  frame->SetStatsTimer(1);
  EXPECT_TRUE(frame->IsTimerSet(kStatsTimer));
  frame->SetStatsTimer(2);
  EXPECT_TRUE(frame->IsTimerSet(kStatsTimer));
  EXPECT_TRUE(frame->KillTimer(kStatsTimer));
  EXPECT_FALSE(frame->KillTimer(kStatsTimer)) << "one timer only";
}

TEST_F(FrameWindowTest, TheWaitTextsOfAPlayersQuitAndOfAnOpenedPage) {
  CHelperThread comm;  // takes the wait texts as the comm thread does
  // Only the thread id is borrowed: texts posted to the application's comm thread land with the
  // helper, which keeps them for the checks.
  CWinThread commThread;
  commThread.m_nThreadID = comm.ThreadId();
  CGameApp::s_pCommThread = &commThread;

  FromHall(CDS_PLAYER_QUIT, QuitPayload(kTable, hall.m_hWnd, 1002, 0));
  ASSERT_TRUE(comm.WaitForMessages(1, 3000));
  EXPECT_EQ(comm.Messages()[0].text, "user1002已经退出,游戏结束。");
  EXPECT_EQ(comm.Messages()[0].lParam, 3) << "seconds";
  PumpUntil([&] { return !FrameAlive(); }, 3000);

  MakeFrame();
  CGameApp::s_pCommThread = &commThread;  // the close stopped "the comm thread"
  // Counted after the new frame is made, so that messages left from the first half and from the
  // close do not shift the indexes below.
  const size_t before = comm.Messages().size();
  app.OpenUrl("http://www.example.com/rules.html", FALSE);
  PumpUntil([&] { return comm.Messages().size() >= before + 2; }, 3000);
  const auto messages = comm.Messages();
  ASSERT_EQ(messages.size(), before + 2);
  // The address has 33 characters and the text shows the first 32 before the dots, so its last
  // letter is missing.
  EXPECT_EQ(messages[before].text, "正在打开http://www.example.com/rules.htm...") << "the page's wait text";
  EXPECT_FALSE(messages.back().hadText) << "the frame hid the wait dialog once the page was open";
  // The static pointer refers to a local of this test and must be cleared before that goes out of
  // scope.
  CGameApp::s_pCommThread = nullptr;
}

// Both lookups go through the main window at each call, so a missing chat pane or a missing frame
// gives no line and a clock of 0. The main window is put back at the end for the fixture.
TEST_F(FrameWindowTest, TheApplicationFindsTheFramesChatPaneAndTableClock) {
  app.AppendChatLine("<c=255>系统消息");
  EXPECT_EQ(frame->chat.calls, std::vector<std::string>{"append <c=255>系统消息"});
  frame->withChat = false;
  app.AppendChatLine("无人听");
  EXPECT_EQ(frame->chat.calls.size(), 1u) << "no chat pane: no line";
  EXPECT_EQ(app.IsClockRunning(), 0);
  frame->table->StartClock();
  EXPECT_EQ(app.IsClockRunning(), 1000);
  app.m_pMainWnd = nullptr;
  EXPECT_EQ(app.IsClockRunning(), 0) << "no frame, no clock";
  app.m_pMainWnd = frame;
}
