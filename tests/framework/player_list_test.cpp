// The player list under Wine: rows for the seated players and the watcher from the records in
// both column orders, the bold own row, the context menu's items and what each command sends
// or posts, the see-cards popup answered into request bodies at the server, and a screenshot of
// both panes with two players, a watcher and a chat with a face picture.
#include "tests/framework/panes_fixture.h"

#include "framework/records/request_bodies.h"
#include "framework/win32/app/game_app.h"
#include "framework/win32/panes/see_cards_request_dlg.h"
#include "framework/records/user_records.h"
#include "netlib/win32/connection/socket_window.h"
#include "resources/resource_ids.h"
#include "tests/support/screen_capture.h"
#include "tests/support/test_paths.h"
#include "ui/bitmap_menu.h"
#include "ui/rich_edit2_loader.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Sockets and the rich edit library are set up by the program's environment (chat_pane_test.cpp).

constexpr DWORD kSeeCardsAllow = 221052;

// Two lower-case digits per byte, as in the server's log, so byte n of a body is found at
// character 2n of the text.
std::string Hex(const std::vector<BYTE>& bytes) {
  std::string out;
  char two[3];
  for (BYTE b : bytes) {
    std::snprintf(two, sizeof two, "%02x", b);
    out += two;
  }
  return out;
}

// An open menu runs a message loop of its own and would hold the test until someone closed it. The
// timer fires inside that loop. It belongs to no window, so it is killed by the id passed in; left
// alive it would fire again and could end a later menu.
void CALLBACK CloseMenu(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  ::EndMenu();
}

// The game's pane as far as the tests need it: it captures the menu as it opens (then closes
// it) and answers see-cards requests with 221052 as the game does.
class CProbePlayerView : public CTestPlayerView {
 public:
  struct Item {
    std::string text;
    UINT state;
  };
  // Copies of the items' ids, texts and states, because the tests look at them after the menu has
  // closed.
  std::vector<std::pair<UINT, Item>> menu;  // by position
  UINT boldItem = 0;

  int menuRow = -1;  // the row of the last menu
  using CTestPlayerView::RunMenuCommand;  // the menu's choice, as the menu runs it

  void CustomizeContextMenu(int row, CBitmapMenu* popup) override {
    menuRow = row;
    menu.clear();
    // Items are read by position, since the separators all share the id 0 and could not be told
    // apart by it.
    for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
      CString text;
      popup->GetMenuText(static_cast<UINT>(i), text, MF_BYPOSITION);
      menu.push_back({popup->GetMenuItemID(i), {text.str(), popup->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION)}});
    }
    ::SetTimer(nullptr, 0, 30, &CloseMenu);
  }

 protected:
  // Sends the answer to the server first and changes the list's own permission only if the request
  // went out. A failed send therefore leaves the watcher's permission as it was.
  LRESULT OnSeeCardsAnswer(WPARAM watcher, LPARAM allow) {
    CGameApp* app = GameApp();
    RequestIdentity who;
    who.userId = app->GetUserId();
    who.roomId = app->GetRoomId();
    who.tableNo = app->GetTableNo();
    who.chair = app->GetChair();
    // The header takes the first 16 bytes. The watcher goes to +16 and the answer to +20, and the
    // rest of the 40 bytes stays zero.
    std::vector<BYTE> body = BuildHeaderBody(who, 40);
    const std::int32_t words[2] = {static_cast<std::int32_t>(watcher), static_cast<std::int32_t>(allow)};
    std::memcpy(body.data() + 16, words, sizeof words);
    CString text;
    int length = static_cast<int>(body.size());
    DWORD code = 0;
    BYTE* reply = nullptr;
    if (app->GetConnection()->SendRequest(text, kSeeCardsAllow, length, body.data(), code, reply, FALSE))
      SetSeeCardsAllowed(static_cast<int>(watcher), allow != 0);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CProbePlayerView, CTestPlayerView)
  ON_MESSAGE(WM_SEE_CARDS_ANSWER, OnSeeCardsAnswer)
