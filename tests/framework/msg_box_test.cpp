// The timed message boxes: the style's icon and Cancel, the countdown and its answer, the layout
// for long messages, the keys, the text colour, and the link box that ends the client.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/win32/test_seams.h"
#include "tests/support/dialog_test_helpers.h"
#include "framework/win32/dialogs/link_msg_box.h"
#include "tests/support/message_pump.h"
#include "resources/resource_ids.h"
#include "framework/win32/util/sound_res.h"
#include "netlib/core/text_log.h"
#include "framework/win32/dialogs/timed_msg_box.h"

namespace {

// Stands in for the frame: has the title the boxes take and counts WM_CLOSE.
class CMainWindow : public CWnd {
 public:
  // The position and size are fixed, but the centring test reads them back from the window and
  // does not repeat them.
  CMainWindow() { CreateEx(0, nullptr, "双扣", WS_POPUP, 100, 80, 600, 400, nullptr, nullptr); }
  ~CMainWindow() override { DestroyWindow(); }
  int closes = 0;

 protected:
  // Returns without passing the message on, since the default handling of WM_CLOSE would destroy
  // the window. It therefore stays usable for the next box of the same test.
  LRESULT OnCloseMessage(WPARAM, LPARAM) {
    ++closes;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMainWindow, CWnd)
  ON_MESSAGE(WM_CLOSE, OnCloseMessage)
END_MESSAGE_MAP()

// The modal box opened modelessly, so that a test can look at it between ticks.
class CProbeBox : public CTimedMsgBox {
 public:
  explicit CProbeBox(CWnd* parent) : CTimedMsgBox(IDD_MESSAGE_BOX, parent) {}
  // Stays at -1 until the box has been answered, then holds the id of the button that counts as
  // the answer.
  int Answer() const { return m_nModalResult; }
  int ExtraHeight() const { return m_nExtraHeight; }
};

// The modal box that sends itself messages once it is up.
class CSelfDrivenBox : public CTimedMsgBox {
 public:
  // In each message hwnd is not a window but a control id cast to one, because the controls do not
  // exist yet when the list is made. Null means the box itself.
  CSelfDrivenBox(CWnd* parent, std::vector<MSG> posts) : CTimedMsgBox(IDD_MESSAGE_BOX, parent), m_posts(std::move(posts)) {}

 protected:
  // The base class runs first, as the controls and the timer id must exist before they can be
  // used. The messages are posted, not sent, so they wait in the queue until the dialog is up and
  // then arrive in the order of the list.
  BOOL OnInitDialog() override {
    BOOL result = CTimedMsgBox::OnInitDialog();
    for (const MSG& msg : m_posts) {
      HWND target = msg.hwnd ? ::GetDlgItem(m_hWnd, static_cast<int>(reinterpret_cast<INT_PTR>(msg.hwnd))) : m_hWnd;
      // The test cannot know the timer id in advance, so whatever wParam a WM_TIMER entry has is
      // replaced here.
      WPARAM wParam = msg.message == WM_TIMER ? m_nTimerId : msg.wParam;
      ::PostMessageA(target, msg.message, wParam, msg.lParam);
    }
    return result;
  }

 private:
  std::vector<MSG> m_posts;
};

class CProbeLinkBox : public CLinkMsgBox {
 public:
  // The flag is written from the destructor, so it must outlive the box. The fixture's member
  // does.
  CProbeLinkBox(CWnd* parent, bool* deleted) : CLinkMsgBox(parent), m_deleted(deleted) {}
  ~CProbeLinkBox() override { *m_deleted = true; }

