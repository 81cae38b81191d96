// Skinned buttons in a dialog: hover, clicks, check-box mode, focus on disable, colours.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/ui/controls_dialog.h"
#include "tests/support/message_pump.h"

namespace {

CPoint CentreOnScreen(CWnd& wnd) {
  CRect rect;
  wnd.GetWindowRect(&rect);
  return rect.CenterPoint();
}

// Tells the button the pointer is over its centre. The real pointer stays where it is: the
// test programs share one window manager, and moving it would disturb the others' clicks.
void HoverOver(CWnd& button) {
  CPoint client = CentreOnScreen(button);
  button.ScreenToClient(&client);
  // Sent rather than posted, so the button has handled the move before this returns and the caller
  // can check the hover state at once.
  button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
}

// Only queues the messages, so nothing happens until the caller pumps. `down` is a parameter
// because the system reports the second press of a double click as WM_LBUTTONDBLCLK.
void PostClick(CWnd& button, UINT down) {
  LPARAM at = MAKELPARAM(5, 5);
  button.PostMessage(down, MK_LBUTTON, at);
  button.PostMessage(WM_LBUTTONUP, 0, at);
}

class ThrowingButton : public CSkinButton {
 protected:
  LRESULT OnBoom(WPARAM, LPARAM) { throw std::runtime_error("boom"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ThrowingButton, CSkinButton)
  ON_MESSAGE(WM_APP + 7, OnBoom)
END_MESSAGE_MAP()

std::vector<std::string> g_caught;
// The sink is a plain function pointer and can't carry state, which is why the texts go into a
// global that the test must clear first.
void Record(const char* text) { g_caught.emplace_back(text); }

}  // namespace

TEST(SkinButtonTest, OnlyFlatButtonsHover) {
  CControlsDialog dialog;
  ASSERT_TRUE(dialog.Open(760, 560, true));
  HoverOver(dialog.solid);
  EXPECT_FALSE(dialog.solid.Hovering());
  HoverOver(dialog.flat);
  EXPECT_TRUE(dialog.flat.Hovering());
  // Two messages end a hover, the pointer leaving and WM_CANCELMODE, so the button has to be
  // hovered again before the second is tried.
  dialog.flat.SendMessage(WM_MOUSELEAVE);
  EXPECT_FALSE(dialog.flat.Hovering());
  HoverOver(dialog.flat);
  dialog.flat.SendMessage(WM_CANCELMODE);
  EXPECT_FALSE(dialog.flat.Hovering());
  dialog.DestroyWindow();
}

// The notification the button control sends its parent for a click.
void NotifyClick(CDialog& dialog, CWnd& button) {
  // The low word holds the control's id and the high word the notification code. The message goes
  // to the dialog alone, yet the tests expect the button's own count to rise as well.
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(button.GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(button.m_hWnd));
}

TEST(SkinButtonTest, ClicksReachButtonAndParentAndADoubleClickIsTwo) {
  CControlsDialog dialog;
  ASSERT_TRUE(dialog.Open());
  NotifyClick(dialog, dialog.flat);
  EXPECT_EQ(dialog.flat.clicks, 1);
  // The parent counts clicks by the control id's distance from IDC_FLAT, so the flat button has
  // slot 0.
  EXPECT_EQ(dialog.parentClicks[IDC_FLAT - IDC_FLAT], 1);
  EXPECT_EQ(CWnd::GetFocus(), &dialog.flat) << "a click takes the focus";

  // The message is rewritten in place, and FALSE lets it go on to be dispatched. Left as a double
  // click, it would make an owner-drawn button send a double-click notification instead of a
  // second click.
  MSG msg{dialog.flat.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5), 0, {0, 0}};
  EXPECT_FALSE(dialog.flat.PreTranslateMessage(&msg));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_LBUTTONDOWN)) << "the second press of a double click is a press";

  // Through the queue as the system delivers it (other programs' windows can steal the
  // button's capture, so only the total is checked loosely when the display is busy).
  PostClick(dialog.flat, WM_LBUTTONDOWN);
  PostClick(dialog.flat, WM_LBUTTONDBLCLK);
  // One click is already counted, so two more make 3. The result is ignored on purpose: a lost
  // capture may cost a click, but the button and its parent must still agree on the total.
  PumpUntil([&] { return dialog.flat.clicks >= 3; }, 1000);
  EXPECT_GE(dialog.flat.clicks, 2);
  EXPECT_EQ(dialog.parentClicks[0], dialog.flat.clicks);
  dialog.DestroyWindow();
}

