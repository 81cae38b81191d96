// The game's dialogs on the screen: the settings dialog editing a copy, the exit request with
// its counts and its reason, the popup of another player's request and its answer, and the
// player details filled from the hall's record. Each keeps a screenshot.
#include "framework/win32/test_seams.h"
#include "game/win32/dialogs/exit_reply_dlg.h"
#include "game/win32/dialogs/exit_request_dlg.h"
#include "game/win32/dialogs/settings_dialog.h"
#include "game/win32/dialogs/user_info_dlg.h"
#include "resources/resource_ids.h"
#include "tests/support/app_test_support.h"
#include "tests/support/hall_test_records.h"
#include "tests/support/message_pump.h"
#include "tests/support/screen_capture.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Stands in for the sound player while the fixture runs and reports success, so code that asks for
// a sound goes on as if it had played.
BOOL WINAPI NoSound(LPCSTR, UINT) { return TRUE; }

// The zeroed buffer makes a missing control read as an empty string. Text beyond 255 bytes is cut,
// which is still ample for the 64-byte reasons compared here.
std::string ItemText(HWND dialog, int id) {
  char text[256] = {};
  ::GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// The picture is taken from the screen and not from the window, so the window has to be visible
// and uncovered. A picture that can't be saved fails the test but lets it go on.
void Screenshot(HWND window, const std::string& name) {
  ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  PumpFor(100);
  RECT area;
  ::GetWindowRect(window, &area);
  EXPECT_TRUE(SavePng(CaptureScreen(area), ArtifactPath(name))) << name;
}

// What to do once the modal dialog is up: a thread timer finds it among the thread's windows.
// The 32 x 32 pixels a picture leaves on white.
std::vector<COLORREF> DrawnOnWhite(const std::function<void(HDC)>& draw) {
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  // Made to match the screen's DC: a fresh memory DC holds a monochrome bitmap, and a bitmap made
  // to match that one would lose the colours.
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 32, 32);
  // The old bitmap goes back in before the cleanup, since a bitmap still selected into a DC can't
  // be deleted.
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  RECT all = {0, 0, 32, 32};
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  draw(dc);
  // Filled row by row, so pixel (x, y) is at y * 32 + x; (3, 2) is element 67. Two pictures can
  // therefore be compared index by index.
  std::vector<COLORREF> pixels;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) pixels.push_back(::GetPixel(dc, x, y));
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  return pixels;
}

// A timer callback carries no data of its own, so the waiting action is kept here. There is room
// for one: a second action set before the first has run replaces it.
std::function<void(HWND)> g_onDialog;

// Stores the first visible dialog through the pointer in found and stops the enumeration by
// returning FALSE. "#32770" is the window class Windows gives its dialogs; hidden ones are passed
// over.
BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
  char name[32] = {};
  ::GetClassNameA(window, name, sizeof name);
  if (std::string(name) == "#32770" && ::IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

// Runs from the modal dialog's own message loop, which dispatches the thread timer while DoModal
// blocks the test. As long as no dialog is visible it returns with the timer still running and
// looks again 20 ms later.
void CALLBACK LookForTheDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND dialog = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
  if (!dialog) return;
  ::KillTimer(nullptr, timer);
  auto action = std::move(g_onDialog);  // an action may wait for the next look itself
  // Moving from a std::function leaves its content unspecified, so the slot is emptied by hand.
  // Doing it after the call would wipe out an action that the running one has just put there.
  g_onDialog = nullptr;
  // The slot may be empty when TearDown cleared it or an earlier timer took the action; the tick
  // then ends without effect.
  if (action) action(dialog);
}

// To be called before the modal dialog opens, because DoModal does not return until the action has
// closed it. Whatever the action captures by reference has to live until then.
void WhenTheDialogIsUp(std::function<void(HWND)> action) {
  g_onDialog = std::move(action);
  ::SetTimer(nullptr, 0, 20, LookForTheDialog);
}