END_MESSAGE_MAP()

class PlayerListTest : public ::testing::Test, public CPanesFixture {
 protected:
  // Runs after a failed assertion too. The panes go first, while the connection they send through
  // still exists.
  void TearDown() override {
    DestroyPanes();
    app.connection.Disconnect();
  }
  // A fatal assertion in a helper ends only the helper, so the calling test goes on after a
  // failure here.
  void Open(int options1 = 0, int ownUser = kUserA, int watching = 0) {
    StoreTable(options1, "李四", ownUser, watching);
    ASSERT_TRUE(MakePanes(players, chat));
  }
  // Call this after Open: StoreTable replaces the whole hand-over and would wipe out the port set
  // here. The port is known only once the server has started. The codec and the thread for
  // notifications are set before the connection is made.
  void StartServer() {
    std::string error;
    ASSERT_TRUE(server.Start({}, &error)) << error;
    app.HandOver().serverPort = server.Port();
    app.connection.ReadProxySettings(app.GetHallIniPath());
    app.connection.InitCodec();
    app.connection.SetNotifyThread(receiver.ThreadId());
    int kind = 0;
    ASSERT_TRUE(app.connection.Connect("", "127.0.0.1", server.Port(), kind));
    CString text;
    ASSERT_TRUE(app.connection.EnterGame(text)) << static_cast<const char*>(text);
  }
  // The server logs on its own time, so the log is read again every 10 ms, for about a second at
  // most. The result may hold fewer bodies than asked for, and callers check its size before they
  // index it.
  std::vector<std::string> Logged(DWORD code, size_t count) {
    std::vector<std::string> bodies;
    for (int tries = 0; tries < 100; ++tries) {
      // Each round reads the log from its start, so what the last round found has to go or it
      // would be counted twice.
      bodies.clear();
      for (const std::string& line : server.LogLinesStarting("msg "))
        if (LogField(line, "code") == std::to_string(code)) bodies.push_back(LogField(line, "data"));
      if (bodies.size() >= count) break;
      ::Sleep(10);
    }
    return bodies;
  }
  std::vector<std::string> Row(int row) {
    std::vector<std::string> cells;
    for (int column = 0; column < 5; ++column) cells.push_back(players->GetList().GetItemText(row, column).str());
    return cells;
  }
  std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    for (int column = 0; column < 5; ++column) {
      // Zeroed, so that a column that cannot be read gives an empty title and not the one before
      // it.
      char text[32] = {};
      LVCOLUMNA c{};
      c.mask = LVCF_TEXT;
      c.pszText = text;
      c.cchTextMax = sizeof text;
      players->GetList().GetColumn(column, &c);
      titles.emplace_back(text);
    }
    return titles;
  }
  // The context menu of a row as a right click on it opens it.
  void RightClick(int row) {
    // WM_CONTEXTMENU carries screen coordinates, hence the conversion from the list's own. The
    // message is sent and not posted: it comes back only after the timer has closed the menu, so
    // the captured items are complete when this returns.
    CRect item;
    players->GetList().GetItemRect(row, &item, LVIR_BOUNDS);
    CPoint point = item.CenterPoint();
    players->GetList().ClientToScreen(&point);
    players->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(players->GetList().m_hWnd),
                         MAKELPARAM(point.x, point.y));
  }
  int Image(int row) {
    LVITEMA item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    players->GetList().SendMessage(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return item.iImage;
  }

  CStandInServer server;
  CNetReceiver receiver;
  CProbePlayerView* players = new CProbePlayerView;  // views: deleted with their windows
  CTestChatView* chat = new CTestChatView;
};

