// The banker bid dialog in a window: its columns and rows, the countdown, the checks before a
// bid, the requests and what their answers change, and its end.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/win32/bid/bid_dialog.h"
#include "game/win32/test_seams.h"
#include "resources/resource_ids.h"
#include "tests/support/message_pump.h"
#include "tests/support/screen_capture.h"
#include "tests/support/test_paths.h"

namespace {

// Stands in for the table view and the application.
class CFakeBidHost : public CBidDialogHost {
 public:
  BOOL IsWatching() const override { return watching; }
  int OwnChair() const override { return ownChair; }
  // Chair 2 is user 502; the rows that the tests add follow the same numbering.
  int OwnUserId() const override { return 500 + ownChair; }
  CString SeatUserName(int chair) const override { return names[chair]; }
  int BidSeconds() const override { return bidSeconds; }
  int CountOwnJokers() const override { return jokers; }
  // Records the request even when it is refused, so a test can tell a refused bid from one that
  // was never sent.
  BOOL SendBid(int pass, int points) override {
    sent.emplace_back(pass, points);
    return accept;
  }
  void PlayGameSound(UINT id, UINT) override { sounds.push_back(id); }
  void ShowInfoBox(HWND owner, const char* text) override {
    boxes.emplace_back(text);
    owners.push_back(owner);
    // Empty unless a test sets it, and calling an empty std::function throws.
    if (showBox) showBox(owner, text);
  }
  std::vector<HWND> owners;
  std::function<void(HWND owner, const char* text)> showBox;  // the real box, when a test wants it
  // The pointer is kept for comparison only, since the dialog is freed as it goes.
  void OnBidDialogGone(CBidDialog* dialog) override { gone = dialog; }

  BOOL watching = FALSE;
  int ownChair = 2;
  const char* names[kTableChairs] = {"东家", "a|b|80", "自己", "西家"};
  int bidSeconds = 2;
  int jokers = 0;
  BOOL accept = TRUE;
  std::vector<std::pair<int, int>> sent;
  std::vector<UINT> sounds;
  std::vector<std::string> boxes;
  CBidDialog* gone = nullptr;
};

class CParentWindow : public CWnd {
 public:
  // Created without WS_VISIBLE, so the owner of the dialog stays hidden.
  CParentWindow() { CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr); }
};

class BidDialogTest : public ::testing::Test {
 protected:
  // An hour between ticks keeps the real timer from firing during a test; Tick sends the timer
  // message by hand. TearDown puts the interval back to one second for the tests that follow.
  void SetUp() override { SetBidCountdownTickInterval(3600 * 1000); }
  void TearDown() override {
    // The dialog frees itself when its window is destroyed. Once host.gone is set the pointer
    // dangles and must not be used.
    if (dialog && !host.gone) dialog->DestroyWindow();
    SetBidCountdownTickInterval(1000);
  }

