/*
 * Runs a self-deleting notice box that counts down and then closes as if OK had been pressed.
 * Create stores the rectangle, lets OnInitDialog size the window, places the controls and starts
 * the timer. OnTimer, OnOK and OnCancel all end in Close, whose DestroyWindow leads to
 * PostNcDestroy and frees the object, so no member may be touched after that.
 */
#include "game/win32/table_dialogs/timed_notice_dialog.h"

#include "framework/win32/app/own_window_messages.h"
#include "framework/win32/util/app_main_window.h"
#include "game/win32/test_seams.h"
#include "resources/resource_ids.h"

namespace {

constexpr UINT_PTR kCountdownTimer = 1;
constexpr int kButtonBottomGap = 10;
constexpr int kTextLeft = 40;
constexpr int kTextTop = 38;
constexpr int kTextHeight = 155;
constexpr int kIconTop = 14;

// Read when Create starts the timer, so a change does not affect a box already open.
UINT g_tickInterval = 1000;  // the countdown's step

}  // namespace

void SetTimedNoticeTickInterval(UINT milliseconds) { g_tickInterval = milliseconds; }

BEGIN_MESSAGE_MAP(CTimedNoticeDialog, CDialog)
  ON_WM_TIMER()
END_MESSAGE_MAP()

CTimedNoticeDialog::CTimedNoticeDialog() : CDialog(IDD_TIMED_NOTICE) {}

BOOL CTimedNoticeDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  LOGFONTA font{};
  font.lfHeight = -12;
  font.lfWeight = FW_NORMAL;
  m_TextFont.CreateFontIndirect(&font);
  MoveWindow(m_rcWindow.left, m_rcWindow.top, m_rcWindow.Width(), m_rcWindow.Height());
  return TRUE;
}

HWND CTimedNoticeDialog::Create(const char* text, int seconds, const RECT& rect, HWND notify) {
  // Must be set before CDialog::Create, which runs OnInitDialog, where the window is moved to it.
  m_rcWindow = rect;
  CWnd* parent = AppMainWindow();
  // Keeps PostNcDestroy from deleting the object while Create is still using it.
  m_bCreating = true;
  BOOL created = CDialog::Create(IDD_TIMED_NOTICE, parent);
  m_bCreating = false;
  if (!created || !m_hWnd) {
    if (m_hWnd) DestroyWindow();
    delete this;  // nobody else holds the box
    return nullptr;
  }
  m_nSecondsLeft = seconds;
  m_hNotifyWnd = notify;

  CRect client;
  GetClientRect(&client);
  if (CWnd* ok = GetDlgItem(IDOK)) {
    CRect button;
    ok->GetWindowRect(&button);
    // Only the button's size is taken from its screen rectangle: 80 by 24 in a client of 300 by
    // 200 goes to 110, 166.
    ok->MoveWindow(client.Width() / 2 - button.Width() / 2, client.bottom - kButtonBottomGap - button.Height(),
                   button.Width(), button.Height());
  }
  if (CWnd* label = GetDlgItem(IDC_NOTICE_TEXT)) {
    CRect area;
    label->GetWindowRect(&area);
    // The control does not own the font, so it is a member that lives as long as the box.
    label->SetFont(&m_TextFont);
    label->SetWindowText(text ? text : "");
    label->MoveWindow(kTextLeft, client.top + kTextTop, area.Width(), kTextHeight);
  }
  if (CWnd* icon = GetDlgItem(IDC_NOTICE_ICON)) {
    CRect area;
    icon->GetWindowRect(&area);
    icon->MoveWindow(area.left - m_rcWindow.left, client.top + kIconTop, area.Width(), area.Height());
  }
  ShowSecondsLeft();
  m_nTimerId = SetTimer(kCountdownTimer, g_tickInterval);
  return m_hWnd;
}

void CTimedNoticeDialog::ShowSecondsLeft() {
  CString seconds;
  seconds.Format("%d", m_nSecondsLeft);
  SetDlgItemText(IDC_NOTICE_SECONDS, seconds);
}

// A start of 3 shows 3, 2, 1, 0 and closes on the third tick; a start of 0 closes on the first.
void CTimedNoticeDialog::OnTimer(UINT_PTR id) {
  if (id != m_nTimerId || m_nTimerId == 0) {
    Default();
    return;
  }
  --m_nSecondsLeft;
  ShowSecondsLeft();
  // At or below zero, so that a count started at zero or less still ends.
  if (m_nSecondsLeft <= 0) OnOK();
}

void CTimedNoticeDialog::OnOK() {
  // Posted before Close, since m_hNotifyWnd is gone with the object afterwards.
  if (m_hNotifyWnd && ::IsWindow(m_hNotifyWnd)) PostOwnMessage(m_hNotifyWnd, WM_RESULT_CLOSED);
  Close(IDOK);
}

void CTimedNoticeDialog::OnCancel() { Close(IDCANCEL); }

void CTimedNoticeDialog::Close(int result) {
  if (m_nTimerId) KillTimer(m_nTimerId);
  m_nTimerId = 0;
  EndDialog(result);
  DestroyWindow();  // deletes the object
}

void CTimedNoticeDialog::PostNcDestroy() {
  if (!m_bCreating) delete this;
}