 private:
  bool* m_deleted;
};

int g_sounds = 0;
// Takes the place of the real sound player, so the tests stay silent and can count the calls.
BOOL WINAPI CountSound(LPCSTR, UINT) {
  ++g_sounds;
  return TRUE;
}

struct ShellCall {
  std::string verb, file, params;
};
std::vector<ShellCall> g_shellCalls;
// ShellExecute reports success with a value above 32, so 42 is a success and a test sets a small
// number to make the call fail.
INT_PTR g_shellResult = 42;
// A null verb, file or parameter is recorded as an empty string, so the tests cannot tell null
// from empty.
HINSTANCE WINAPI RecordShell(HWND, LPCSTR verb, LPCSTR file, LPCSTR params, LPCSTR, INT show) {
  EXPECT_EQ(show, SW_SHOWNORMAL);
  g_shellCalls.push_back({verb ? verb : "", file ? file : "", params ? params : ""});
  return reinterpret_cast<HINSTANCE>(g_shellResult);
}

std::string g_logged;
// Goes by the given length and does not look for a terminator. Pieces are appended, so a test
// clears g_logged before the part it wants to look at.
void RecordLog(const char*, const char* bytes, size_t length) { g_logged.append(bytes, length); }

// Makes both inputs visible in the result: an address with parameter 1 gets ?sign=1 at its end.
CString SignWithParam(const CString& address, int param) {
  CString signedAddress;
  signedAddress.Format("%s?sign=%d", static_cast<const char*>(address), param);
  return signedAddress;
}

// The buffer starts zeroed, so a control that does not exist gives an empty text.
CString ItemText(HWND box, int id) {
  char text[256] = {};
  ::GetDlgItemTextA(box, id, text, sizeof text);
  return text;
}

// Converts from screen to client coordinates, so that rectangles taken from two different boxes
// can be compared wherever each box stands. The 2 maps both corners of the rectangle.
CRect ItemRect(HWND box, int id) {
  CRect rect;
  ::GetWindowRect(::GetDlgItem(box, id), &rect);
  ::MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

CRect WindowRect(HWND hwnd) {
  CRect rect;
  ::GetWindowRect(hwnd, &rect);
  return rect;
}

// Sent, not posted, so the box has already handled the tick when this returns. The id is read
// afresh on each call, as it becomes 0 once the time has run out.
void Tick(CTimedMsgBox& box) { ::SendMessageA(box.m_hWnd, WM_TIMER, box.GetTimerId(), 0); }

class MsgBoxTest : public ::testing::Test {
 protected:
  // Ticks only when a test sends them.
  void SetUp() override {
    // An hour between real ticks keeps the system timer out of the way, so the count depends on
    // Tick alone.
    SetTimedMsgBoxTickInterval(3600 * 1000);
    SetSoundPlayerForTesting(&CountSound);
    SetShellRunnerForTesting(&RecordShell);
    g_sounds = 0;
    g_shellCalls.clear();
    g_shellResult = 42;
  }
  // The tick length, the sound player, the shell runner and the link signer are global, and would
  // leak into later tests if they were left as a test set them.
  void TearDown() override {
    SetTimedMsgBoxTickInterval(1000);
    SetSoundPlayerForTesting(nullptr);
    SetShellRunnerForTesting(nullptr);
    CLinkMsgBox::SetLinkSigner(nullptr);
  }
  // The ASSERT leaves this helper but not the test that called it. The window is shown without
  // being activated.
  void Open(CProbeBox& box) {
    ASSERT_TRUE(box.Create(IDD_MESSAGE_BOX, &main));
    ::ShowWindow(box.m_hWnd, SW_SHOWNOACTIVATE);
  }

  // The boxes that tests declare as locals are destroyed before this parent, since a fixture's
  // members outlive the test body.
  CMainWindow main;
};

TEST_F(MsgBoxTest, OpensWithTheMainWindowsTitleTheTextsAndTheSound) {
  CProbeBox box(&main);
  box.SetMessage("你好");
  box.SetOkCaption("查看成绩");
  box.SetSeconds(30);
  Open(box);
  EXPECT_EQ(box.GetWindowText(), "双扣");
  EXPECT_EQ(ItemText(box.m_hWnd, IDC_MSGBOX_TEXT), "你好");
  EXPECT_EQ(ItemText(box.m_hWnd, IDOK), "查看成绩");
  EXPECT_EQ(ItemText(box.m_hWnd, IDCANCEL), "取消") << "an empty caption keeps the template's";
  EXPECT_EQ(ItemText(box.m_hWnd, IDC_MSGBOX_SECONDS), "30");
  EXPECT_NE(box.GetTimerId(), 0u);
  EXPECT_EQ(g_sounds, 1);
  EXPECT_EQ(box.ExtraHeight(), 0) << "one line fits";
  box.DestroyWindow();
}

// One row ties the style number to its effects, including the answer given when nobody presses
// anything: IDCANCEL where Cancel works, IDOK where it does not.
struct StyleCase {
  int style;
  LPCSTR icon;  // nullptr: none
  bool cancelEnabled;
  int timeoutAnswer;
};

// 33 and 65 are an icon value plus 1, and that 1 is what makes Cancel work. Style 0 still shows
// the information icon, while 7 shows none although Cancel works.
const StyleCase kStyleCases[] = {
    {0, IDI_INFORMATION, false, IDOK},  {16, IDI_HAND, false, IDOK},       {33, IDI_QUESTION, true, IDCANCEL},
    {48, IDI_EXCLAMATION, false, IDOK}, {65, IDI_INFORMATION, true, IDCANCEL}, {7, nullptr, true, IDCANCEL},
};

TEST_F(MsgBoxTest, StyleChoosesTheIconWhetherCancelWorksAndTheAnswerWhenTimeRunsOut) {
  for (const StyleCase& c : kStyleCases) {
    SCOPED_TRACE(c.style);
    CProbeBox box(&main);
    box.SetStyle(c.style);
    box.SetSeconds(1);
    Open(box);
    HICON icon = reinterpret_cast<HICON>(::SendDlgItemMessageA(box.m_hWnd, IDC_MSGBOX_ICON, STM_GETICON, 0, 0));
    // Handles can be compared directly because LoadIcon returns the same shared handle each time
    // for a system icon.
    EXPECT_EQ(icon, c.icon ? ::LoadIconA(nullptr, c.icon) : nullptr);
    EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(box.m_hWnd, IDCANCEL)) != FALSE, c.cancelEnabled);
    UINT close = ::GetMenuState(::GetSystemMenu(box.m_hWnd, FALSE), SC_CLOSE, MF_BYCOMMAND);
    EXPECT_EQ((close & MF_GRAYED) == 0, c.cancelEnabled) << "the close command goes with Cancel";
    // The box opened with one second, so this single tick ends the count.
    Tick(box);
    EXPECT_EQ(box.Answer(), c.timeoutAnswer);
    EXPECT_EQ(box.GetTimerId(), 0u);
    box.DestroyWindow();
  }
}

TEST_F(MsgBoxTest, CountShowsFromTheStartDownToOneAndAnswersOnTheNextTick) {
  CProbeBox box(&main);
  box.SetStyle(65);
  box.SetSeconds(4);
  Open(box);
  // The conversion is spelled out because the list wants std::string and ItemText gives a CString.
  std::vector<std::string> shown{ItemText(box.m_hWnd, IDC_MSGBOX_SECONDS).operator const char*()};
  // With 4 seconds, three ticks show 3, 2 and 1 and leave the box unanswered. The fourth tick,
  // further down, gives the answer.
  for (int i = 0; i < 3; ++i) {
    Tick(box);
    ASSERT_EQ(box.Answer(), -1) << "still counting after tick " << i + 1;
    shown.push_back(static_cast<const char*>(ItemText(box.m_hWnd, IDC_MSGBOX_SECONDS)));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"4", "3", "2", "1"}));
  ::SendMessageA(box.m_hWnd, WM_TIMER, box.GetTimerId() + 7, 0);
  // The message just sent carried an id that is not the box's own, and must leave the count where
  // it was.
  EXPECT_EQ(box.GetSeconds(), 1) << "other timers do not count";
  Tick(box);
  EXPECT_EQ(box.Answer(), IDCANCEL);
  EXPECT_EQ(box.GetSeconds(), 0);
  EXPECT_EQ(ItemText(box.m_hWnd, IDC_MSGBOX_SECONDS), "1") << "0 is never shown";
  box.DestroyWindow();
}

