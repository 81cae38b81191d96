// The see-cards request popup: the watcher's portrait and name, the answers it posts to its
// owner, one answer a request, none once the table of the request has ended or the owner is
// gone, and the popup deleting itself after it has slid down.
#include "framework/win32/panes/see_cards_request_dlg.h"

#include "resources/resource_ids.h"
#include "tests/support/app_test_support.h"
#include "tests/support/hall_test_records.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kOwnUser = 101, kWatcher = 205;

class SeeCardsPopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HandOverValues values;
    values.userId = kOwnUser;
    values.chair = 1;
    app.SetHandOver(values);
    SnapshotParts parts = MakeSnapshotParts({MakeUser(kOwnUser, 1, 0, "张三")}, {MakeUser(kWatcher, 1, 1, "旁观者")});
    const std::vector<BYTE> bytes = SnapshotBytes(parts);
    ASSERT_TRUE(app.StoreRoomData(bytes.data(), static_cast<int>(bytes.size())));
    owner = std::make_unique<CProbeWindow>([this](UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
      if (message != WM_SEE_CARDS_ANSWER) return LRESULT(0);
      answers.push_back({static_cast<int>(wParam), static_cast<int>(lParam)});
      handled = true;
      return LRESULT(0);
    });
    ASSERT_TRUE(owner->CreateMessageOnly());
  }
  void TearDown() override {
    // Every popup has slid down and deleted itself.
    EXPECT_TRUE(PumpUntil([] { return CSlidePopupDlg::OpenCount() == 0; }, 5000));
  }

  // A popup for the requester as the player list opens it (quickly: shown for a second).
  CSeeCardsRequestDlg* Open(int requester) {
    auto* popup = new CSeeCardsRequestDlg(owner.get());
    popup->SetRequester(requester);
    popup->SetTopColor(0x808000);
    popup->SetBottomColor(0x808000);
    popup->SetSize(160, 80);
    popup->SetShowTime(1);
    if (!popup->Show(IDD_SEE_CARDS_REQUEST, nullptr, nullptr)) return nullptr;
    return popup;
  }
  static void Click(CSeeCardsRequestDlg* popup, int id) {
    popup->SendMessage(WM_COMMAND, MAKEWPARAM(id, STN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(popup->m_hWnd, id)));
  }
  // The colour of the bitmap that the portrait control shows, at (x, y).
  static COLORREF PortraitPixel(CSeeCardsRequestDlg* popup, int x, int y) {
    auto bitmap = reinterpret_cast<HBITMAP>(::SendDlgItemMessageA(popup->m_hWnd, IDC_SEE_CARDS_PORTRAIT, STM_GETIMAGE,
                                                                   IMAGE_BITMAP, 0));
    if (!bitmap) return CLR_INVALID;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    const COLORREF pixel = ::GetPixel(dc, x, y);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return pixel;
  }
  std::string Text(CSeeCardsRequestDlg* popup, int id) {
    char text[64] = {};
    ::GetDlgItemTextA(popup->m_hWnd, id, text, sizeof text);
    return text;
  }

  struct Answer {
    int user, allow;
    bool operator==(const Answer&) const = default;
  };
  CHallFolder folder;
  CTestApp app;
  std::unique_ptr<CProbeWindow> owner;
  std::vector<Answer> answers;
};

TEST_F(SeeCardsPopupTest, AgreeAndRefusePostTheAnswerOnceEach) {
  CSeeCardsRequestDlg* agree = Open(kWatcher);
  ASSERT_NE(agree, nullptr);
  EXPECT_EQ(Text(agree, IDC_SEE_CARDS_NAME), "旁观者");
  EXPECT_EQ(Text(agree, IDC_SEE_CARDS_AGREE), "同意");
  Click(agree, IDC_SEE_CARDS_AGREE);
  Click(agree, IDC_SEE_CARDS_REFUSE);  // while it slides down: one answer a request
  CSeeCardsRequestDlg* refuse = Open(kWatcher);
  ASSERT_NE(refuse, nullptr);
  Click(refuse, IDC_SEE_CARDS_REFUSE);
  PumpUntil([&] { return answers.size() >= 2; });
  EXPECT_EQ(answers, (std::vector<Answer>{{kWatcher, 1}, {kWatcher, 0}}));
}

TEST_F(SeeCardsPopupTest, NoAnswerOnceTheTableHasEndedOrTheOwnerIsGone) {
  CLogRecorder log;
  auto ticket = std::make_shared<int>(0);
  CSeeCardsRequestDlg* late = Open(kWatcher);
  ASSERT_NE(late, nullptr);
  late->SetTicket(ticket);
  ticket.reset();  // the table of the request ended
  Click(late, IDC_SEE_CARDS_AGREE);

  CSeeCardsRequestDlg* orphan = Open(kWatcher);
  ASSERT_NE(orphan, nullptr);
  owner.reset();
  Click(orphan, IDC_SEE_CARDS_AGREE);
  PumpOnce();
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(log.Contains("the table of the request has ended"));
  EXPECT_TRUE(log.Contains("its pane is gone"));

  // Unanswered, a popup sinks after its time and posts nothing either.
  EXPECT_NE(Open(kWatcher), nullptr);
}

TEST_F(SeeCardsPopupTest, TheWatchersPortraitOrTheDefaultOne) {
  WriteTestBitmap(folder.HallDir() + "Share\\Image\\portrait\\5_0.bmp", 32, 32, RGB(255, 0, 0), RGB(0, 0, 255));
  CSeeCardsRequestDlg* known = Open(kWatcher);  // face id 205 % 100 = 5
  ASSERT_NE(known, nullptr);
  EXPECT_EQ(PortraitPixel(known, 31, 31), RGB(255, 0, 0));
  EXPECT_EQ(PortraitPixel(known, 0, 0), RGB(0, 0, 255));

  CSeeCardsRequestDlg* stranger = Open(999);  // not in the records: face 0, no name
  ASSERT_NE(stranger, nullptr);
  EXPECT_EQ(Text(stranger, IDC_SEE_CARDS_NAME), "");
  EXPECT_NE(PortraitPixel(stranger, 31, 31), CLR_INVALID) << "the default portrait";
  EXPECT_NE(PortraitPixel(stranger, 31, 31), RGB(255, 0, 0));
}

}  // namespace