TEST_F(PlayerListTest, SeatedPlayersThenTheWatcherFromTheRecords) {
  Open();
  EXPECT_EQ(Titles(), (std::vector<std::string>{"用户名", "级别", "积分", "银子", "旁观对象"}));
  ASSERT_EQ(players->GetList().GetItemCount(), 3);
  EXPECT_EQ(Row(0), (std::vector<std::string>{"张三", "新手", "120", "3000", ""}));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"李四", "高手", "-20", "500", ""}));
  // The watcher's record names chair 1, where 李四 sits, and the last column shows that player's
  // name.
  EXPECT_EQ(Row(2), (std::vector<std::string>{"王五", "", "0", "0", "李四"})) << "the watcher and whom he watches";
  EXPECT_EQ(Image(0), app.GetFaceIndex(1)) << "face 101 % 100";
  EXPECT_GE(Image(0), 0);
  EXPECT_EQ(Image(2), -1) << "no picture for a watcher";
  EXPECT_EQ(players->GetList().GetItemData(2), static_cast<DWORD_PTR>(kWatcherW));

  // A user listed again moves to the end with his new values; a watcher who leaves is gone.
  UserRecord* a = app.FindUser(kUserA);
  a->score = 150;
  // The rows were 张三, 李四, 王五 and are now 李四, 王五, 张三, so the updated user is looked for in row 2.
  players->UpdateUser(a);
  EXPECT_EQ(Row(2)[0], "张三");
  EXPECT_EQ(Row(2)[2], "150");
  // Allowed first, so that the check after the removal shows the permission being cleared and not
  // merely never set.
  players->SetSeeCardsAllowed(kWatcherW, true);
  players->RemoveUser(app.FindUser(kWatcherW));
  EXPECT_EQ(players->FindUserRow(kWatcherW), -1);
  EXPECT_FALSE(players->IsSeeCardsAllowed(kWatcherW));
  EXPECT_EQ(app.FindUser(kWatcherW), nullptr) << "the record is cleared";
}

TEST_F(PlayerListTest, SilverRoomsPutTheSilverFirst) {
  // The 4 goes into the room's options1 and turns the column order round; the other tests pass 0
  // and get the level first.
  Open(4);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"用户名", "银子", "级别", "积分", "旁观对象"}));
  EXPECT_EQ(Row(0), (std::vector<std::string>{"张三", "3000", "新手", "120", ""}));
  RightClick(1);
  ASSERT_GE(players->menu.size(), 11u);
  std::vector<UINT> ids;
  for (const auto& item : players->menu) ids.push_back(item.first);
  // The menu follows the columns: 1904, the silver, stands before 1902 and 1903. Position 4 is
  // therefore the silver here, while in a room with options1 of 0 it is the level.
  EXPECT_EQ(ids, (std::vector<UINT>{1900, 0, 1901, 0, 1904, 1902, 1903, 0, 32782, 0, 1905}));
  EXPECT_EQ(players->menu[4].second.text, "银子：500两");
}

TEST_F(PlayerListTest, TheOwnRowIsDrawnBold) {
  Open();
  // A memory DC stands in for the list's own, so the font that the pane selects can be read back
  // without any painting.
  HDC dc = ::CreateCompatibleDC(nullptr);
  NMLVCUSTOMDRAW draw{};
  draw.nmcd.hdr.hwndFrom = players->GetList().m_hWnd;
  draw.nmcd.hdr.idFrom = CGamePlayerView::kListId;
  draw.nmcd.hdr.code = NM_CUSTOMDRAW;
  draw.nmcd.hdc = dc;
  // Plays the list's part in custom drawing by sending the notification for one stage. The item's
  // parameter is the user id, because that is what each row stores as its data.
  auto stage = [&](DWORD drawStage, int user) {
    draw.nmcd.dwDrawStage = drawStage;
    draw.nmcd.lItemlParam = user;
    return players->SendMessage(WM_NOTIFY, CGamePlayerView::kListId, reinterpret_cast<LPARAM>(&draw));
  };
  EXPECT_EQ(stage(CDDS_PREPAINT, 0), CDRF_NOTIFYITEMDRAW);
  EXPECT_EQ(stage(CDDS_ITEMPREPAINT, kUserA), CDRF_NOTIFYSUBITEMDRAW);
  HGDIOBJ before = ::GetCurrentObject(dc, OBJ_FONT);
  // The other player's row must come before the own one: a font selected into the DC stays there,
  // and the bold one would spoil this comparison.
  EXPECT_EQ(stage(CDDS_ITEMPREPAINT | CDDS_SUBITEM, kUserB), CDRF_NEWFONT);
  EXPECT_EQ(::GetCurrentObject(dc, OBJ_FONT), before) << "another's row keeps its font";
  EXPECT_EQ(stage(CDDS_ITEMPREPAINT | CDDS_SUBITEM, kUserA), CDRF_NEWFONT);
  LOGFONTA font{};
  ::GetObjectA(::GetCurrentObject(dc, OBJ_FONT), sizeof font, &font);
  EXPECT_EQ(font.lfWeight, FW_BOLD);
  ::DeleteDC(dc);
}