TEST_F(MsgBoxTest, ModalBoxReturnsItsAnswerAndTheSecondsLeft) {
  MSG tick{nullptr, WM_TIMER, 0, 0, 0, {}};
  // The control id travels in the hwnd slot, which CSelfDrivenBox turns into the real window.
  MSG enterOnCancel{reinterpret_cast<HWND>(static_cast<INT_PTR>(IDCANCEL)), WM_KEYDOWN, VK_RETURN, 1, 0, {}};

  // Two seconds and two ticks: the first leaves 1, the second brings the count to 0 and the modal
  // loop ends with IDCANCEL.
  CSelfDrivenBox timedOut(&main, {tick, tick});
  timedOut.SetStyle(33);
  timedOut.SetSeconds(2);
  EXPECT_EQ(timedOut.DoModal(), IDCANCEL);
  EXPECT_EQ(timedOut.GetSeconds(), 0);

  // The tick takes 5 to 4, then Enter ends the box, so the seconds left stay readable after
  // DoModal has returned. The key went to Cancel, yet the answer is IDOK.
  CSelfDrivenBox answered(&main, {tick, enterOnCancel});
  answered.SetStyle(33);
  answered.SetSeconds(5);
  EXPECT_EQ(answered.DoModal(), IDOK);
  EXPECT_EQ(answered.GetSeconds(), 4);
  // A modal box disables its parent while it runs. The parent must be usable again afterwards.
  EXPECT_TRUE(main.IsWindowEnabled());
}