class GameDialogsTest : public testing::Test {
 protected:
  // The player is replaced before a dialog is made, and TearDown puts the default back and drops
  // an action that never ran, whose references to the finished test's locals would dangle.
  void SetUp() override { SetSoundPlayerForTesting(&NoSound); }
  void TearDown() override {
    SetSoundPlayerForTesting(nullptr);
    g_onDialog = nullptr;
  }
};

// ---- the settings dialog ------------------------------------------------------------------

struct SettingsCase {
  const char* what;
  GameSettings start;
  // Control ids clicked in this order after the starting ticks have been read, before the closing
  // button.
  std::vector<int> clicks;
  int button;
  GameSettings expected;
  // What EditGameSettings is to return: TRUE when the caller's record was written, FALSE when it
  // was left alone.
  BOOL taken;
};

TEST_F(GameDialogsTest, SettingsAreEditedOnACopyTakenOnlyOnOk) {
  const GameSettings start{1, 0, 16512, 0, 2, 1, 0};  // Silence on, SortFlag 2, SortFlag1 1
  // In the first case three ticks flip, one from 1 to 0 and two from 0 to 1, while 16512, 2 and 1
  // stay. In the last, 5 and 9 count as ticked and come back as 1, but 7 is no tick and keeps its
  // value.
  const SettingsCase cases[] = {
      {"ticks changed, then OK", start, {IDC_SET_SELECT_SAME, IDC_SET_SILENCE, IDC_SET_REJECT_SEE_CARDS}, IDOK,
       {0, 0, 16512, 1, 2, 1, 1}, TRUE},
      {"ticks changed, then Cancel", start, {IDC_SET_SELECT_SAME, IDC_SET_SILENCE_PASS}, IDCANCEL, start, FALSE},
      {"OK without changes writes 0 or 1", {5, 0, 7, 0, 0, 0, 9}, {}, IDOK, {1, 0, 7, 0, 0, 0, 1}, TRUE},
  };
  bool shot = false;
  for (const SettingsCase& c : cases) {
    std::vector<bool> ticked;
    WhenTheDialogIsUp([&](HWND dialog) {
      // Read before the clicks, so the four states show how the dialog was filled from the
      // starting record and not what the clicks made of it.
      for (int id : {IDC_SET_SELECT_SAME, IDC_SET_SILENCE, IDC_SET_SILENCE_PASS, IDC_SET_REJECT_SEE_CARDS})
        ticked.push_back(::IsDlgButtonChecked(dialog, id) == BST_CHECKED);
      // Sent and not posted, so each click has been handled before the closing command below is
      // queued.
      for (int id : c.clicks) ::SendMessageA(::GetDlgItem(dialog, id), BM_CLICK, 0, 0);
      if (!shot) {
        Screenshot(dialog, "settings_dialog.png");
        shot = true;
      }
      ::PostMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(c.button), 0);
    });
    GameSettings settings = c.start;
    EXPECT_EQ(EditGameSettings(settings, nullptr), c.taken) << c.what;
    // Compares the whole record, so a change to a field that has no control in the dialog shows up
    // as well.
    EXPECT_EQ(std::memcmp(&settings, &c.expected, sizeof settings), 0) << c.what;
    // Stops here when the action did not run, as the four lines below index into the vector.
    ASSERT_EQ(ticked.size(), 4u) << c.what;
    EXPECT_EQ(ticked[0], c.start.SelectSame != 0) << c.what;
    EXPECT_EQ(ticked[1], c.start.Silence != 0) << c.what;
    EXPECT_EQ(ticked[2], c.start.SilenceForPass != 0) << c.what;
    EXPECT_EQ(ticked[3], c.start.RejectKanPaiAsk != 0) << c.what;
  }
}

// ---- the exit request ---------------------------------------------------------------------

