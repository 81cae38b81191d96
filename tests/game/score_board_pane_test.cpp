// The score board pane in a window of its own, with a stand-in browser: the hall's links are
// signed only for the platform's hosts although the pane's host filter is off, the page's end
// decides the tab, the hover switches and the fallback timer, the rounds in the list, and the
// message words it did not issue.
#include "game/win32/panes/ad_history_view.h"

#include "platform/classlib/test_seams.h"
#include "tests/support/app_test_support.h"
#include "tests/support/hall_test_records.h"

#include <gtest/gtest.h>
#include <ole2.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_navigations;

std::string Narrow(BSTR text) {
  std::string out;
  for (UINT i = 0; text && i < SysStringLen(text); ++i) out += static_cast<char>(text[i]);
  return out;
}

class FakeBrowser : public CWebBrowserHost {
 public:
  BOOL Create(HWND, const RECT&, CWebBrowserEvents*) override { return TRUE; }
  void Destroy() override {}
  void Move(const RECT&) override {}
  HRESULT Navigate(BSTR url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override {
    g_navigations.push_back(Narrow(url));
    return S_OK;
  }
  HRESULT Refresh2(int) override { return S_OK; }
  BOOL TranslateAccelerator(MSG*) override { return FALSE; }
};
std::unique_ptr<CWebBrowserHost> MakeFake() { return std::make_unique<FakeBrowser>(); }

class ScoreBoardPaneTest : public testing::Test {
 protected:
  void SetUp() override {
    OleInitialize(nullptr);
    SetBrowserFactory(&MakeFake);
    g_navigations.clear();
    HandOverValues values;
    values.userId = 101;
    values.chair = 1;
    app.SetHandOver(values);
    app.GetSharedSettings();
    for (int chair = 0; chair < kTableChairs; ++chair) *app.GetSeatRecord(chair) = MakeUser(100 + chair, chair);
    hall = std::make_unique<CSigningHall>(app, "SIG42");
    // Hidden, away from the corner where the other window tests draw.
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, 900, 700, 300, 200, nullptr, nullptr));
    board = new CAdHistoryView;  // a view: it deletes itself with its window
    ASSERT_TRUE(board->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 290, 140), &host, 0xE901));
    board->OnInitialUpdate();
    board->SendMessage(WM_SIZE, 0, MAKELPARAM(290, 140));
  }
  void TearDown() override {
    host.DestroyWindow();
    hall.reset();
    SetBrowserFactory(nullptr);
    OleUninitialize();
  }
  // A mouse move over the middle of a tab's title.
  void HoverTab(int tab) {
    const std::vector<int>& widths = board->TabWidths();
    const int h = board->TabStripHeight();
    int x = h / 2;
    for (int i = 0; i < tab; ++i) x += widths[static_cast<size_t>(i)] + h / 2;
    board->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x + widths[static_cast<size_t>(tab)] / 2, h / 2));
  }

  CHallFolder folder;
  CTestApp app;
  CShellRecorder shell;
  std::unique_ptr<CSigningHall> hall;
  CProbeWindow host;
  CAdHistoryView* board = nullptr;
};

TEST_F(ScoreBoardPaneTest, HallLinksAreSignedOnlyForThePlatformWhateverTheFilter) {
  struct Case {
    const char* address;
    const char* navigated;
  } cases[] = {
      {"vrkold://127.0.0.1/score?id=5", "http://127.0.0.1/score?id=5&uid=101&sign=SIG42"},
      {"vrkold://elsewhere.example/steal", "http://elsewhere.example/steal"},
  };
  for (const Case& c : cases) {
    g_navigations.clear();
    BOOL cancel = FALSE;
    board->WebControl().OnBeforeNavigate2(c.address, 0, "", {}, "", &cancel);
    EXPECT_TRUE(cancel) << c.address;
    PumpUntil([&] { return board->WebControl().GetPendingLinkCount() == 0; });
    EXPECT_EQ(g_navigations, std::vector<std::string>{c.navigated}) << c.address;
  }
  // With the filter off, any other page is let through: the flag stays as the browser gave it.
  BOOL cancel = FALSE;
  board->WebControl().OnBeforeNavigate2("http://elsewhere.example/", 0, "", {}, "", &cancel);
  EXPECT_FALSE(cancel);
}

// The browser's own "navigation cancelled" page (any case) counts as a failure: the page that
// completes after it does not take the pane, and the fallback never turns to a page that never
// loaded.
TEST_F(ScoreBoardPaneTest, ACancelledNavigationKeepsTheScoresAndTheFallbackWaitsForALoadedPage) {
  CAdWebCtrl& web = board->WebControl();
  board->SendMessage(WM_TIMER, CAdHistoryView::kFallbackTimer);
  EXPECT_EQ(board->GetCurrentTab(), CAdHistoryView::kScoreTab) << "no page loaded: the fallback stays";
  BOOL cancel = FALSE;
  web.OnBeforeNavigate2("res://ieframe.dll/NavCancl.htm#http://127.0.0.1/ad.htm", 0, "", {}, "", &cancel);
  web.OnDocumentComplete("http://127.0.0.1/ad.htm");
  EXPECT_EQ(board->GetCurrentTab(), CAdHistoryView::kScoreTab);
  EXPECT_FALSE(web.IsPageLoaded());
  board->SendMessage(WM_TIMER, CAdHistoryView::kFallbackTimer);
  EXPECT_EQ(board->GetCurrentTab(), CAdHistoryView::kScoreTab);
}