TEST_F(MsgBoxTest, EnterAndSpaceAnywhereInTheBoxSendOk) {
  struct KeyCase {
    const char* where;
    int control;  // 0: the box itself
    WPARAM key;
  };
  const KeyCase cases[] = {{"Enter on Cancel", IDCANCEL, VK_RETURN}, {"Space on Cancel", IDCANCEL, VK_SPACE},
                           {"Space on the text", IDC_MSGBOX_TEXT, VK_SPACE}, {"Enter on the box", 0, VK_RETURN}};
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.where);
    CProbeBox box(&main);
    box.SetStyle(65);
    Open(box);
    // The key is posted below so that it passes through the message loop. A sent one would go
    // straight to the control's window procedure.
    HWND target = c.control ? ::GetDlgItem(box.m_hWnd, c.control) : box.m_hWnd;
    ::PostMessageA(target, WM_KEYDOWN, c.key, 1);
    // The ticks are an hour apart, so an answer within this second can come from the key but not
    // from the countdown.
    PumpUntil([&] { return box.Answer() != -1; }, 1000);
    EXPECT_EQ(box.Answer(), IDOK);
    box.DestroyWindow();
  }
}

TEST_F(MsgBoxTest, MessageTakesTheTextColour) {
  CProbeBox box(&main);
  box.SetTextColor(RGB(200, 10, 30));
  Open(box);
  // Nothing is drawn. The device context just carries the text colour that the box sets while
  // handling WM_CTLCOLORSTATIC.
  HDC dc = ::CreateCompatibleDC(nullptr);
  ::SendMessageA(box.m_hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(::GetDlgItem(box.m_hWnd, IDC_MSGBOX_TEXT)));
  EXPECT_EQ(::GetTextColor(dc), RGB(200, 10, 30));
  ::SetTextColor(dc, RGB(1, 2, 3));
  ::SendMessageA(box.m_hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(::GetDlgItem(box.m_hWnd, IDC_MSGBOX_SECONDS)));
  // The colour was set to another value before the second message, so a leftover of the first one
  // could not be mistaken for a change made for the seconds.
  EXPECT_NE(::GetTextColor(dc), RGB(200, 10, 30)) << "only the message";
  ::DeleteDC(dc);
  box.DestroyWindow();
}

// The places of the parts that move, in the box's client coordinates, and the box's size.
struct Layout {
  // The window rectangle is in screen coordinates, the four others in client coordinates, so the
  // first is good for sizes and not for comparing places with the rest.
  CRect window, text, ok, cancel, seconds;
};

Layout LayoutOf(HWND box) {
  return {WindowRect(box), ItemRect(box, IDC_MSGBOX_TEXT), ItemRect(box, IDOK), ItemRect(box, IDCANCEL),
          ItemRect(box, IDC_MSGBOX_SECONDS)};
}

TEST_F(MsgBoxTest, ExplicitLinesGrowTheBoxAndMoveTheButtonsButALongLineDoesNot) {
  CProbeBox plain(&main);
  plain.SetMessage("一行");
  Open(plain);
  const Layout before = LayoutOf(plain.m_hWnd);
  // What the box should measure: the lines on its client DC (its default font), as wide as the
  // text. How many lines overflow the template depends on the fonts: five do everywhere.
  const char* kLines = "第一行\r\n第二行\r\n第三行\r\n第四行\r\n第五行";
  // Without word breaking, DT_CALCRECT leaves the lines unwrapped and may widen the rectangle, so
  // the height alone is used.
  CRect measured(0, 0, before.text.Width(), 0);
  HDC dc = ::GetDC(plain.m_hWnd);
  ::DrawTextA(dc, kLines, -1, &measured, DT_CALCRECT);
  ::ReleaseDC(plain.m_hWnd, dc);
  const int grow = measured.Height() - before.text.Height();
  // The rest of the test means nothing unless the text really overflows, so it stops here if the
  // fonts make the five lines fit.
  ASSERT_GT(grow, 0) << "the lines fit the template's text";
  plain.DestroyWindow();

  CProbeBox lines(&main);
  lines.SetMessage(kLines);
  Open(lines);
  const Layout after = LayoutOf(lines.m_hWnd);
  EXPECT_EQ(after.window.Height(), before.window.Height() + grow);
  EXPECT_EQ(after.window.Width(), before.window.Width());
  // The text keeps its top edge and grows downwards by the same amount as the window.
  EXPECT_EQ(after.text, CRect(before.text.left, before.text.top, before.text.right, before.text.bottom + grow));
  // Pointers to members let one loop check that each of these parts moved down by the growth and
  // kept its size.
  for (auto part : {&Layout::ok, &Layout::cancel, &Layout::seconds}) {
    CRect moved = before.*part;
    moved.OffsetRect(0, grow);
    EXPECT_EQ(after.*part, moved);
  }
  lines.DestroyWindow();

  CProbeBox longLine(&main);
  // 300 characters without a line break are wider than the text, but the height is measured by
  // explicit lines, so no extra height is added.
  longLine.SetMessage(std::string(300, 'x').c_str());
  Open(longLine);
  EXPECT_EQ(longLine.ExtraHeight(), 0);
  EXPECT_EQ(WindowRect(longLine.m_hWnd).Size(), before.window.Size());
  longLine.DestroyWindow();
}