TEST_F(PlayerListTest, TheMenuOfARowAndWhatItsCommandsDo) {
  Open();
  StartServer();
  CProbeWindow hallWindow([](UINT, WPARAM, LPARAM, bool&) { return LRESULT(0); });
  std::vector<std::pair<WPARAM, LPARAM>> shown;
  // Notes only the message that asks the hall for a user's details and leaves the others to the
  // default handling.
  hallWindow.SetHandler([&shown](UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    if (message != 0x9108) return LRESULT(0);
    shown.emplace_back(wParam, lParam);
    handled = true;
    return LRESULT(0);
  });
  ASSERT_TRUE(hallWindow.CreateMessageOnly());
  // Window handles keep their meaning in 32 bits, so the int of the hand-over is wide enough. It
  // is set after Open, which replaces the hand-over.
  app.HandOver().hallWindow = static_cast<int>(reinterpret_cast<INT_PTR>(hallWindow.m_hWnd));

  RightClick(1);  // 李四
  ASSERT_EQ(players->menu.size(), 11u);
  EXPECT_EQ(players->GetSelectedUserId(), kUserB);
  EXPECT_EQ(players->menu[0].second.text, "李四");
  EXPECT_EQ(players->menu[4].second.text, "级别：高手");
  EXPECT_EQ(players->menu[5].second.text, "积分：-20分");
  EXPECT_EQ(players->menu[6].second.text, "银子：500两");
  EXPECT_FALSE(players->menu[10].second.state & MF_GRAYED) << "another seated player can be called";

  // The same commands as a WM_COMMAND that any program can send do nothing.
  for (UINT id : {IDM_PLAYER_INSERT_NAME, IDM_PLAYER_DETAILS, IDM_PLAYER_CALL, IDM_PLAYER_SEE_CARDS}) {
    players->SendMessage(WM_COMMAND, id);
    ::PostMessageA(players->m_hWnd, WM_COMMAND, id, 0);
  }
  // Delivers the posted commands. Without it the two checks below would pass only because nothing
  // had arrived yet.
  PumpOnce();
  EXPECT_EQ(chat->GetInput().GetWindowText().str(), "");
  EXPECT_TRUE(shown.empty());

  players->RunMenuCommand(IDM_PLAYER_INSERT_NAME);
  EXPECT_EQ(chat->GetInput().GetWindowText().str(), "李四,");
  players->RunMenuCommand(IDM_PLAYER_DETAILS);
  // The request reaches the hall window through the message queue, so the test has to pump before
  // it looks.
  PumpUntil([&] { return !shown.empty(); });
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, reinterpret_cast<WPARAM>(host.m_hWnd));
  EXPECT_EQ(shown[0].second, kUserB);
  players->RunMenuCommand(IDM_PLAYER_CALL);
  const auto calls = Logged(REQ_CallPlayer, 1);
  ASSERT_EQ(calls.size(), 1u);
  RequestIdentity who;
  who.userId = kUserA;
  who.roomId = kPaneRoom;
  who.tableNo = kPaneTable;
  who.chair = 0;
  who.gameId = 63;
  // Made with the same builder as the pane's request: the callee 李四 and his chair 1.
  const std::string body = Hex(BuildCallPlayerBody(who, kUserB, 1));
  // Thirty-two characters are the 16 bytes of the header. The next check starts at character 64,
  // which is byte 32, so bytes 16 to 31 are not compared.
  EXPECT_EQ(calls[0].substr(0, 32), body.substr(0, 32)) << "the header";
  EXPECT_EQ(calls[0].substr(64), body.substr(64)) << "the callee and his chair";
  // The call's line; the server tells only the others.
  EXPECT_NE(ChatText().find(" 张三呼叫 李四\r\n"), std::string::npos) << ChatText();

  // The call is greyed on the own row and on a watcher's row.
  RightClick(0);
  EXPECT_TRUE(players->menu[10].second.state & MF_GRAYED);
  RightClick(2);
  EXPECT_TRUE(players->menu[10].second.state & MF_GRAYED);
  EXPECT_EQ(players->menu[0].second.text, "王五");

  // A right click outside every row opens nothing.
  players->menu.clear();
  // Three rows leave the lower part of the list empty, so a point 5 pixels above its bottom edge
  // hits no row.
  CRect list;
  players->GetList().GetWindowRect(&list);
  players->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(list.left + 5, list.bottom - 5));
  EXPECT_TRUE(players->menu.empty());
  // The hall window is a local and is gone before TearDown destroys the panes, so its handle must
  // not stay in the hand-over.
  app.HandOver().hallWindow = 0;
}