TEST_F(ScoreBoardPaneTest, ThePagesEndDecidesTheTab) {
  CAdWebCtrl& web = board->WebControl();
  EXPECT_EQ(board->GetCurrentTab(), CAdHistoryView::kScoreTab) << "the board starts on the scores";
  web.OnDocumentComplete("about:blank");
  EXPECT_EQ(board->GetCurrentTab(), CAdHistoryView::kScoreTab);
  EXPECT_FALSE(web.IsPageLoaded());
  web.OnDocumentComplete("http://127.0.0.1/ad.htm");
  EXPECT_EQ(board->GetCurrentTab(), CAdHistoryView::kWebTab);
  EXPECT_TRUE(web.IsPageLoaded());
  BOOL cancel = TRUE;
  web.OnNavigateError("http://127.0.0.1/gone.htm", "", 404, &cancel);
  EXPECT_FALSE(cancel) << "the browser shows its own error page";
  web.OnDocumentComplete("http://127.0.0.1/ad.htm");
  EXPECT_EQ(board->GetCurrentTab(), CAdHistoryView::kScoreTab) << "once a navigation failed, the scores stay";
  web.OnDocumentComplete("");
  EXPECT_EQ(board->GetCurrentTab(), CAdHistoryView::kScoreTab);
}

TEST_F(ScoreBoardPaneTest, HoverSwitchesAndTheFallback) {
  board->WebControl().OnDocumentComplete("http://127.0.0.1/ad.htm");
  ASSERT_EQ(board->GetCurrentTab(), CAdHistoryView::kWebTab);
  ::SetCursorPos(1000, 900);  // outside the pane
  for (int look = 1; look <= 4; ++look) {
    HoverTab(CAdHistoryView::kScoreTab);
    EXPECT_EQ(board->GetCurrentTab(), CAdHistoryView::kScoreTab) << look;
    // The first three looks start the fallback, whose tick returns to the page; the fourth
    // starts none, and the scores stay until the mouse goes to the page.
    if (look <= 3) {
      board->SendMessage(WM_TIMER, CAdHistoryView::kFallbackTimer);
      EXPECT_EQ(board->GetCurrentTab(), CAdHistoryView::kWebTab) << look;
    }
    EXPECT_EQ(board->HoverSwitchesLeft(), look <= 3 ? 3 - look : 0) << look;
    HoverTab(CAdHistoryView::kWebTab);
  }
  // While the mouse lies on the pane, the fallback waits.
  HoverTab(CAdHistoryView::kScoreTab);
  CRect window;
  board->GetWindowRect(&window);
  ::SetCursorPos(window.left + 20, window.top + 60);
  board->SendMessage(WM_TIMER, CAdHistoryView::kFallbackTimer);
  EXPECT_EQ(board->GetCurrentTab(), CAdHistoryView::kScoreTab);
}

TEST_F(ScoreBoardPaneTest, RoundsInTheListAndWordsItDidNotIssue) {
  for (int chair = 0; chair < kTableChairs; ++chair) board->AddPlayer(*app.GetSeatRecord(chair));
  TableResult result;
  std::memset(&result, 0, sizeof result);
  result.round = 3;
  result.scoreChange[0] = 9;
  result.scoreChange[1] = -9;
  board->AddRoundScore(result);
  CListCtrl& list = board->ScoreList();
  EXPECT_EQ(list.GetItemCount(), 4);
  EXPECT_EQ(std::string(list.GetItemText(0, 2)), "9");
  EXPECT_EQ(std::string(list.GetItemText(1, 1)), "-9");
  board->RemovePlayer(*app.GetSeatRecord(3));
  EXPECT_EQ(list.GetItemCount(), 3);
  EXPECT_EQ(board->Model().ColumnCount(), 2) << "a player leaving clears the rounds";

  // A word the board did not issue is dropped; its own goes to the page.
  g_navigations.clear();
  board->SendMessage(WM_ADVERT_URL, reinterpret_cast<WPARAM>("http://elsewhere.example/"));
  board->SendMessage(WM_GAME_ENTERED, 12345);
  board->PostAdvertUrl("http://127.0.0.1/advert.htm");
  PumpUntil([] { return !g_navigations.empty(); });
  EXPECT_EQ(g_navigations, std::vector<std::string>{"http://127.0.0.1/advert.htm"});
}

}  // namespace
