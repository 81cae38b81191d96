// Message maps, reflection to the control, subclassing, self-deletion, the handle maps, the
// PreTranslateMessage walk and the window procedure's exception guard.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/classlib/classlib.h"
#include "tests/support/message_pump.h"

namespace {

constexpr UINT WM_PROBE = WM_APP + 1;
constexpr UINT WM_PROBE_THROW = WM_APP + 2;
constexpr UINT IDC_REFLECTING = 500;
constexpr UINT IDC_PLAIN = 501;

// Each handler leaves its trace in a public field or in its answer, so a test can tell which map
// entry ran.
class CParentProbe : public CWnd {
 public:
  int command100 = 0;
  UINT rangeId = 0;
  int notified = 0;
  int parentClicks = 0;
  CBrush parentBrush{RGB(1, 2, 3)};

  BOOL CreateTopLevel() {
    return CreateEx(0, nullptr, "父窗口", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200, nullptr, nullptr);
  }

 protected:
  LRESULT OnProbe(WPARAM wParam, LPARAM) { return 1000 + static_cast<LRESULT>(wParam); }
  LRESULT OnProbeThrow(WPARAM, LPARAM) { throw std::runtime_error("handler failed"); }
  void OnCommand100() { ++command100; }
  void OnRange(UINT id) { rangeId = id; }
  // What is written to the result becomes the answer to WM_NOTIFY, so the sender sees 7.
  void OnNotify300(NMHDR*, LRESULT* result) {
    ++notified;
    *result = 7;
  }
  void OnClickedReflecting() { ++parentClicks; }
  HBRUSH OnCtlColor(CDC*, CWnd*, UINT) { return parentBrush; }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CParentProbe, CWnd)
  ON_MESSAGE(WM_PROBE, OnProbe)
  ON_MESSAGE(WM_PROBE_THROW, OnProbeThrow)
  ON_COMMAND(100, OnCommand100)
  ON_COMMAND_RANGE(200, 210, OnRange)
  ON_NOTIFY(NM_CLICK, 300, OnNotify300)
  ON_BN_CLICKED(IDC_REFLECTING, OnClickedReflecting)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

class CDerivedProbe : public CParentProbe {
 protected:
  // OnProbe is not virtual: this one only hides the base's. It runs because the derived map has
  // its own WM_PROBE entry, and its fixed 2 can't be mistaken for the base's 1000 + wParam.
  LRESULT OnProbe(WPARAM, LPARAM) { return 2; }
  DECLARE_MESSAGE_MAP()
};

// Only WM_PROBE is listed; the commands and notifications are found through the base map named
// here.
BEGIN_MESSAGE_MAP(CDerivedProbe, CParentProbe)
  ON_MESSAGE(WM_PROBE, OnProbe)
END_MESSAGE_MAP()

// An owner-drawn button that takes its own clicks and colours.
class CReflectingButton : public CButton {
 public:
  BOOL passClickOn = TRUE;
  int clicks = 0;
  int draws = 0;
  CBrush brush{RGB(9, 8, 7)};

  void DrawItem(LPDRAWITEMSTRUCT) override { ++draws; }

 protected:
  // The answer says whether the click ends here: passClickOn TRUE returns FALSE and the parent
  // gets it too, FALSE returns TRUE and the parent never sees it.
  BOOL OnReflectedClick() {
    ++clicks;
    return !passClickOn;
  }
  HBRUSH CtlColor(CDC*, UINT) { return brush; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingButton, CButton)
  ON_CONTROL_REFLECT_EX(BN_CLICKED, OnReflectedClick)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CSubclassProbe : public CWnd {
 public:
  // Keeps the handle as it was when the hook ran, to show that the object is already attached to
  // the window by then.
  HWND seenInPreSubclass = nullptr;
  int probes = 0;

 protected:
  void PreSubclassWindow() override { seenInPreSubclass = m_hWnd; }
  LRESULT OnProbe(WPARAM, LPARAM) {
    ++probes;
    // Hands the message being handled on to the procedure that the window had before.
    return Default();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSubclassProbe, CWnd)
  ON_MESSAGE(WM_PROBE, OnProbe)
END_MESSAGE_MAP()

class CSelfDeleting : public CWnd {
 public:
  explicit CSelfDeleting(bool* deleted) : m_deleted(deleted) {}
  // The flag is written as the object dies, so it must outlive the object.
  ~CSelfDeleting() override { *m_deleted = true; }

 protected:
  // The object must come from new, and nothing may touch a member after this call.
  void PostNcDestroy() override { delete this; }

 private:
  bool* m_deleted;
};

std::vector<std::string> g_walk;

class CWalkProbe : public CWnd {
 public:
  explicit CWalkProbe(const char* name) : m_name(name) {}
  // FALSE lets the walk go on to the next window up; TRUE would claim the message and end it.
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_PROBE) g_walk.push_back(m_name);
    return FALSE;
  }

