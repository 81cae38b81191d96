// The timed notice: its controls, the countdown and which ways of closing tell the table.
#include <gtest/gtest.h>

#include <functional>

#include "game/win32/test_seams.h"
#include "tests/support/message_pump.h"
#include "tests/support/dialog_test_helpers.h"
#include "resources/resource_ids.h"
#include "game/win32/table_dialogs/timed_notice_dialog.h"

namespace {

// Stands in for the table view: counts the notices' WM_RESULT_CLOSED.
class CNotifyTarget : public CWnd {
 public:
  // The window is created here without WS_VISIBLE, so m_hWnd is ready as soon as the fixture
  // exists and nothing shows on the screen.
  CNotifyTarget() { CreateEx(0, nullptr, "table", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr); }
  int closedCount = 0;
  // Starts at a value that the notification does not carry, so a later 0 proves that the handler
  // stored it.
  WPARAM lastWParam = 99;
  LPARAM lastLParam = 99;

 protected:
  LRESULT OnResultClosed(WPARAM wParam, LPARAM lParam) {
    ++closedCount;
    lastWParam = wParam;
    lastLParam = lParam;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNotifyTarget, CWnd)
  ON_MESSAGE(WM_RESULT_CLOSED, OnResultClosed)
END_MESSAGE_MAP()

// Tells when the notice has deleted itself.
class CProbeNotice : public CTimedNoticeDialog {
 public:
  explicit CProbeNotice(bool* deleted) : m_deleted(deleted) {}
  // The flag lives outside the object because a test reads it when the object is gone; it must
  // outlive the notice.
  ~CProbeNotice() override { *m_deleted = true; }

 private:
  bool* m_deleted;
};

const CRect kPlace(120, 100, 350, 380);

// Holds one notice at a time. The notice frees itself with its window, so a test ends it through
// hwnd and looks at deleted before it uses the pointer again.
class TimedNoticeTest : public ::testing::Test {
 protected:
  // Ticks only when a test sends them, unless it asks for real seconds.
  void SetUp() override { SetTimedNoticeTickInterval(3600 * 1000); }
  void TearDown() override {
    // Covers a test that stops with the box still open. The members are destroyed after TearDown,
    // so the probe's destructor can still write to deleted here.
    if (notice && !deleted) ::DestroyWindow(hwnd);
    // The interval is not part of the fixture and would stay at an hour for later tests.
    SetTimedNoticeTickInterval(1000);
  }

  // Expects deleted to be false: a test that opens several notices clears it before each one.
  void Open(int seconds, HWND notify) {
    notice = new CProbeNotice(&deleted);
    hwnd = notice->Create("平局", seconds, kPlace, notify);
    ASSERT_NE(hwnd, nullptr);
    ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  }
  CString ItemText(int id) const {
    char text[256] = {};
    ::GetDlgItemTextA(hwnd, id, text, sizeof text);
    return text;
  }
  // Gives the control's place in the notice's client coordinates. GetWindowRect answers in screen
  // coordinates, and MapWindowPoints converts the rectangle as two corner points.
  CRect ItemRect(int id) const {
    CRect rect;
    ::GetWindowRect(::GetDlgItem(hwnd, id), &rect);
    ::MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }
  // Sent and not posted, so the handler has finished on return. After the tick that closes the
  // box, notice and hwnd are stale; GetTimerId reads the object, so Tick needs a living notice.
  void Tick() { ::SendMessageA(hwnd, WM_TIMER, notice->GetTimerId(), 0); }
  // Gives the posted notification time to arrive.
  void Settle() { PumpFor(50); }