TEST_F(PlayerListTest, TheMenuKeyOpensTheSelectedRowsMenuAndAClickOutsideClearsTheSelection) {
  Open();
  CSkinListCtrl& list = players->GetList();
  // Windows sends -1, -1 when the menu is asked for by key. There is no point to look up a row
  // with, so the selected row has to serve.
  const LPARAM fromKeyboard = MAKELPARAM(-1, -1);
  // Nothing selected: the key opens nothing.
  list.ClearSelection();
  players->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list.m_hWnd), fromKeyboard);
  EXPECT_TRUE(players->menu.empty());

  list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  players->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list.m_hWnd), fromKeyboard);
  ASSERT_EQ(players->menu.size(), 11u) << "the selected row's menu";
  EXPECT_EQ(players->menuRow, 1);
  EXPECT_EQ(players->menu[0].second.text, "李四");
  EXPECT_EQ(players->GetSelectedUserId(), kUserB);

  // A right click beside the list takes the selection away and opens nothing.
  players->menu.clear();
  CRect area;
  list.GetWindowRect(&area);
  // Twenty pixels to the right of the list's edge, so the click is outside the control and not
  // just below its rows.
  players->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(area.right + 20, area.top + 5));
  EXPECT_TRUE(players->menu.empty());
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
}

TEST_F(PlayerListTest, WhileWatchingNoRowOffersTheCall) {
  Open(0, kWatcherW, 1);
  // The row of a seated player other than the own user, which offers the call when the user plays.
  // Here only the watching can grey it.
  RightClick(1);
  ASSERT_EQ(players->menu.size(), 11u);
  EXPECT_TRUE(players->menu[10].second.state & MF_GRAYED);
}