  // Opens the dialog for a bidding that starts at bidChair, as the table view does.
  void Open(int bidChair, int openingLowest = 0) {
    // No matching delete: destroying the window frees the object.
    dialog = new CBidDialog(&host, &parent);
    ASSERT_TRUE(dialog->Create());
    const int values[4] = {1, 2, 3, 4};
    // The values, the seconds and the first chair must be in place before Reset, which starts the
    // bidding from them. A further bidding in the same dialog needs only SetBidChair and Reset.
    dialog->SetBidValues(values);
    dialog->SetOpeningLowestBid(openingLowest);
    dialog->SetCountdown(host.bidSeconds);
    dialog->SetBidChair(bidChair);
    dialog->Reset();
    dialog->ShowWindow(SW_SHOWNOACTIVATE);
  }
  HWND Item(int id) const { return ::GetDlgItem(dialog->m_hWnd, id); }
  std::string Text(int id) const {
    char text[64] = {};
    ::GetWindowTextA(Item(id), text, sizeof text);
    return text;
  }
  // The row travels in wParam, while the column and the buffer travel in the item. Text beyond 63
  // bytes is cut off.
  std::string Cell(int row, int column) const {
    char text[64] = {};
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ::SendMessageA(Item(IDC_BID_LIST), LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
  }
  int Rows() const { return static_cast<int>(::SendMessageA(Item(IDC_BID_LIST), LVM_GETITEMCOUNT, 0, 0)); }
  std::vector<std::string> Row(int row) const { return {Cell(row, 0), Cell(row, 1), Cell(row, 2), Cell(row, 3)}; }
  // Relies on the four radio buttons having consecutive ids.
  bool Checked(int index) const { return ::IsDlgButtonChecked(dialog->m_hWnd, IDC_BID_RADIO_0 + index) == BST_CHECKED; }
  // Clicks the button itself, so that its check mark moves as it would for the user.
  void Choose(int index) { ::SendMessageA(Item(IDC_BID_RADIO_0 + index), BM_CLICK, 0, 0); }
  // Sends the command straight to the dialog, which reaches its handler even when the button is
  // disabled and could not be clicked.
  void Press(int id) {
    ::SendMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
  }
  // Is handled before it returns, and needs no running timer.
  void Tick() { ::SendMessageA(dialog->m_hWnd, WM_TIMER, CBidDialog::kCountdownTimer, 0); }
  bool ButtonsEnabled() const { return ::IsWindowEnabled(Item(IDOK)) && ::IsWindowEnabled(Item(IDC_BID_NONE)); }
  // Not the opposite of ButtonsEnabled: with only one of the two buttons enabled, both functions
  // return false.
  bool ButtonsDisabled() const { return !::IsWindowEnabled(Item(IDOK)) && !::IsWindowEnabled(Item(IDC_BID_NONE)); }

  CFakeBidHost host;
  CParentWindow parent;
  CBidDialog* dialog = nullptr;
};

using Cells = std::vector<std::string>;

TEST_F(BidDialogTest, OpensWithTheNamesTheBidValuesAndTheFirstBidder) {
  Open(1);
  char caption[32] = {};
  ::GetWindowTextA(dialog->m_hWnd, caption, sizeof caption);
  EXPECT_STREQ(caption, "叫庄");
  HWND list = Item(IDC_BID_LIST);
  HWND header = reinterpret_cast<HWND>(::SendMessageA(list, LVM_GETHEADER, 0, 0));
  ASSERT_EQ(::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 4) << "a \"|\" in a name makes no extra column";
  for (int c = 0; c < kTableChairs; ++c) {
    char title[64] = {};
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = title;
    column.cchTextMax = sizeof title;
    ASSERT_TRUE(::SendMessageA(list, LVM_GETCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column)));
    EXPECT_STREQ(title, host.names[c]);
    EXPECT_EQ(column.cx, CBidDialog::kColumnWidth);
  }
  EXPECT_NE(::SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT, 0);
  // Comparing the whole list shows that opening plays this one sound and no other.
  EXPECT_EQ(host.sounds, std::vector<UINT>{2002});
  EXPECT_EQ(Text(IDC_BID_RADIO_0), "1分");
  EXPECT_EQ(Text(IDC_BID_RADIO_3), "4分");
  ASSERT_EQ(Rows(), 1);
  // Each chair has its column, and the question mark stands under the chair whose turn it is.
  EXPECT_EQ(Row(0), (Cells{"", "？", "", ""}));
  EXPECT_TRUE(Checked(0));
  EXPECT_EQ(dialog->GetCountdownTimer(), 0u) << "another chair bids first";
  EXPECT_TRUE(ButtonsDisabled());

