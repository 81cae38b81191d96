// The link label: tooltip from its text, cursor, colours, and the click left to the dialog.
#include <gtest/gtest.h>

#include "tests/ui/controls_dialog.h"
#include "tests/support/message_pump.h"

namespace {

// Asks the dialog for the label's colours as the label does before it paints, with a memory DC in
// place of the screen. The handler leaves the text colour in the DC, so it is read before the DC
// is deleted.
COLORREF TextColourFor(CDialog& dialog, CWnd& control) {
  HDC dc = CreateCompatibleDC(nullptr);
  dialog.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control.m_hWnd));
  COLORREF colour = GetTextColor(dc);
  DeleteDC(dc);
  return colour;
}

}  // namespace

TEST(LinkStaticTest, TakesItsTextIntoTheTooltipAndTheHandCursor) {
  CControlsDialog dialog;
  ASSERT_TRUE(dialog.Open());
  // Without SS_NOTIFY a static control lets mouse input through to its parent and sends no
  // STN_CLICKED.
  EXPECT_TRUE(dialog.link.GetStyle() & SS_NOTIFY);
  EXPECT_EQ(dialog.link.ToolTip().GetText(&dialog.link, 1), CString("查看规则"));
  EXPECT_EQ(dialog.link.Cursor(), LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HAND)));
  EXPECT_EQ(dialog.link.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(dialog.link.m_hWnd), HTCLIENT), TRUE);
  // Without a cursor of its own the label must report the message as unhandled, so FALSE is
  // expected.
  dialog.link.SetLinkCursor(nullptr);
  EXPECT_EQ(dialog.link.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(dialog.link.m_hWnd), HTCLIENT), FALSE);
  dialog.DestroyWindow();
}

TEST(LinkStaticTest, ColoursFollowTheHoverAndAClickStaysUnvisited) {
  CControlsDialog dialog;
  ASSERT_TRUE(dialog.Open());
  dialog.link.SetColors(RGB(1, 2, 3), RGB(4, 5, 6), CLinkStatic::kSystemHighlight);
  EXPECT_EQ(TextColourFor(dialog, dialog.link), RGB(1, 2, 3));
  dialog.link.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  EXPECT_TRUE(dialog.link.Hovering());
  EXPECT_EQ(TextColourFor(dialog, dialog.link), GetSysColor(COLOR_HIGHLIGHT));
  // A point outside the client area stands for the pointer leaving. It must end the hover and also
  // release the mouse capture.
  dialog.link.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(-5, -5));
  EXPECT_FALSE(dialog.link.Hovering());
  EXPECT_EQ(CWnd::GetCapture(), nullptr);

  // The click is posted, so it arrives through the message loop that PumpUntil runs, for at most a
  // second.
  dialog.link.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  dialog.link.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  PumpUntil([&] { return dialog.linkClicks > 0; }, 1000);
  EXPECT_GE(dialog.linkClicks, 1);
  // Pumping may have left the label hovered, which would give the highlight colour instead of the
  // normal one.
  if (dialog.link.Hovering()) dialog.link.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(-5, -5));
  EXPECT_EQ(TextColourFor(dialog, dialog.link), RGB(1, 2, 3));
  dialog.DestroyWindow();
}

TEST(LinkStaticTest, AStaticWithoutAFontStillGetsALinkFont) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 100, 50, nullptr, nullptr));
  HWND label = CreateWindowExA(0, "STATIC", "链接", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, parent.m_hWnd, nullptr,
                               nullptr, nullptr);
  // Confirms the precondition: WM_GETFONT returns 0 while a control uses the system font, so there
  // is no font to derive the link font from.
  ASSERT_EQ(SendMessageA(label, WM_GETFONT, 0, 0), 0);
  ProbeLinkStatic link;
  ASSERT_TRUE(link.SubclassWindow(label));
  EXPECT_NE(link.LinkFont().m_hObject, nullptr);
}