 private:
  // Only the pointer is kept; the callers pass string literals, which live long enough.
  const char* m_name;
};

std::vector<std::string> g_caught;
void RecordCaught(const char* text) { g_caught.emplace_back(text); }

}  // namespace

TEST(MessageMapTest, RoutesMessagesCommandsAndNotifications) {
  CDerivedProbe wnd;
  ASSERT_TRUE(wnd.CreateTopLevel());
  // The base's handler would have answered 1005.
  EXPECT_EQ(wnd.SendMessage(WM_PROBE, 5), 2) << "the derived class's entry comes first";

  wnd.SendMessage(WM_COMMAND, MAKEWPARAM(100, 0), 0);
  // The high word is 1 for an accelerator and 0 for a menu; both have to reach the same ON_COMMAND
  // entry.
  wnd.SendMessage(WM_COMMAND, MAKEWPARAM(100, 1), 0);  // accelerator
  EXPECT_EQ(wnd.command100, 2) << "the base class's entries still apply";

  wnd.SendMessage(WM_COMMAND, MAKEWPARAM(205, 0), 0);
  EXPECT_EQ(wnd.rangeId, 205u);
  // 211 lies just past the range 200 to 210, so the handler stays out and the id from the call
  // before remains.
  wnd.SendMessage(WM_COMMAND, MAKEWPARAM(211, 0), 0);
  EXPECT_EQ(wnd.rangeId, 205u);

  NMHDR header{wnd.m_hWnd, 300, static_cast<UINT>(NM_CLICK)};
  EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, 300, reinterpret_cast<LPARAM>(&header)), 7);
  // The code is still NM_CLICK; the changed id alone must keep the entry for 300 from matching.
  header.idFrom = 301;
  wnd.SendMessage(WM_NOTIFY, 301, reinterpret_cast<LPARAM>(&header));
  EXPECT_EQ(wnd.notified, 1);

  // Without an entry the window's default processing answers.
  char caption[32] = {};
  wnd.SendMessage(WM_GETTEXT, sizeof caption, reinterpret_cast<LPARAM>(caption));
  EXPECT_STREQ(caption, "父窗口");
}

TEST(MessageMapTest, ReflectsOwnerDrawClicksAndColoursToTheControl) {
  CParentProbe parent;
  ASSERT_TRUE(parent.CreateTopLevel());
  CReflectingButton button;
  ASSERT_TRUE(button.Create("按钮", WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 90, 40), &parent, IDC_REFLECTING));
  // Made directly through the system, this button has no object of the library to reflect to, so
  // its colour request below is answered by the parent.
  HWND plain = CreateWindowExA(0, "BUTTON", "b", WS_CHILD | WS_VISIBLE, 100, 10, 60, 30, parent.m_hWnd,
                               reinterpret_cast<HMENU>(IDC_PLAIN), nullptr, nullptr);
  parent.UpdateWindow();
  // The button paints while messages are pumped. How often it does so may vary, hence the check
  // for more than zero draws.
  PumpFor(100);
  EXPECT_GT(button.draws, 0) << "WM_DRAWITEM reaches DrawItem";

  // Sends the parent what a clicked button sends it. The control's handle in lParam tells the
  // library which object to reflect to.
  auto click = [&] {
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_REFLECTING, BN_CLICKED), reinterpret_cast<LPARAM>(button.m_hWnd));
  };
  click();
  EXPECT_EQ(button.clicks, 1);
  EXPECT_EQ(parent.parentClicks, 1) << "a handler answering FALSE lets the parent have the click too";
  button.passClickOn = FALSE;
  click();
  EXPECT_EQ(button.clicks, 2);
  EXPECT_EQ(parent.parentClicks, 1);

  HDC dc = GetDC(parent.m_hWnd);
  // Asks the parent for a button's background brush as the system does, with the device context in
  // wParam and the control in lParam. The two brushes differ, so the answer shows who gave it.
  auto colour = [&](HWND control) {
    return reinterpret_cast<HBRUSH>(parent.SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                                                       reinterpret_cast<LPARAM>(control)));
  };
  EXPECT_EQ(colour(button.m_hWnd), static_cast<HBRUSH>(button.brush));
  EXPECT_EQ(colour(plain), static_cast<HBRUSH>(parent.parentBrush));
  ReleaseDC(parent.m_hWnd, dc);
}