TEST_F(MsgBoxTest, GivenExtraSizeAndHiddenCancelPlaceTheParts) {
  CProbeBox plain(&main);
  Open(plain);
  const Layout before = LayoutOf(plain.m_hWnd);
  plain.DestroyWindow();

  CProbeBox sized(&main);
  sized.SetMessage("第一行\r\n第二行\r\n第三行\r\n第四行\r\n第五行");  // not measured: the sizes are given
  sized.SetExtraHeight(20);
  sized.SetExtraWidth(30);
  Open(sized);
  const Layout after = LayoutOf(sized.m_hWnd);
  EXPECT_EQ(after.window.Size(), CSize(before.window.Width() + 30, before.window.Height() + 20));
  // The text takes up the extra 30 by 20 itself, while the buttons and the seconds below are
  // shifted by it and keep their size.
  EXPECT_EQ(after.text, CRect(before.text.left, before.text.top, before.text.right + 30, before.text.bottom + 20));
  for (auto part : {&Layout::ok, &Layout::cancel, &Layout::seconds}) {
    CRect moved = before.*part;
    moved.OffsetRect(30, 20);
    EXPECT_EQ(after.*part, moved);
  }
  sized.DestroyWindow();

  CProbeBox hidden(&main);
  hidden.SetHideCancel(1);
  hidden.SetFocusOk(1);
  Open(hidden);
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hidden.m_hWnd, IDCANCEL)));
  CRect ok = ItemRect(hidden.m_hWnd, IDOK);
  // With Cancel hidden, OK moves to the middle across the width of the whole window and keeps its
  // height: a window 300 wide and a button 80 wide give a left edge of 110.
  EXPECT_EQ(ok.left, (WindowRect(hidden.m_hWnd).Width() - before.ok.Width()) / 2);
  EXPECT_EQ(ok.top, before.ok.top);
  EXPECT_EQ(ok.Size(), before.ok.Size());
  EXPECT_EQ(::GetFocus(), ::GetDlgItem(hidden.m_hWnd, IDOK));
  hidden.DestroyWindow();
}

class LinkMsgBoxTest : public MsgBoxTest {
 protected:
  // Nothing here deletes the box, because it deletes itself when it closes. After that the
  // returned pointer must not be used, so the window handle is kept separately in hwnd.
  CProbeLinkBox* OpenLinkBox(const char* link, int style = 65) {
    deleted = false;
    auto* box = new CProbeLinkBox(&main, &deleted);
    box->SetMessage("本局结束");
    box->SetLink(link);
    box->SetStyle(style);
    // An ASSERT cannot be used in a function that returns a value, so a failed Create is noted and
    // the helper goes on.
    EXPECT_TRUE(box->Create(IDD_MESSAGE_BOX, &main));
    hwnd = box->m_hWnd;
    ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    return box;
  }
  // Sends what a real button sends to its parent. By the time it returns, the box has closed and
  // its object is gone.
  void Press(int id) {
    ::SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hwnd, id)));
  }
  // Checks that the box is gone and has told the main window once.
  void ExpectClientEnds() {
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_TRUE(deleted);
    // The message to the main window needs the queue to run. The wait also leaves time for an
    // unwanted second one to show up in the count.
    PumpFor(30);
    EXPECT_EQ(main.closes, 1);
    // Set back because several tests open one box after another on the same main window.
    main.closes = 0;
  }
  bool deleted = false;
  HWND hwnd = nullptr;
};