class FakeExitHost : public CExitRequestHost {
 public:
  // Both the starting point a test sets and the running count: the dialog reads it through
  // ExitRequestsMade and raises it through NoteExitRequestSent.
  int made = 0;
  bool sendWorks = true;
  std::vector<std::string> sent, lines;
  int ExitRequestsMade() override { return made; }
  void NoteExitRequestSent() override { ++made; }
  BOOL SendExitRequest(const CString& reason) override {
    // A failed send leaves no trace in sent, so the tests can tell an attempt that failed from an
    // empty reason that went out.
    if (!sendWorks) return FALSE;
    sent.push_back(static_cast<const char*>(reason));
    return TRUE;
  }
  // The angle brackets are there on purpose: the line about the request carries a tag of its own,
  // and the name must not be able to add another.
  CString OwnUserName() override { return "我<b>"; }
  void AppendRequestLine(const char* line) override { lines.push_back(line); }
};

// The number on the button is two less the requests already made: with one made it reads 1, and
// with two it reads 0 and the button is disabled.
TEST_F(GameDialogsTest, TheRequestButtonCountsTheRequestsLeft) {
  struct Case {
    int made;
    const char* text;
    bool enabled;
  } cases[] = {{0, "请求退出(2)", true}, {1, "请求退出(1)", true}, {2, "请求退出(0)", false}};
  for (const Case& c : cases) {
    FakeExitHost host;
    host.made = c.made;
    std::string text;
    // okShown and cancelShown start out as the opposite of what is expected, so an action that
    // never ran can't pass for a good result.
    bool enabled = false, okShown = true, cancelShown = false;
    // Taken while the dialog is open, because its controls are gone once DoModal returns; the
    // checks on them follow afterwards.
    RECT reason{}, ask{}, cancel{};
    WhenTheDialogIsUp([&](HWND dialog) {
      ::GetWindowRect(::GetDlgItem(dialog, IDC_EXIT_REASON), &reason);
      ::GetWindowRect(::GetDlgItem(dialog, IDC_EXIT_ASK), &ask);
      ::GetWindowRect(::GetDlgItem(dialog, IDCANCEL), &cancel);
      text = ItemText(dialog, IDC_EXIT_ASK);
      enabled = ::IsWindowEnabled(::GetDlgItem(dialog, IDC_EXIT_ASK)) != FALSE;
      okShown = ::IsWindowVisible(::GetDlgItem(dialog, IDOK)) != FALSE;
      cancelShown = ::IsWindowVisible(::GetDlgItem(dialog, IDCANCEL)) != FALSE;
      if (c.made == 1) Screenshot(dialog, "exit_request_dialog.png");
      // The disabled button's command, sent from elsewhere as a click and as a menu command.
      if (!c.enabled) {
        // Disabling a button keeps mouse and keyboard from it, but a command sent straight to the
        // dialog still arrives. The handler has to hold the limit itself, whether lParam names the
        // button or is 0.
        HWND button = ::GetDlgItem(dialog, IDC_EXIT_ASK);
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_EXIT_ASK, BN_CLICKED), reinterpret_cast<LPARAM>(button));
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_EXIT_ASK, BN_CLICKED), 0);
      }
      ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    CExitRequestDlg dialog(host);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(enabled, c.enabled) << c.made;
    EXPECT_TRUE(host.sent.empty()) << "no request beyond the two";
    EXPECT_EQ(host.made, c.made);
    EXPECT_FALSE(okShown) << "forced exit is not offered";
    EXPECT_TRUE(cancelShown);
    // Screen coordinates grow downwards, so a bottom smaller than the button's top means the box
    // ends above it.
    EXPECT_LT(reason.bottom, ask.top) << "the buttons stay clear of the reason box";
    EXPECT_LT(reason.bottom, cancel.top);
    EXPECT_GT(reason.bottom - reason.top, 20) << "the box keeps room for two lines";
  }
}