TEST(MessageMapTest, SubclassingCallsPreSubclassAndUnsubclassingGivesTheWindowBack) {
  CParentProbe parent;
  ASSERT_TRUE(parent.CreateTopLevel());
  // A check box keeps a state of its own, which shows below whether its original procedure still
  // gets the messages.
  HWND raw = CreateWindowExA(0, "BUTTON", "b", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 10, 10, 60, 30,
                             parent.m_hWnd, reinterpret_cast<HMENU>(IDC_PLAIN), nullptr, nullptr);
  CSubclassProbe probe;
  ASSERT_TRUE(probe.SubclassDlgItem(IDC_PLAIN, &parent));
  EXPECT_EQ(probe.seenInPreSubclass, raw);
  EXPECT_EQ(CWnd::FromHandlePermanent(raw), &probe);
  // The refused temporary is destroyed at the end of this statement and must not disturb the first
  // owner: the sends below still reach probe.
  EXPECT_FALSE(CSubclassProbe().SubclassWindow(raw)) << "one owner per window";

  probe.SendMessage(WM_PROBE);
  EXPECT_EQ(probe.probes, 1);
  // CSubclassProbe has no entry for the check messages, so they pass through to the button's
  // procedure.
  probe.SendMessage(BM_SETCHECK, BST_CHECKED);
  EXPECT_EQ(probe.SendMessage(BM_GETCHECK), BST_CHECKED) << "the control's own procedure still works";

  EXPECT_EQ(probe.UnsubclassWindow(), raw);
  // Sent to the bare handle, since probe no longer holds the window. The count staying at 1 shows
  // that the old procedure is back.
  SendMessageA(raw, WM_PROBE, 0, 0);
  EXPECT_EQ(probe.probes, 1);
  EXPECT_EQ(CWnd::FromHandlePermanent(raw), nullptr);
  EXPECT_FALSE(probe.SubclassDlgItem(9999, &parent));
}