TEST_F(LinkMsgBoxTest, WithoutALinkEveryWayOfClosingEndsTheClient) {
  struct CloseCase {
    const char* how;
    int style;
    int button;  // 0: the countdown
  };
  const CloseCase cases[] = {{"OK", 65, IDOK}, {"Cancel", 65, IDCANCEL}, {"countdown to Cancel", 65, 0},
                             {"countdown to OK", 0, 0}};
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.how);
    CProbeLinkBox* box = OpenLinkBox("", c.style);
    if (c.button) {
      Press(c.button);
    } else {
      box->SetSeconds(0);  // ignored: the count stays at 10
      EXPECT_EQ(ItemText(hwnd, IDC_MSGBOX_SECONDS), "10");
      // The box deletes itself on the tenth tick, so the loop must stop exactly there: an eleventh
      // would use an object that no longer exists.
      for (int i = 0; i < 10; ++i) Tick(*box);
    }
    ExpectClientEnds();
  }
  EXPECT_TRUE(g_shellCalls.empty());
}

TEST_F(LinkMsgBoxTest, OpensCentredOnTheMainWindowWithItsTitle) {
  OpenLinkBox("");
  CRect box = WindowRect(hwnd), over = WindowRect(main.m_hWnd);
  // The main window starts at 100 and is 600 wide, so a box 300 wide would belong at 100 + (600 -
  // 300) / 2 = 250.
  EXPECT_EQ(box.left, over.left + (over.Width() - box.Width()) / 2);
  EXPECT_EQ(box.top, over.top + (over.Height() - box.Height()) / 2);
  char caption[32] = {};
  ::GetWindowTextA(hwnd, caption, sizeof caption);
  EXPECT_STREQ(caption, "双扣");
  Press(IDCANCEL);
  ExpectClientEnds();
}

TEST_F(LinkMsgBoxTest, OkOpensTheSignedWebAddressInTheBrowserElseWithTheShell) {
  CLinkMsgBox::SetLinkSigner(&SignWithParam);
  CProbeLinkBox* box = OpenLinkBox("https://www.example.com/score");
  // Set after the box was created, which is early enough because the address is signed when OK is
  // pressed.
  box->SetLinkParam(1);
  Press(IDOK);
  ASSERT_EQ(g_shellCalls.size(), 1u);
  EXPECT_EQ(g_shellCalls[0].verb, "");
  EXPECT_EQ(g_shellCalls[0].file, "iexplore");
  EXPECT_EQ(g_shellCalls[0].params, "https://www.example.com/score?sign=1");
  ExpectClientEnds();

  g_shellCalls.clear();
  // A result of 32 or less means failure, so the box makes a second attempt with the verb open and
  // the address itself as the file.
  g_shellResult = 2;  // no browser of that name
  OpenLinkBox("HTTP://www.example.com/score");
  Press(IDOK);
  ASSERT_EQ(g_shellCalls.size(), 2u);
  EXPECT_EQ(g_shellCalls[1].verb, "open");
  // The signer is shared by all link boxes and still set, but the parameter belongs to one box:
  // this new one was given none and signs with 0. The scheme in capitals is accepted and kept as
  // written.
  EXPECT_EQ(g_shellCalls[1].file, "HTTP://www.example.com/score?sign=0");
  ExpectClientEnds();

  g_shellCalls.clear();
  OpenLinkBox("https://www.example.com/score");
  Press(IDCANCEL);
  EXPECT_TRUE(g_shellCalls.empty()) << "Cancel opens nothing";
  ExpectClientEnds();
}

TEST_F(LinkMsgBoxTest, AddressesThatAreNotWebPagesAreNotOpened) {
  // TearDown does not reset the log writer, so this test does it at its end. The checks in the
  // loop do not leave the test early, so that line is reached.
  SetLogFileWriter(&RecordLog);
  // Three entries have the wrong scheme or none, one holds a quote and blanks, one a single blank,
  // and the last has one slash where two are needed. A correct beginning is therefore not enough.
  const char* kLinks[] = {"file:///c:/windows/system32/calc.exe", "calc.exe", "javascript:alert(1)",
                          "http://a.example/\" -nohome c:\\x", "https://a.example/ b", "http:/short"};
  for (const char* link : kLinks) {
    SCOPED_TRACE(link);
    g_logged.clear();
    OpenLinkBox(link);
    Press(IDOK);
    EXPECT_TRUE(g_shellCalls.empty());
    EXPECT_NE(g_logged.find("not opened"), std::string::npos) << g_logged;
    ExpectClientEnds();
  }
  SetLogFileWriter(nullptr);
}

}  // namespace