// Two actions follow one another in the same dialog: the first types and posts Enter, the second
// adds text and asks. Timer messages are delivered after posted ones, so Enter has been handled
// when the second action runs.
TEST_F(GameDialogsTest, AskingSendsTheReasonCountsItAndKeepsThePlayer) {
  FakeExitHost host;
  std::string typed;
  WhenTheDialogIsUp([&](HWND dialog) {
    HWND edit = ::GetDlgItem(dialog, IDC_EXIT_REASON);
    ::SetFocus(edit);
    ::SetWindowTextA(edit, "家里有事");
    // Enter in the reason, through the dialog's own message loop as a key press goes, makes a
    // new line and leaves the dialog open.
    ::SendMessageA(edit, EM_SETSEL, 4, 4);
    ::PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    ::PostMessageA(edit, WM_KEYUP, VK_RETURN, 0xC01C0001);
    // edit is captured by value because the outer lambda, whose local it is, has returned by the
    // time this one runs. The references belong to the test body, which is still waiting in
    // DoModal.
    WhenTheDialogIsUp([&, edit](HWND still) {
      ::SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("先走"));
      typed = ItemText(still, IDC_EXIT_REASON);
      ::SendMessageA(::GetDlgItem(still, IDC_EXIT_ASK), BM_CLICK, 0, 0);
    });
  });
  CExitRequestDlg dialog(host);
  // A request that was sent ends the dialog with the same result as Cancel, so the result alone
  // does not tell the two apart; the host's count and list do.
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(typed, "家里有事\r\n先走");
  EXPECT_EQ(host.sent, (std::vector<std::string>{"家里有事\r\n先走"}));
  EXPECT_EQ(host.made, 1);
  // The brackets of the name come out in their full-width form, while the tag in front of it stays
  // as written.
  EXPECT_EQ(host.lines, (std::vector<std::string>{" <c=2906200>我＜b＞请求退出 \r\n"}));
}

