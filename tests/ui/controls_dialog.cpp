/*
 * Creates the dialog from its template, attaches the control members to the child windows and
 * counts clicks at two places: in the button through message reflection, and in the dialog's
 * command handler.
 */
#include "tests/ui/controls_dialog.h"

BEGIN_MESSAGE_MAP(ProbeSkinButton, CSkinButton)
  ON_CONTROL_REFLECT_EX(BN_CLICKED, OnCountedClick)
END_MESSAGE_MAP()

BOOL CControlsDialog::Open(int x, int y, bool topmost) {
  if (!Create(IDD_CONTROLS)) return FALSE;
  // Create has already run DoDataExchange through the dialog's initialisation, so solid is
  // attached to its window here.
  solid.SetFlat(FALSE);
  ::SetWindowPos(m_hWnd, topmost ? HWND_TOPMOST : nullptr, x, y, 0, 0, SWP_NOSIZE | (topmost ? 0 : SWP_NOZORDER));
  ShowWindow(SW_SHOW);
  UpdateWindow();
  return TRUE;
}

void CControlsDialog::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_FLAT, flat);
  DDX_Control(dx, IDC_SOLID, solid);
  DDX_Control(dx, IDC_DEFAULT, defaultButton);
  DDX_Control(dx, IDC_CHECK, check);
  DDX_Control(dx, IDC_GROUP, group);
  DDX_Control(dx, IDC_LINK, link);
  DDX_Control(dx, IDC_LIST, list);
  DDX_Control(dx, IDC_WAITBAR, waitBar);
}

BOOL CControlsDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  BOOL handled = CDialog::OnCommand(wParam, lParam);
  UINT id = LOWORD(wParam);
  // The range check keeps the index within the eight counters, 0 to 7.
  if (HIWORD(wParam) == BN_CLICKED && id >= IDC_FLAT && id < IDC_FLAT + 8) ++parentClicks[id - IDC_FLAT];
  if (HIWORD(wParam) == STN_CLICKED && id == IDC_LINK) ++linkClicks;
  return handled;
}