  // Every row starts with icon 150.
  HIMAGELIST images = reinterpret_cast<HIMAGELIST>(::SendMessageA(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(images), 1);
  LVITEMA item{};
  item.mask = LVIF_IMAGE;
  // An impossible index, so that the 0 expected below must come from the control and not from the
  // initializer.
  item.iImage = -5;
  ASSERT_TRUE(::SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(item.iImage, 0);
}

TEST_F(BidDialogTest, TheUsersTurnRunsTheCountdownAndItsEndPasses) {
  Open(2);
  EXPECT_NE(dialog->GetCountdownTimer(), 0u);
  EXPECT_EQ(Text(IDC_BID_SECONDS), "2");
  EXPECT_TRUE(ButtonsEnabled());
  // The count starts at 2. The first tick shows 1 and sends nothing; the second shows 0, sends the
  // pass (1, 0), writes "-" in the user's column and moves the question mark on to chair 3.
  Tick();
  EXPECT_EQ(Text(IDC_BID_SECONDS), "1");
  EXPECT_TRUE(host.sent.empty());
  Tick();
  EXPECT_EQ(Text(IDC_BID_SECONDS), "0");
  EXPECT_EQ(host.sent, (std::vector<std::pair<int, int>>{{1, 0}}));
  EXPECT_EQ(Row(0), (Cells{"", "", "-", "？"}));
  EXPECT_EQ(host.sounds.back(), 2030u);
  EXPECT_EQ(dialog->GetCountdownTimer(), 0u);
  EXPECT_TRUE(ButtonsDisabled());
}

TEST_F(BidDialogTest, NoBidSecondsCountFifteen) {
  // Zero seconds must not pass at once; the count falls back to 15.
  host.bidSeconds = 0;
  Open(2);
  EXPECT_EQ(Text(IDC_BID_SECONDS), "15");
}

TEST_F(BidDialogTest, ARefusedPassAfterTheCountdownLeavesTheButtonsDisabledAndTheRowsAsTheyWere) {
  host.accept = FALSE;
  Open(2);
  Tick();
  Tick();
  // The pass is tried once. Unlike a refused bid, it does not reopen the turn: the timer stays
  // off, while the question mark still stands under the user.
  EXPECT_EQ(host.sent.size(), 1u);
  EXPECT_EQ(Row(0), (Cells{"", "", "？", ""}));
  EXPECT_TRUE(ButtonsDisabled());
  EXPECT_EQ(dialog->GetCountdownTimer(), 0u);
}

TEST_F(BidDialogTest, ABidGoesOutOnlyPastTheJokerRuleAndTheLowestBid) {
  Open(1);
  // The fields are user id, chair, pass flag and index of the bid; index 1 is shown as "2分".
  dialog->AddBidRow({501, 1, 0, 1});  // the chair before bids index 1
  EXPECT_EQ(Row(0), (Cells{"", "2分", "？", ""}));
  EXPECT_TRUE(Checked(2)) << "the lowest allowed bid is checked";
  EXPECT_NE(dialog->GetCountdownTimer(), 0u);

  host.jokers = 2;
  // Index 1 breaks both rules, as it is below 3分 and not above the last bid, so the box that opens
  // tells which check runs first.
  Choose(1);
  Press(IDOK);
  EXPECT_EQ(host.boxes, std::vector<std::string>{"有两张王必须叫3分以上"}) << "the joker rule comes first";
  EXPECT_EQ(host.owners, std::vector<HWND>{dialog->m_hWnd}) << "the box belongs to the bid dialog";
  host.jokers = 0;
  // The same choice now fails only because it equals the last bid: a bid must be higher.
  Press(IDOK);
  EXPECT_EQ(host.boxes.back(), "请选择更大分数");
  Choose(0);
  Press(IDOK);
  EXPECT_EQ(host.boxes.back(), "请选择更大分数");
  EXPECT_TRUE(host.sent.empty());

  host.accept = FALSE;
  Choose(2);
  Press(IDOK);
  // What is sent is the index 2, not the 3 points on the button.
  EXPECT_EQ(host.sent, (std::vector<std::pair<int, int>>{{0, 2}}));
  EXPECT_NE(dialog->GetCountdownTimer(), 0u) << "a refused bid leaves the turn open";
  EXPECT_EQ(Row(0)[2], "？");

  host.accept = TRUE;
  // Works without choosing again, because the refusal left index 2 checked.
  Press(IDOK);
  EXPECT_EQ(host.sent.back(), std::make_pair(0, 2));
  // The dialog enters its own accepted bid at once, without an AddBidRow from outside, and checks
  // the next higher value.
  EXPECT_EQ(Row(0), (Cells{"", "2分", "3分", "？"}));
  EXPECT_EQ(host.sounds.back(), 2029u);
  EXPECT_EQ(dialog->GetCountdownTimer(), 0u);
  EXPECT_TRUE(Checked(3));
  // The three boxes are those of the refused choices above; a bid that the host turns down opens
  // none.
  EXPECT_EQ(host.boxes.size(), 3u);
}

TEST_F(BidDialogTest, TheSearchWrapsIntoANewRowAndComesRoundToTheUser) {
  Open(3);
  // After chair 3 the search goes on at chair 0, which needs a new row because row 0 is already
  // past that column. Two passes then lead it over chair 1 to the user in chair 2.
  dialog->AddBidRow({503, 3, 0, 0});
  ASSERT_EQ(Rows(), 2);
  EXPECT_EQ(Row(1), (Cells{"？", "", "", ""}));
  dialog->AddBidRow({500, 0, 1, 0});
  EXPECT_EQ(dialog->GetCountdownTimer(), 0u);
  dialog->AddBidRow({501, 1, 1, 0});
  EXPECT_EQ(Row(1), (Cells{"-", "-", "？", ""}));
  EXPECT_NE(dialog->GetCountdownTimer(), 0u) << "the user bids next";
  // The user's turn starts with the full number of seconds.
  EXPECT_EQ(Text(IDC_BID_SECONDS), "2");
  // The last row is scrolled into view.
  const int top = static_cast<int>(::SendMessageA(Item(IDC_BID_LIST), LVM_GETTOPINDEX, 0, 0));
  const int perPage = static_cast<int>(::SendMessageA(Item(IDC_BID_LIST), LVM_GETCOUNTPERPAGE, 0, 0));
  // Row 1 is visible when the first visible row is not below it and the page reaches at least to
  // the end of row 1.
  EXPECT_LE(top, 1);
  EXPECT_GE(top + perPage, 2);
}

TEST_F(BidDialogTest, AWatcherSeesTheRowsButNeitherBidsNorPasses) {
  host.watching = TRUE;
  Open(2);
  // Chair 2 is the host's own chair, yet for a watcher its bid comes in through AddBidRow like
  // that of another player.
  dialog->AddBidRow({502, 2, 0, 0});
  EXPECT_EQ(Row(0)[2], "1分");
  Choose(3);
  Press(IDOK);
  Press(IDC_BID_NONE);
  EXPECT_TRUE(host.sent.empty());
}

// The buttons are disabled while another chair bids: their commands, sent from elsewhere as a
// click or as a menu command, bid and pass nothing. The countdown's own pass goes out even while
// a box the dialog owns keeps it disabled.
TEST_F(BidDialogTest, TheCommandsOfDisabledButtonsBidNothingButTheCountdownStillPasses) {
  Open(1);
  ASSERT_TRUE(ButtonsDisabled());
  // BN_CLICKED is 0, so the second message, with no control handle, looks just like a menu
  // command. Both forms must be refused.
  for (int id : {IDOK, IDC_BID_NONE}) {
    Press(id);
    ::SendMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  }
  EXPECT_TRUE(host.sent.empty());
  EXPECT_EQ(Row(0), (Cells{"", "？", "", ""}));

  dialog->AddBidRow({501, 1, 1, 0});  // the chair before passes: the user's turn
  ASSERT_TRUE(ButtonsEnabled());
  Press(IDC_BID_NONE);
  EXPECT_EQ(host.sent, (std::vector<std::pair<int, int>>{{1, 0}}));

  host.sent.clear();
  dialog->SetBidChair(host.ownChair);  // a new bidding, the user first
  dialog->Reset();
  ::EnableWindow(dialog->m_hWnd, FALSE);
  // The disabled window stands in for an open box, which disables its owner. Reset started the
  // count at 2 again, so two ticks end it.
  Tick();
  Tick();
  EXPECT_EQ(host.sent, (std::vector<std::pair<int, int>>{{1, 0}}));
  ::EnableWindow(dialog->m_hWnd, TRUE);
}

TEST_F(BidDialogTest, EscDoesNothingAndDestroyingTellsTheViewAndFreesTheDialog) {
  Open(1);
  ::SendMessageA(dialog->m_hWnd, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(::IsWindow(dialog->m_hWnd));
  // Only compared afterwards; the object is gone once DestroyWindow returns.
  CBidDialog* const opened = dialog;
  dialog->DestroyWindow();
  EXPECT_EQ(host.gone, opened);
}

// The box of a refused bid runs its own loop; the auction's end destroys the bid dialog from a
// message of that loop (here a timer). The box belongs to the dialog and goes with it.
HWND g_dialogToDestroy = nullptr;
// A timer callback gets no pointer of the caller's, so the test and the callbacks share globals.
// This one turns true only when the safety timer still finds a box open.
bool g_boxOutlivedItsDialog = false;
// A timer without a window is known by the id passed in. It is killed first because it would
// otherwise fire again every 200 ms.
void CALLBACK DestroyTheBidDialog(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  ::DestroyWindow(g_dialogToDestroy);
}
BOOL CALLBACK CloseBox(HWND window, LPARAM) {
  char name[16] = {};
  ::GetClassNameA(window, name, sizeof name);
  // "#32770" is the window class of dialogs and message boxes alike, so the bid dialog has to be
  // left out by its handle.
  if (std::string(name) == "#32770" && window != g_dialogToDestroy && ::IsWindowVisible(window)) {
    g_boxOutlivedItsDialog = true;
    ::PostMessageA(window, WM_COMMAND, IDOK, 0);
  }
  return TRUE;
}
// The way out when the box stays open: it is closed after three seconds, so the test fails instead
// of hanging.
void CALLBACK CloseALeftBox(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  ::EnumThreadWindows(::GetCurrentThreadId(), &CloseBox, 0);
}

TEST_F(BidDialogTest, TheAuctionsEndTakesTheOpenBoxWithTheDialog) {
  Open(2);
  host.jokers = 2;
  CBidDialog* const opened = dialog;
  g_dialogToDestroy = dialog->m_hWnd;
  g_boxOutlivedItsDialog = false;
  // Stays -1 unless MessageBoxA returns, as that gives 0 or a button id.
  int answer = -1;
  host.showBox = [&](HWND owner, const char* text) {
    ::SetTimer(nullptr, 0, 200, &DestroyTheBidDialog);
    // Killed as soon as the box returns, so that it cannot fire into a later test.
    const UINT_PTR safety = ::SetTimer(nullptr, 0, 3000, &CloseALeftBox);
    answer = ::MessageBoxA(owner, text, "", MB_OK | MB_ICONINFORMATION);
    ::KillTimer(nullptr, safety);
  };
  Choose(0);
  // Two jokers refuse index 0, which opens the box. Press returns only after the box's loop has
  // ended, so by then the dialog is already destroyed.
  Press(IDOK);
  EXPECT_NE(answer, -1) << "the box returned";
  EXPECT_FALSE(g_boxOutlivedItsDialog);
  EXPECT_EQ(host.gone, opened) << "the dialog went and was freed";
  EXPECT_TRUE(host.sent.empty());
  // The handle is stale now and could be given to another window.
  g_dialogToDestroy = nullptr;
}

// A bidding in its second row with the user's turn, kept as an artifact to look at.
TEST_F(BidDialogTest, Screenshot) {
  Open(3);
  dialog->AddBidRow({503, 3, 0, 0});
  dialog->AddBidRow({500, 0, 1, 0});
  dialog->AddBidRow({501, 1, 0, 1});
  ::SetWindowPos(dialog->m_hWnd, HWND_TOPMOST, 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  // The window is put on top and painted at once, because the picture is taken from its rectangle
  // on the screen.
  dialog->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE);
  PumpFor(200);
  CRect window;
  dialog->GetWindowRect(&window);
  const ScreenImage image = CaptureScreen(window);
  ASSERT_GT(image.width, 0);
  EXPECT_TRUE(SavePng(image, ArtifactPath("bid_dialog.png")));
  // The user's turn: both buttons green (their background, the caption as it was).
  ASSERT_TRUE(ButtonsEnabled());
  for (int id : {IDOK, IDC_BID_NONE}) {
    CRect button;
    ::GetWindowRect(Item(id), &button);
    // Screen positions become image positions by subtracting the window's corner. Three pixels in
    // from the button's corner avoids its edge and its caption.
    EXPECT_EQ(image.At(button.left - window.left + 3, button.top - window.top + 3), 0x007F00u) << id;
  }
}

}  // namespace