TEST_F(GameDialogsTest, TheReasonHoldsThirtyChineseCharactersAndMayBeEmpty) {
  FakeExitHost host;
  std::string kept;
  std::string longReason;
  // Each of these characters takes two bytes, so the text is 70 bytes long and the 60 that are
  // kept end on a whole character, the thirtieth.
  for (int i = 0; i < 35; ++i) longReason += "走";
  WhenTheDialogIsUp([&](HWND dialog) {
    // EM_REPLACESEL keeps to the edit's length limit as typing does; setting the text with
    // WM_SETTEXT would go past the limit and prove nothing.
    HWND edit = ::GetDlgItem(dialog, IDC_EXIT_REASON);
    ::SetFocus(edit);
    ::SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(longReason.c_str()));  // as typed
    kept = ItemText(dialog, IDC_EXIT_REASON);
    ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  CExitRequestDlg dialog(host);
  dialog.DoModal();
  EXPECT_EQ(kept, longReason.substr(0, 60));
  EXPECT_TRUE(host.sent.empty()) << "nothing is sent by leaving the dialog";

  // An empty reason goes out empty; a request that can't go out is not counted.
  for (bool works : {true, false}) {
    FakeExitHost empty;
    empty.sendWorks = works;
    WhenTheDialogIsUp([&](HWND d) { ::SendMessageA(::GetDlgItem(d, IDC_EXIT_ASK), BM_CLICK, 0, 0); });
    CExitRequestDlg ask(empty);
    // The dialog closes with IDCANCEL whether or not the send worked; the difference shows in the
    // count, the list and the line, which stay untouched on failure.
    EXPECT_EQ(ask.DoModal(), IDCANCEL);
    EXPECT_EQ(empty.made, works ? 1 : 0);
    // A list with one empty string and an empty list are different results: the first is a request
    // sent without a reason, the second no request at all.
    EXPECT_EQ(empty.sent, works ? std::vector<std::string>{""} : std::vector<std::string>{});
    EXPECT_EQ(empty.lines.size(), works ? 1u : 0u);
  }
}

// ---- the popup of another player's request ------------------------------------------------

TEST_F(GameDialogsTest, TheReplyPopupShowsTheRequestAndPostsTheAnswer) {
  CHallFolder hall;
  CTestApp app;
  *app.GetSeatRecord(1) = MakeUser(8, 1, 0, "请求者");
  // The loop value picks the link to click and is also the lParam expected in the answer, 1 for
  // agreeing and 0 for refusing.
  for (int agree : {1, 0}) {
    std::vector<std::pair<WPARAM, LPARAM>> answers;
    CProbeWindow pane([&](UINT message, WPARAM w, LPARAM l, bool& handled) -> LRESULT {
      if (message == WM_EXIT_ANSWER) {
        answers.emplace_back(w, l);
        // Marks the answer as dealt with here; other messages leave handled as it was.
        handled = true;
      }
      return 0;
    });
    ASSERT_TRUE(pane.CreateMessageOnly());
    // Not deleted here, as the popup deletes itself after closing. From the click on, the test
    // goes by the saved window handle and no longer touches this pointer.
    auto* popup = new CExitReplyDlg(&pane);
    // The popup is given an id and no name; the name checked below comes from the seat record of
    // user 8.
    popup->SetRequester(8);
    char reason[kExitReasonBytes];
    std::memset(reason, 'x', sizeof reason);  // no NUL in the 64 bytes
    // Four characters of two bytes each fill the first 8 bytes, and 56 of the x remain up to the
    // 64th.
    std::memcpy(reason, "家里有事", 8);
    popup->SetReason(reason, sizeof reason);
    EXPECT_EQ(std::string(popup->GetReason()), "家里有事" + std::string(56, 'x')) << "all 64 bytes";
    popup->SetTopColor(0x808000);
    popup->SetBottomColor(0x808000);
    popup->SetSize(200, 105);
    popup->SetShowTime(30);
    ASSERT_TRUE(popup->Show(IDD_EXIT_REPLY, nullptr, nullptr));
    HWND window = popup->m_hWnd;
    PumpFor(600);  // risen
    EXPECT_EQ(ItemText(window, IDC_EXIT_REPLY_NAME), "请求者");
    EXPECT_EQ(ItemText(window, IDC_EXIT_REPLY_LABEL), "请求\r\n退出");
    EXPECT_EQ(ItemText(window, IDC_EXIT_REPLY_REASON), popup->GetReason());
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(window, IDC_EXIT_REPLY_REASON)));
    // The reason box ends inside the popup's 200 pixels, a margin from its right edge, in
    // whatever width the dialog font gives the template.
    RECT client{}, box{};
    ::GetClientRect(window, &client);
    ::GetWindowRect(::GetDlgItem(window, IDC_EXIT_REPLY_REASON), &box);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&box), 2);
    EXPECT_LT(box.right, client.right) << "the popup's client is " << client.right << " wide";
    // The lower bound keeps a box that has shrunk to almost nothing from passing: in a client 200
    // wide it has to be wider than 100.
    EXPECT_GT(box.right - box.left, client.right / 2);
    if (agree) Screenshot(window, "exit_reply_popup.png");
    // The same link is clicked twice in a row, and answers must still hold a single entry at the
    // end.
    const int id = agree ? IDC_EXIT_REPLY_AGREE : IDC_EXIT_REPLY_REFUSE;
    ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, STN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(window, id)));
    ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, STN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(window, id)));
    // The popup needs messages to slide away and the pane needs them to get its answer. The wait
    // gives up after five seconds, and the next line reports it.
    PumpUntil([&] { return !::IsWindow(window); }, 5000);
    EXPECT_FALSE(::IsWindow(window)) << "slid away and deleted itself";
    EXPECT_EQ(answers, (std::vector<std::pair<WPARAM, LPARAM>>{{8, agree}})) << "one answer a request";
  }
}

// ---- the player details -------------------------------------------------------------------

