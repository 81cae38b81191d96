// The web control of the panes: the hall's link schemes are taken over, rewritten to http and
// opened after the browser's event (old ones in the control, new ones in the system's browser),
// signed only for the platform's hosts; every other address goes to the browser through the
// host filter; a WM_LINK_OPEN that the control did not post is ignored.
#include "framework/win32/panes/game_html_ctrl.h"

#include "platform/classlib/test_seams.h"
#include "tests/support/app_test_support.h"

#include <gtest/gtest.h>
#include <ole2.h>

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

class WebPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OleInitialize(nullptr);
    SetBrowserFactory(&MakeFake);
    g_navigations.clear();
    HandOverValues values;
    values.userId = 101;
    app.SetHandOver(values);
    app.GetSharedSettings();
    hall = std::make_unique<CSigningHall>(app, "SIG42");
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    ASSERT_TRUE(ctrl.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &host, 135));
  }
  void TearDown() override {
    ctrl.DestroyWindow();
    host.DestroyWindow();
    hall.reset();
    SetBrowserFactory(nullptr);
    OleUninitialize();
  }
  BOOL Before(const char* address) {
    BOOL cancel = FALSE;
    ctrl.OnBeforeNavigate2(address, 0, "", {}, "", &cancel);
    return cancel;
  }

  CHallFolder folder;
  CTestApp app;
  CShellRecorder shell;
  std::unique_ptr<CSigningHall> hall;
  CProbeWindow host;
  CGameHtmlCtrl ctrl;
};

TEST_F(WebPaneTest, EachSchemeIsOpenedWhereItBelongsAndSignedOnlyForThePlatform) {
  struct Case {
    const char* address;
    BOOL cancelled;    // the browser does not navigate it as it stands
    const char* pane;  // what the control navigates to afterwards ("" nothing)
    const char* shell;  // what the system's browser opens ("" nothing)
  } cases[] = {
      {"vrkold://127.0.0.1/score?id=5", TRUE, "http://127.0.0.1/score?id=5&uid=101&sign=SIG42", ""},
      {"VRKOLD://localhost/rank", TRUE, "http://localhost/rank?uid=101&sign=SIG42", ""},
      {"vrkold://elsewhere.example/page", TRUE, "http://elsewhere.example/page", ""},
      {"vrknew://127.0.0.1/shop", TRUE, "", "\"http://127.0.0.1/shop?uid=101&sign=SIG42\""},
      {"VrkNew://elsewhere.example/shop", TRUE, "", "\"http://elsewhere.example/shop\""},
      {"http://127.0.0.1/plain", FALSE, "", ""},
      {"https://elsewhere.example/", FALSE, "", ""},
      {"javascript:void(0)", FALSE, "", ""},
      {"about:blank", FALSE, "", ""},
  };
  for (const Case& c : cases) {
    g_navigations.clear();
    const size_t shellBefore = shell.Calls().size();
    EXPECT_EQ(Before(c.address), c.cancelled) << c.address;
    EXPECT_TRUE(g_navigations.empty()) << c.address << ": nothing happens inside the browser's event";
    const bool toShell = *c.shell != 0;
    PumpUntil([&] { return ctrl.GetPendingLinkCount() == 0 && (!toShell || shell.Calls().size() > shellBefore); });
    const auto calls = shell.Calls();
    if (*c.pane) {
      EXPECT_EQ(g_navigations, std::vector<std::string>{c.pane}) << c.address;
    } else {
      EXPECT_TRUE(g_navigations.empty()) << c.address << ": the pane keeps its page";
    }
    if (toShell) {
      ASSERT_EQ(calls.size(), shellBefore + 1) << c.address;
      EXPECT_EQ(calls.back().file, "iexplore");
      EXPECT_EQ(calls.back().params, c.shell);
    } else {
      EXPECT_EQ(calls.size(), shellBefore) << c.address;
    }
  }
  EXPECT_EQ(hall->Questions(), 3) << "the hall signs only the platform's addresses";
}

TEST_F(WebPaneTest, OtherAddressesPassTheHostFilter) {
  ctrl.SetFilter(1);
  ctrl.SetAllowedListFile((folder.Root() + "\\missing.dat").c_str());
  EXPECT_TRUE(Before("http://127.0.0.1/plain")) << "no list: refused";
  EXPECT_FALSE(Before("javascript:void(0)"));
  EXPECT_TRUE(Before("vrkold://127.0.0.1/x")) << "a hall link is taken over before the filter";
  PumpUntil([&] { return ctrl.GetPendingLinkCount() == 0; });
  EXPECT_EQ(g_navigations.size(), 1u);
}

TEST_F(WebPaneTest, ALinkMessageThatTheControlDidNotPostIsIgnored) {
  CLogRecorder log;
  ctrl.PostMessage(WM_LINK_OPEN, 0x1234, 0);
  ctrl.PostMessage(WM_LINK_OPEN, 0, 0);
  PumpUntil([&] { return log.Lines().size() >= 2; });
  EXPECT_TRUE(log.Contains("is not a link of this control"));
  EXPECT_TRUE(g_navigations.empty());
  // A link still on its way when the control goes is dropped with it.
  EXPECT_TRUE(Before("vrkold://127.0.0.1/x"));
  EXPECT_EQ(ctrl.GetPendingLinkCount(), 1u);
  ctrl.DestroyWindow();
  PumpOnce();
  EXPECT_TRUE(g_navigations.empty());
}

}  // namespace