TEST(MessageMapTest, PostNcDestroyMayDeleteTheObject) {
  bool deleted = false;
  auto* wnd = new CSelfDeleting(&deleted);
  ASSERT_TRUE(wnd->CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  // The handle is saved first because DestroyWindow deletes the object before it returns; wnd must
  // not be used after that.
  HWND hwnd = wnd->m_hWnd;
  ::DestroyWindow(hwnd);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

TEST(MessageMapTest, TemporaryWrappersStandInForWindowsWithoutAnOwner) {
  CParentProbe parent;
  ASSERT_TRUE(parent.CreateTopLevel());
  HWND raw = CreateWindowExA(0, "STATIC", "s", WS_CHILD, 0, 0, 10, 10, parent.m_hWnd, nullptr, nullptr, nullptr);
  CWnd* temp = CWnd::FromHandle(raw);
  ASSERT_NE(temp, nullptr);
  EXPECT_EQ(temp->m_hWnd, raw);
  // A second lookup finds the same wrapper instead of making another.
  EXPECT_EQ(CWnd::FromHandle(raw), temp);
  // The permanent map holds only objects that own their window, so the temporary wrapper does not
  // show up here.
  EXPECT_EQ(CWnd::FromHandlePermanent(raw), nullptr);
  EXPECT_EQ(temp->GetParent(), &parent) << "an owned window is found as its owner";
  EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);

  CWnd owner;
  // A temporary wrapper does not count as an owner: subclassing succeeds, and from then on the
  // lookup yields owner instead of the wrapper.
  ASSERT_TRUE(owner.SubclassWindow(raw));
  EXPECT_EQ(CWnd::FromHandle(raw), &owner);
  owner.UnsubclassWindow();
  EXPECT_EQ(CWnd::FromHandle(raw)->m_hWnd, raw);
  // Pointers to temporary wrappers, such as temp, must not be used past this call. The next lookup
  // makes a new wrapper, so only its handle is compared.
  AfxDeleteTempObjects();
  EXPECT_EQ(CWnd::FromHandle(raw)->m_hWnd, raw);
  EXPECT_TRUE(IsWindow(raw)) << "dropping a wrapper leaves its window alone";
}

TEST(MessageMapTest, PreTranslateWalksFromTheTargetUpToItsTopLevelWindow) {
  CWalkProbe owner("owner"), top("top"), middle("middle"), inner("inner");
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
  // For a popup the window passed here is its owner, not its parent. The walk follows parents only
  // and so has to stop at top, leaving "owner" out of the list.
  ASSERT_TRUE(top.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 50, 50, owner.m_hWnd, nullptr));
  ASSERT_TRUE(middle.Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 40, 40), &top, 1));
  ASSERT_TRUE(inner.Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 30, 30), &middle, 2));
  g_walk.clear();
  // It has to be posted: a sent message goes straight to the window procedure, past the message
  // loop where PreTranslateMessage is called.
  inner.PostMessage(WM_PROBE);
  PumpOnce();
  EXPECT_EQ(g_walk, (std::vector<std::string>{"inner", "middle", "top"}));
}

TEST(MessageMapTest, AnExceptionInAHandlerIsCaughtAndTheWindowGoesOn) {
  g_caught.clear();
  AfxSetWndProcExceptionSink(&RecordCaught);
  CParentProbe wnd;
  ASSERT_TRUE(wnd.CreateTopLevel());
  // The throwing handler gives no answer of its own, so the sender gets 0.
  EXPECT_EQ(wnd.SendMessage(WM_PROBE_THROW), 0);
  // ASSERT rather than EXPECT, because the next line reads the first element.
  ASSERT_EQ(g_caught.size(), 1u);
  EXPECT_NE(g_caught[0].find("handler failed"), std::string::npos);
  // The same window still routes messages after the exception: 1000 + 1.
  EXPECT_EQ(wnd.SendMessage(WM_PROBE, 1), 1001);
  AfxSetWndProcExceptionSink(nullptr);
}

TEST(MessageMapTest, RegisteredClassesReachTheMessageMapAndAreRegisteredOnce) {
  const char* plain = AfxRegisterWndClass(0);
  ASSERT_NE(plain, nullptr);
  // This compares the pointers, not the text: the second call must hand back the very same name.
  EXPECT_EQ(AfxRegisterWndClass(0), plain) << "the same arguments name the same class";
  const char* other = AfxRegisterWndClass(CS_DBLCLKS);
  ASSERT_NE(other, nullptr);
  EXPECT_STRNE(other, plain);
  WNDCLASSA info{};
  EXPECT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), other, &info));
  EXPECT_EQ(info.style, static_cast<UINT>(CS_DBLCLKS));

  CDerivedProbe wnd;
  // Style 0 is an overlapped window, the kind for which CW_USEDEFAULT is meant. It lacks
  // WS_VISIBLE, so the window stays hidden.
  ASSERT_TRUE(wnd.CreateEx(0, plain, "", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                           nullptr));
  EXPECT_EQ(wnd.SendMessage(WM_PROBE, 5), 2);
  EXPECT_FALSE(wnd.IsWindowVisible());
}