TEST(SkinButtonTest, CheckBoxModeOnlyForCheckBoxTypes) {
  CControlsDialog dialog;
  ASSERT_TRUE(dialog.Open());
  EXPECT_TRUE(dialog.check.CheckBoxMode());
  EXPECT_FALSE(dialog.group.CheckBoxMode()) << "a group box shares bit 0x2 but is no check box";
  EXPECT_FALSE(dialog.flat.CheckBoxMode());
  EXPECT_TRUE(dialog.defaultButton.DefaultButton());
  // The button type is a value in the style's low bits, so BS_OWNERDRAW replaces the original
  // type. The button therefore has to remember for itself that it was the default button or a
  // check box.
  EXPECT_EQ(dialog.defaultButton.GetStyle() & 0x1F, static_cast<DWORD>(BS_OWNERDRAW));

  // The system keeps no check state for owner-drawn buttons, so the class has to answer the BM_
  // check messages itself.
  EXPECT_EQ(dialog.check.SendMessage(BM_GETCHECK), 0);
  dialog.check.SendMessage(BM_SETCHECK, BST_CHECKED);
  EXPECT_EQ(dialog.check.SendMessage(BM_GETCHECK), 1);
  NotifyClick(dialog, dialog.check);
  EXPECT_EQ(dialog.check.SendMessage(BM_GETCHECK), 0) << "a click toggles";
  EXPECT_EQ(dialog.parentClicks[IDC_CHECK - IDC_FLAT], 1);

  dialog.flat.SendMessage(BM_SETCHECK, BST_CHECKED);
  EXPECT_EQ(dialog.flat.SendMessage(BM_GETCHECK), 0) << "a push button can't be checked";
  dialog.DestroyWindow();
}

TEST(SkinButtonTest, DisablingMovesTheFocusOnlyFromTheFocusedButton) {
  CControlsDialog dialog;
  ASSERT_TRUE(dialog.Open());
  CWnd* chat = dialog.GetDlgItem(IDC_CHAT);
  // The focus starts outside the button, so disabling the button must leave it alone.
  chat->SetFocus();
  dialog.flat.EnableWindow(FALSE);
  EXPECT_EQ(::GetFocus(), chat->m_hWnd) << "typing in the chat input goes on";

  // Here the button being disabled holds the focus. It must pass to some other window, not to
  // none, or the keyboard would have no target.
  dialog.solid.SetFocus();
  dialog.solid.EnableWindow(FALSE);
  EXPECT_NE(::GetFocus(), dialog.solid.m_hWnd);
  EXPECT_NE(::GetFocus(), nullptr);
  dialog.DestroyWindow();
}

TEST(SkinButtonTest, SystemColourChangeRestoresTheSystemColours) {
  CControlsDialog dialog;
  ASSERT_TRUE(dialog.Open());
  // The red part runs from 0 to 50, which gives each slot a colour of its own before the reset.
  // Afterwards even slots hold the face colour and odd ones the text colour.
  for (int i = 0; i < 6; ++i) dialog.flat.SetColor(i, RGB(10 * i, 20, 30));
  dialog.flat.SendMessage(WM_SYSCOLORCHANGE);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(dialog.flat.Color(i), GetSysColor(i % 2 ? COLOR_BTNTEXT : COLOR_BTNFACE)) << i;
  }
  dialog.DestroyWindow();
}

TEST(SkinButtonTest, TooltipAndIcons) {
  CControlsDialog dialog;
  ASSERT_TRUE(dialog.Open());
  // Covers a first text, a changed text and none; the calls only have to run through.
  dialog.flat.SetTooltipText("开始游戏");
  dialog.flat.SetTooltipText("开始游戏2");
  dialog.flat.SetTooltipText(nullptr);

  // LoadIcon returns a shared system icon that must not be destroyed. The button takes ownership
  // of what it is given, so it gets a private copy.
  HICON icon = static_cast<HICON>(CopyImage(LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION)), IMAGE_ICON,
                                            32, 32, 0));
  ASSERT_NE(icon, nullptr);
  HICON gray = CSkinButton::CreateGrayIcon(icon);
  ASSERT_NE(gray, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(gray, &info));
  BITMAP bits{};
  GetObjectA(info.hbmColor, sizeof bits, &bits);
  EXPECT_EQ(bits.bmWidth, 32);
  // GetIconInfo creates new copies of both bitmaps, and the caller has to delete them.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  DestroyIcon(gray);

  EXPECT_EQ(dialog.flat.SetIcon(icon, CSkinButton::kGrayIcon), 0u);  // the button owns both now
  // Paints at once, so the drawing code runs with the new icons before the test goes on.
  dialog.flat.UpdateWindow();
  // A number that is no icon handle is refused with 1.
  EXPECT_EQ(dialog.solid.SetIcon(reinterpret_cast<HICON>(static_cast<INT_PTR>(0x1234)), nullptr), 1u);
  EXPECT_EQ(CSkinButton::CreateGrayIcon(nullptr), nullptr);
  dialog.DestroyWindow();
}

TEST(SkinButtonTest, AnExceptionInAHandlerIsCaughtAndTheDialogGoesOn) {
  g_caught.clear();
  AfxSetWndProcExceptionSink(&Record);
  CControlsDialog dialog;
  ASSERT_TRUE(dialog.Open());
  ThrowingButton thrower;
  ASSERT_TRUE(thrower.Create("炸", WS_VISIBLE | BS_PUSHBUTTON, CRect(5, 200, 60, 220), &dialog, 2000));
  EXPECT_EQ(thrower.GetStyle() & 0x1F, static_cast<DWORD>(BS_OWNERDRAW)) << "made owner-drawn when created too";
  // The exception must not leave the window procedure, where the system is the caller. It goes to
  // the sink, and the sender gets 0.
  EXPECT_EQ(thrower.SendMessage(WM_APP + 7), 0);
  EXPECT_EQ(g_caught.size(), 1u);
  NotifyClick(dialog, dialog.flat);
  EXPECT_EQ(dialog.flat.clicks, 1);
  // The sink is global, so it is taken out again before later tests run.
  AfxSetWndProcExceptionSink(nullptr);
  dialog.DestroyWindow();
}