// A 32 x 32 portrait of one colour on the portrait folder's transparent colour frame.
void WritePortrait(const std::string& path, COLORREF colour) {
  const int size = 32;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = size;
  info.biHeight = size;
  info.biPlanes = 1;
  info.biBitCount = 24;
  // 32 * 32 * 3 is 3072 bytes. Bitmap rows have to end on a multiple of four bytes; 96 does, so no
  // padding is written, but another size might need it.
  std::vector<BYTE> pixels(static_cast<size_t>(size * size * 3));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const bool frame = x < 2 || y < 2 || x >= size - 2 || y >= size - 2;
      const COLORREF c = frame ? 0x808000 : colour;
      BYTE* p = &pixels[static_cast<size_t>((y * size + x) * 3)];
      // A 24-bit bitmap stores blue first and red last, the reverse of the order in RGB().
      p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
    }
  file.bfType = 0x4D42;
  // 14 and 40 bytes of headers put the pixels at offset 54, and the whole file comes to 3126
  // bytes.
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  FILE* out = std::fopen(path.c_str(), "wb");
  // Returns from this helper only; the calling test goes on with the failure recorded.
  ASSERT_NE(out, nullptr);
  std::fwrite(&file, sizeof file, 1, out);
  std::fwrite(&info, sizeof info, 1, out);
  std::fwrite(pixels.data(), 1, pixels.size(), out);
  std::fclose(out);
}