  CNotifyTarget table;
  CProbeNotice* notice = nullptr;
  HWND hwnd = nullptr;
  bool deleted = false;
};

TEST_F(TimedNoticeTest, CreatePlacesTheBoxAndItsControls) {
  Open(15, table.m_hWnd);
  CRect window;
  ::GetWindowRect(hwnd, &window);
  EXPECT_EQ(window, kPlace);
  CRect client;
  ::GetClientRect(hwnd, &client);

  CRect ok = ItemRect(IDOK);
  CRect okTemplate = TemplatePlace(hwnd, 66, 75, 32, 14);
  EXPECT_EQ(ok.Size(), okTemplate.Size()) << "the button keeps its size";
  // Each half is rounded down by itself: a client 224 wide and a button 65 wide give 112 - 32 =
  // 80, where (224 - 65) / 2 would give 79.
  EXPECT_EQ(ok.left, client.Width() / 2 - ok.Width() / 2);
  EXPECT_EQ(ok.bottom, client.bottom - 10);

  CRect text = ItemRect(IDC_NOTICE_TEXT);
  CRect textTemplate = TemplatePlace(hwnd, 26, 27, 128, 31);
  // Only the width follows the template. The left edge, the top edge and the height are fixed
  // pixels, so the text ends at 38 + 155 = 193.
  EXPECT_EQ(text, CRect(40, 38, 40 + textTemplate.Width(), 38 + 155));
  EXPECT_EQ(ItemText(IDC_NOTICE_TEXT), "平局");
  HFONT font = reinterpret_cast<HFONT>(::SendDlgItemMessageA(hwnd, IDC_NOTICE_TEXT, WM_GETFONT, 0, 0));
  LOGFONTA logFont{};
  ASSERT_TRUE(font && ::GetObjectA(font, sizeof logFont, &logFont));
  // A negative height asks for characters 12 pixels high, not for a line cell of 12; 400 is the
  // normal weight.
  EXPECT_EQ(logFont.lfHeight, -12);
  EXPECT_EQ(logFont.lfWeight, 400);

  // The icon's left edge on the screen less the box's left: the frame's width more than its
  // place in the template.
  CRect icon = ItemRect(IDC_NOTICE_ICON);
  CRect iconTemplate = TemplatePlace(hwnd, 3, 3, 16, 16);
  POINT origin{0, 0};
  ::ClientToScreen(hwnd, &origin);
  // A frame 3 pixels wide, for example, puts the client origin at x = 123, and 123 - 120 adds 3 to
  // the template's left edge.
  EXPECT_EQ(icon.left, origin.x - kPlace.left + iconTemplate.left);
  EXPECT_EQ(icon.top, 14);
  EXPECT_NE(::SendDlgItemMessageA(hwnd, IDC_NOTICE_ICON, STM_GETICON, 0, 0), 0) << "icon 272 is loaded";

  EXPECT_EQ(ItemText(IDC_NOTICE_SECONDS), "15");
  EXPECT_NE(notice->GetTimerId(), 0u);
  // The "x" shows that the call below really wrote an empty string.
  char caption[32] = "x";
  ::GetWindowTextA(hwnd, caption, sizeof caption);
  EXPECT_STREQ(caption, "") << "the table view gives the caption";
}

TEST_F(TimedNoticeTest, CountdownShowsEverySecondThenClosesAndNotifies) {
  Open(15, table.m_hWnd);
  for (int left = 14; left >= 1; --left) {
    Tick();
    ASSERT_EQ(ItemText(IDC_NOTICE_SECONDS), CString(std::to_string(left)));
  }
  // Without pumping, a notification posted too early would still be in the queue and the count
  // below would be 0 anyway.
  Settle();
  EXPECT_TRUE(::IsWindow(hwnd));
  EXPECT_EQ(table.closedCount, 0);

  Tick();  // 0: as if OK was pressed
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_TRUE(deleted);
  Settle();
  EXPECT_EQ(table.closedCount, 1);
  EXPECT_EQ(table.lastWParam, 0u);
  EXPECT_EQ(table.lastLParam, 0);
}

TEST_F(TimedNoticeTest, OtherTimersDoNotCount) {
  Open(15, table.m_hWnd);
  ::SendMessageA(hwnd, WM_TIMER, notice->GetTimerId() + 1, 0);
  EXPECT_EQ(notice->GetSecondsLeft(), 15);
  EXPECT_EQ(ItemText(IDC_NOTICE_SECONDS), "15");
}

TEST_F(TimedNoticeTest, CountStartedAtZeroEndsOnTheFirstTick) {
  // Zero does not close the box at once: it opens, shows 0 and waits for a tick, which ends it
  // instead of counting below zero.
  Open(0, table.m_hWnd);
  EXPECT_EQ(ItemText(IDC_NOTICE_SECONDS), "0");
  Tick();
  EXPECT_TRUE(deleted);
  Settle();
  EXPECT_EQ(table.closedCount, 1);
}

TEST_F(TimedNoticeTest, RealCountdownOfTwoSecondsClosesAfterTwoSeconds) {
  // Must come before Open, since the timer already runs when Open returns.
  SetTimedNoticeTickInterval(1000);
  DWORD start = GetTickCount();
  Open(2, table.m_hWnd);
  ASSERT_TRUE(PumpUntil([&] { return deleted; }, 6000));
  DWORD elapsed = GetTickCount() - start;
  // Two ticks take about 2000 ms; 200 ms are left for the coarse steps of the timer and of
  // GetTickCount.
  EXPECT_GE(elapsed, 1800u);
  Settle();
  EXPECT_EQ(table.closedCount, 1);
}

struct CloseCase {
  const char* how;
  std::function<void(HWND)> close;
  int notifications;
};

// The key is posted because dialog keys are translated in the message loop. A sent WM_KEYDOWN
// would go straight to the button's window procedure and would not become OK or Cancel.
void PostKey(HWND hwnd, WPARAM key) {
  ::PostMessageA(hwnd, WM_KEYDOWN, key, 1);
  PumpFor(50);
}

const CloseCase kCloseCases[] = {
    {"OK button",
     [](HWND hwnd) {
       ::SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hwnd, IDOK)));
     },
     1},
    {"Enter", [](HWND hwnd) { PostKey(::GetDlgItem(hwnd, IDOK), VK_RETURN); }, 1},
    {"Esc", [](HWND hwnd) { PostKey(::GetDlgItem(hwnd, IDOK), VK_ESCAPE); }, 0},
    {"close box",
     [](HWND hwnd) {
       ::SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
       PumpFor(50);  // the dialog manager posts the cancel command
     },
     0},
};