TEST_F(PlayerListTest, AWatchersRequestIsAnsweredWithTheRequestBodies) {
  Open();
  StartServer();
  auto popups = [] { return CSlidePopupDlg::OpenCount(); };
  // Waits for the popup and clicks one of its two controls. Every standard dialog has the class
  // #32770, so the agree control must be there as well before the window counts as the popup.
  auto answer = [&](int id) {
    HWND popup = nullptr;
    PumpUntil([&] { return (popup = ::FindWindowA("#32770", nullptr)) && ::GetDlgItem(popup, IDC_SEE_CARDS_AGREE); });
    ASSERT_NE(popup, nullptr);
    ::SendMessageA(popup, WM_COMMAND, MAKEWPARAM(id, STN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(popup, id)));
  };
  players->ShowSeeCardsRequest(kWatcherW);
  EXPECT_EQ(popups(), 1);
  answer(IDC_SEE_CARDS_AGREE);
  // The answer comes back to the pane as a message and is sent to the server before the permission
  // changes, so the flag is the last thing to wait for.
  PumpUntil([&] { return players->IsSeeCardsAllowed(kWatcherW); });
  players->ShowSeeCardsRequest(kWatcherW);
  answer(IDC_SEE_CARDS_REFUSE);
  PumpUntil([&] { return !players->IsSeeCardsAllowed(kWatcherW); });
  const auto bodies = Logged(kSeeCardsAllow, 2);
  ASSERT_EQ(bodies.size(), 2u);
  // RequestHeader {101, room, table, chair}, the watcher and the answer, zeros to 40 bytes.
  const std::string header = "65000000070000000300000000000000";
  // Words are little-endian: user 101 is 0x65 and the watcher 205 is 0xcd. The 32 zeros at the end
  // are 16 bytes, and 16 + 4 + 4 + 16 makes 40.
  EXPECT_EQ(bodies[0], header + "cd000000" + "01000000" + std::string(32, '0'));
  EXPECT_EQ(bodies[1], header + "cd000000" + "00000000" + std::string(32, '0'));

  // A request of a table that has ended answers nothing.
  PumpUntil([&] { return popups() == 0; }, 5000);
  // The earlier popups are waited out first, so the window found next is the one of this request.
  players->ShowSeeCardsRequest(kWatcherW);
  HWND popup = ::FindWindowA("#32770", nullptr);
  // Closes the request while its popup may still be on the screen. Agree is then clicked on it,
  // and that click must not send anything.
  players->CloseSeeCardsRequests();
  if (popup && ::IsWindow(popup))
    ::SendMessageA(popup, WM_COMMAND, MAKEWPARAM(IDC_SEE_CARDS_AGREE, STN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(popup, IDC_SEE_CARDS_AGREE)));
  EXPECT_TRUE(PumpUntil([&] { return popups() == 0; }, 5000)) << "it sinks at once";
  // Asks for three bodies though two are right, so the log is watched for the full second and a
  // late third one would be caught.
  EXPECT_EQ(Logged(kSeeCardsAllow, 3).size(), 2u);
}

TEST_F(PlayerListTest, ScreenshotOfThePanes) {
  // A face in the hall's face folder, for the chat.
  const std::string faces = hall.HallDir() + "Share\\Image\\face\\";
  ::CreateDirectoryA((hall.HallDir() + "Share\\Image").c_str(), nullptr);
  ::CreateDirectoryA(faces.c_str(), nullptr);
  // Written as 3.bmp to match the tag z=3 in the second chat line, and before that line is shown.
  WriteTestBitmap(faces + "3.bmp", 20, 20, RGB(255, 200, 0), RGB(220, 30, 30));
  Open();
  chat->ShowPlayerChat(ChatNotice{kUserB, "大家好，开始吧"});
  chat->ShowPlayerChat(ChatNotice{kUserA, "好的<><z=3>"});
  chat->ShowWatcherEnter(app.FindUser(kWatcherW));
  chat->SetFaceButtonIcon(IDI_FACE_BUTTON);
  chat->GetInput().SetWindowText("你好");
  host.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  // The condition is never true, so this simply handles messages for the given time and lets the
  // panes finish drawing before the capture.
  PumpUntil([] { return false; }, 300);
  CRect area;
  host.GetWindowRect(&area);
  const ScreenImage image = CaptureScreen(area);
  ASSERT_TRUE(SavePng(image, ArtifactPath("framework_panes.png")));
  // The chat's white and the list's rows are there.
  EXPECT_EQ(image.At(area.Width() - 30, 200) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