TEST_F(GameDialogsTest, DetailsOfTheHallsRecord) {
  CHallFolder hall;
  CTestApp app;
  // "刷新" asks the hall's window for the record again (0x9108, the user id), for the main window.
  std::vector<LPARAM> asked;
  CProbeWindow hallWindow([&](UINT message, WPARAM, LPARAM lParam, bool& handled) -> LRESULT {
    if (message == 0x9108) {
      asked.push_back(lParam);
      handled = true;
    }
    return 0;
  });
  ASSERT_TRUE(hallWindow.CreateMessageOnly());
  // The handover record keeps the handle as an int, which loses nothing because window handles use
  // 32 bits even in a 64-bit process.
  app.HandOver().hallWindow = static_cast<int>(reinterpret_cast<INT_PTR>(hallWindow.m_hWnd));
  // before is initialised ahead of the constructor's body and so holds the old main window. The
  // destructor puts it back even when an ASSERT leaves the test early, and does so before
  // hallWindow, declared earlier, is destroyed.
  struct MainWindowScope {
    CWnd* before = AfxGetThread()->m_pMainWnd;
    explicit MainWindowScope(CWnd* main) { AfxGetThread()->m_pMainWnd = main; }
    ~MainWindowScope() { AfxGetThread()->m_pMainWnd = before; }
  } mainWindow(&hallWindow);
  UserRecord record = MakeUser(7, 2, 0, "玩家七", "小七");
  std::strcpy(record.levelTitle, "新手");
  record.silver = 1234;
  record.score = 560;
  record.experience = 12;
  // Three wins and one loss make four rounds, hence the 75.00% below. The one disconnect is set
  // against the same four, giving 25.00%, and is not added to them.
  record.wins = 3;
  record.losses = 1;
  record.disconnects = 1;
  record.netSpeed = 2;
  record.isFriend = 1;
  WritePortrait(std::string(app.GetPortraitDir()) + "7_0.bmp", RGB(200, 30, 30));

  // Modeless and made with new; it deletes itself when its window is destroyed at the end of the
  // test.
  auto* dialog = new CUserInfoDlg();
  ASSERT_TRUE(dialog->CreateDialogWindow());
  HWND window = dialog->m_hWnd;
  EXPECT_FALSE(::IsWindowVisible(window)) << "made hidden";
  dialog->ShowUser(record);
  // Away from the corner where the other window tests draw.
  dialog->SetWindowPos(nullptr, 900, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  dialog->ShowWindow(SW_SHOW);
  PumpFor(100);
  const struct {
    int id;
    const char* text;
  } fields[] = {{IDC_INFO_NAME, "玩家七"}, {IDC_INFO_NICKNAME, "小七"}, {IDC_INFO_SILVER, "1234两"},
                {IDC_INFO_LEVEL, "新手"}, {IDC_INFO_SCORE, "560"}, {IDC_INFO_EXPERIENCE, "12"},
                {IDC_INFO_DISCONNECTS, "25.00%"}, {IDC_INFO_NET_SPEED, "2"}, {IDC_INFO_WINS, "3"},
                {IDC_INFO_LOSSES, "1"}, {IDC_INFO_DRAWS, "0"}, {IDC_INFO_WIN_RATE, "75.00%"},
                {IDC_INFO_FRIEND, "是"}, {IDC_INFO_UNWELCOME, ""}, {IDC_INFO_WATCHING, ""}};
  for (const auto& f : fields) EXPECT_EQ(ItemText(window, f.id), f.text) << f.id;
  EXPECT_FALSE(ItemText(window, IDC_INFO_WEALTH).empty());
  Screenshot(window, "details_dialog.png");
  // The portrait at (10, 4) of the client area: its own colour inside the frame.
  POINT at{20, 14};
  ::ClientToScreen(window, &at);
  // The point (20, 14) is pixel (10, 10) of the portrait, well past its two-pixel frame. One pixel
  // is enough, as the inside has a single colour.
  const ScreenImage image = CaptureScreen(RECT{at.x, at.y, at.x + 1, at.y + 1});
  // 200, 30, 30 with red in the high byte; a COLORREF of the same colour would read 0x1E1EC8.
  EXPECT_EQ(image.At(0, 0), 0xC81E1Eu);

  // Without a portrait file the default face; closing hides the dialog and keeps it.
  record.faceId = 99;
  dialog->ShowUser(record);
  // One image means the face took the portrait's place in the list and was not added behind it, so
  // index 0 drawn below is the face.
  ASSERT_EQ(dialog->GetFaceList().GetImageCount(), 1);
  // The image list keeps a mask, not the icon's soft edge: edge pixels may blend differently,
  // so the face is told from another icon by how few pixels differ.
  const auto drawnIcon = [](int id) {
    // Loaded without LR_SHARED, so this copy belongs to the caller and is destroyed after drawing.
    HICON icon = static_cast<HICON>(::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id), IMAGE_ICON, 32, 32, 0));
    EXPECT_NE(icon, nullptr) << id;
    const auto pixels = DrawnOnWhite([&](HDC dc) { ::DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL); });
    if (icon) ::DestroyIcon(icon);
    return pixels;
  };
  // Counts a pixel once, as soon as one channel is more than 48 apart: 200 against 150 counts, 200
  // against 160 does not. Both pictures must have the same size.
  const auto differing = [](const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i)
      for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF)) > 48) {
          ++n;
          break;
        }
    return n;
  };
  const auto shown = DrawnOnWhite([&](HDC dc) { ImageList_Draw(dialog->GetFaceList(), 0, dc, 0, 0, ILD_NORMAL); });
  const auto face = drawnIcon(IDI_DEFAULT_FACE), program = drawnIcon(IDI_PROGRAM);
  const int fromFace = differing(shown, face), fromProgram = differing(shown, program);
  // Up to 102 of the 1024 pixels, about a tenth, may differ at the edges. The second check is
  // relative: with 50 pixels off the face, the other icon has to be off by more than 150.
  EXPECT_LT(fromFace, 103) << "the face shown is icon 151";
  EXPECT_GT(fromProgram, 3 * fromFace) << "and not another icon";
  // The same command in two shapes, with the control's handle as a real click sends it, or with 0
  // as a menu would.
  const auto refresh = [window](bool asClick) {
    const LPARAM from = asClick ? reinterpret_cast<LPARAM>(::GetDlgItem(window, IDC_INFO_REFRESH)) : 0;
    ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_INFO_REFRESH, STN_CLICKED), from);
  };
  refresh(true);
  ASSERT_TRUE(PumpUntil([&] { return !asked.empty(); }));
  EXPECT_EQ(asked, std::vector<LPARAM>{7});
  ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_INFO_CLOSE, STN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(window, IDC_INFO_CLOSE)));
  EXPECT_FALSE(::IsWindowVisible(window));
  EXPECT_TRUE(::IsWindow(window));
  // Hidden, its links are nobody's to click: a refresh sent from elsewhere asks nothing.
  refresh(true);
  refresh(false);
  // Gives a request that was posted by mistake the chance to arrive before the count is checked.
  PumpOnce();
  EXPECT_EQ(asked.size(), 1u);
  ::SendMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(::IsWindow(window)) << "the close box hides it too";
  ::DestroyWindow(window);  // the object deletes itself
}

}  // namespace