TEST_F(TimedNoticeTest, OkAndEnterNotifyTheTableButEscAndTheCloseBoxDoNot) {
  for (const CloseCase& c : kCloseCases) {
    SCOPED_TRACE(c.how);
    table.closedCount = 0;
    // The notice of the round before has set this. Left at true, it would make the check below
    // pass without a close and TearDown skip an open box.
    deleted = false;
    Open(15, table.m_hWnd);
    c.close(hwnd);
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_TRUE(deleted);
    Settle();
    EXPECT_EQ(table.closedCount, c.notifications);
  }
}

TEST_F(TimedNoticeTest, OkWithoutAWindowToNotifyJustCloses) {
  Open(15, nullptr);
  ::SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_TRUE(deleted);
  Settle();
  EXPECT_EQ(table.closedCount, 0);
}

TEST_F(TimedNoticeTest, NotifyingAWindowThatIsGoneIsHarmless) {
  CNotifyTarget* gone = new CNotifyTarget;
  // The handle is copied first because m_hWnd goes with the object. Deleting the CWnd destroys its
  // window, so both the tick and OK run with a handle that names no window.
  HWND goneHwnd = gone->m_hWnd;
  Open(15, goneHwnd);
  delete gone;
  Tick();
  EXPECT_EQ(notice->GetSecondsLeft(), 14);
  ::SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_TRUE(deleted);
}

TEST_F(TimedNoticeTest, CreateWithoutTheTemplateReturnsNothingAndFreesTheBox) {
  HINSTANCE resources = AfxGetResourceHandle();
  // A module that is loaded in the process anyway. GetModuleHandle adds no reference, so there is
  // nothing to free.
  HMODULE noTemplates = ::GetModuleHandleA("kernel32.dll");
  if (::FindResourceA(noTemplates, MAKEINTRESOURCEA(IDD_TIMED_NOTICE), reinterpret_cast<LPCSTR>(RT_DIALOG))) {
    GTEST_SKIP() << "kernel32 carries a dialog of that id";
  }
  AfxSetResourceHandle(noTemplates);
  // Kept out of notice, so TearDown does not touch a box that Create has already freed.
  CProbeNotice* box = new CProbeNotice(&deleted);
  HWND made = box->Create("平局", 15, kPlace, table.m_hWnd);
  // Put back before the checks, because later tests load their dialogs through the same handle.
  AfxSetResourceHandle(resources);
  EXPECT_EQ(made, nullptr);
  EXPECT_TRUE(deleted);
  Settle();
  EXPECT_EQ(table.closedCount, 0);
}

}  // namespace
