/*
 * Fills a dialog template from values set beforehand, then counts down and answers by itself.
 * OnInitDialog does the setup once: texts and icon, timer, sizes, and the position last because it
 * depends on the final size. From then on OnTimer lowers m_nSeconds at each tick and finishes
 * through the virtual OnOK or OnCancel, so a derived box decides what an answer does. A timer id
 * of 0 means that the countdown is over.
 */
#include "framework/win32/dialogs/timed_msg_box.h"

#include "framework/win32/util/app_main_window.h"
#include "framework/win32/util/sound_res.h"
#include "framework/win32/test_seams.h"
#include "resources/resource_ids.h"

namespace {

constexpr UINT_PTR kCountdownTimer = 1;
constexpr UINT kOpeningSound = 29014;

// The message-box style bits the program gives the box.
enum BoxStyle : int { kStylePlain = 0, kStyleStop = 16, kStyleQuestion = 33, kStyleExclamation = 48, kStyleInformation = 65 };

UINT g_tickInterval = 1000;  // the countdown's step

}  // namespace

void SetTimedMsgBoxTickInterval(UINT milliseconds) { g_tickInterval = milliseconds; }

BEGIN_MESSAGE_MAP(CTimedMsgBox, CDialog)
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CTimedMsgBox::CTimedMsgBox(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

// A candidate without a window handle is passed over for the next one. The result can still be
// null, so callers test it.
CWnd* CTimedMsgBox::MainWindow() const {
  CWinThread* thread = AfxGetThread();
  if (thread && thread->m_pMainWnd && thread->m_pMainWnd->m_hWnd) return thread->m_pMainWnd;
  CWnd* appWindow = AppMainWindow();
  if (appWindow && appWindow->m_hWnd) return appWindow;
  if (m_pParentWnd && m_pParentWnd->m_hWnd) return m_pParentWnd;
  return m_hWnd ? GetParent() : nullptr;
}

BOOL CTimedMsgBox::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* main = MainWindow()) SetWindowText(main->GetWindowText());
  ApplyStyle();

  SetDlgItemText(IDC_MSGBOX_TEXT, m_strMessage);
  if (!m_strOkCaption.IsEmpty()) SetDlgItemText(IDOK, m_strOkCaption);
  if (!m_strCancelCaption.IsEmpty()) SetDlgItemText(IDCANCEL, m_strCancelCaption);

  m_nTimerId = SetTimer(kCountdownTimer, g_tickInterval);
  ShowSeconds();

  // The order matters: MeasureText may set the height that ApplyExtraHeight uses, HideCancel
  // centres OK in the final width, and the box is centred by its final size.
  MeasureText();
  ApplyExtraHeight();
  ApplyExtraWidth();
  HideCancel();
  CenterOnMainWindow();

  BOOL defaultFocus = TRUE;
  if (m_nFocusOk) {
    if (CWnd* ok = GetDlgItem(IDOK)) {
      ok->SetFocus();
      // FALSE tells the dialog manager that the focus is already set; with TRUE it would move it
      // to its own default control.
      defaultFocus = FALSE;
    }
  }
  PlaySoundRes(kOpeningSound);
  return defaultFocus;
}

// Over the middle of the main window: the template has no place of its own, and the corner of a
// maximised frame's client area is the screen's.
void CTimedMsgBox::CenterOnMainWindow() {
  CWnd* main = MainWindow();
  // A minimised window's rectangle is no useful place on the screen, so the box then stays where
  // it was created.
  if (!main || !main->m_hWnd || ::IsIconic(main->m_hWnd)) return;
  CRect over, box;
  main->GetWindowRect(&over);
  GetWindowRect(&box);
  // For a main window 800 wide at left 100 and a box 300 wide, the left edge is 100 + (800 - 300)
  // / 2 = 350.
  SetWindowPos(nullptr, over.left + (over.Width() - box.Width()) / 2, over.top + (over.Height() - box.Height()) / 2, 0,
               0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CTimedMsgBox::ApplyStyle() {
  LPCSTR icon = nullptr;
  bool cancelDisabled = false;
  switch (m_nStyle) {
    case kStylePlain: icon = IDI_INFORMATION; cancelDisabled = true; break;
    case kStyleStop: icon = IDI_HAND; cancelDisabled = true; break;
    case kStyleQuestion: icon = IDI_QUESTION; break;
    case kStyleExclamation: icon = IDI_EXCLAMATION; cancelDisabled = true; break;
    case kStyleInformation: icon = IDI_INFORMATION; break;
    default: break;
  }
  if (icon) ::SendDlgItemMessageA(m_hWnd, IDC_MSGBOX_ICON, STM_SETICON, reinterpret_cast<WPARAM>(::LoadIconA(nullptr, icon)), 0);
  if (cancelDisabled) DisableCancel();
}

// Also decides the timeout: OnTimer answers OK once the Cancel button is disabled.
void CTimedMsgBox::DisableCancel() {
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->EnableWindow(FALSE);
  if (HMENU menu = ::GetSystemMenu(m_hWnd, FALSE)) ::EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
}

void CTimedMsgBox::MeasureText() {
  // An extra size given by the caller wins over the measure. Otherwise a text 60 high in an area
  // 40 high sets m_nExtraHeight to 20.
  if (m_nExtraHeight != 0 || m_nExtraWidth != 0) return;
  CWnd* text = GetDlgItem(IDC_MSGBOX_TEXT);
  if (!text) return;
  CRect area;
  text->GetWindowRect(&area);
  // Only explicit line breaks add lines: no word wrap in the measure.
  CRect measured(0, 0, area.Width(), 0);
  CClientDC dc(this);
  dc.DrawText(m_strMessage, &measured, DT_CALCRECT);
  if (measured.Height() > area.Height()) m_nExtraHeight = measured.Height() - area.Height();
}

// Moves the control by (dx, dy) and grows it by the two amounts, in the box's client coordinates.
void CTimedMsgBox::MoveItemBy(int id, int dx, int dy, int growWidth, int growHeight) {
  CWnd* item = GetDlgItem(id);
  if (!item) return;
  CRect place;
  item->GetWindowRect(&place);
  // GetWindowRect answers in screen coordinates, but MoveWindow places a child in its parent's
  // client coordinates.
  ScreenToClient(&place);
  item->MoveWindow(place.left + dx, place.top + dy, place.Width() + growWidth, place.Height() + growHeight);
}

void CTimedMsgBox::ApplyExtraHeight() {
  const int h = m_nExtraHeight;
  if (h <= 0) return;
  CRect window;
  GetWindowRect(&window);
  SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() + h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The text takes the new height and the row below it moves down by the same amount, so the gaps
  // stay as they were.
  MoveItemBy(IDC_MSGBOX_TEXT, 0, 0, 0, h);
  MoveItemBy(IDOK, 0, h, 0, 0);
  MoveItemBy(IDCANCEL, 0, h, 0, 0);
  MoveItemBy(IDC_MSGBOX_SECONDS, 0, h, 0, 0);
}

void CTimedMsgBox::ApplyExtraWidth() {
  const int w = m_nExtraWidth;
  if (w <= 0) return;
  CRect window;
  GetWindowRect(&window);
  SetWindowPos(nullptr, 0, 0, window.Width() + w, window.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  MoveItemBy(IDC_MSGBOX_TEXT, 0, 0, w, 0);
  MoveItemBy(IDC_MSGBOX_SECONDS, w, 0, 0, 0);
  MoveItemBy(IDOK, w, 0, 0, 0);
  MoveItemBy(IDCANCEL, w, 0, 0, 0);
}

void CTimedMsgBox::HideCancel() {
  if (!m_nHideCancel) return;
  // Hidden, not disabled: unless the style disabled it as well, the countdown still ends in
  // OnCancel.
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->ShowWindow(SW_HIDE);
  CWnd* ok = GetDlgItem(IDOK);
  if (!ok) return;
  CRect window, button;
  GetWindowRect(&window);
  ok->GetWindowRect(&button);
  ScreenToClient(&button);
  ok->MoveWindow((window.Width() - button.Width()) / 2, button.top, button.Width(), button.Height());
}

void CTimedMsgBox::ShowSeconds() {
  CString text;
  text.Format("%d", m_nSeconds);
  SetDlgItemText(IDC_MSGBOX_SECONDS, text);
}

void CTimedMsgBox::OnTimer(UINT_PTR id) {
  // After StopTimer the id is 0, so a tick that was already queued can neither count nor answer a
  // second time.
  if (m_nTimerId == 0 || id != m_nTimerId) {
    Default();
    return;
  }
  const int before = m_nSeconds--;
  // From 3 the box shows 2, then 1, and the third tick ends it without showing 0.
  if (before != 1) ShowSeconds();
  // At or below zero, so that a count given as zero still ends.
  if (m_nSeconds <= 0) {
    // Nothing of this object may be used after OnOK or OnCancel below: a derived box can delete
    // itself there, as CLinkMsgBox does.
    StopTimer();
    CWnd* cancel = GetDlgItem(IDCANCEL);
    if (cancel && cancel->IsWindowEnabled()) {
      OnCancel();
    } else {
      OnOK();
    }
  }
}

BOOL CTimedMsgBox::PreTranslateMessage(MSG* msg) {
  // Enter and Space answer OK wherever the focus is in the box, even on the Cancel button.
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_SPACE) && m_hWnd &&
      (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
    SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, IDOK)));
    return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}

HBRUSH CTimedMsgBox::OnCtlColor(CDC* dc, CWnd* control, UINT type) {
  HBRUSH brush = CWnd::OnCtlColor(dc, control, type);
  if (control && control->GetDlgCtrlID() == IDC_MSGBOX_TEXT) dc->SetTextColor(m_crText);
  return brush;
}

void CTimedMsgBox::StopTimer() {
  if (m_nTimerId && m_hWnd) KillTimer(m_nTimerId);
  m_nTimerId = 0;
}

void CTimedMsgBox::OnOK() {
  StopTimer();
  EndDialog(IDOK);
}

void CTimedMsgBox::OnCancel() {
  StopTimer();
  EndDialog(IDCANCEL);
}

void CTimedMsgBox::OnDestroy() {
  // Covers a window destroyed without passing through OnOK or OnCancel.
  StopTimer();
  Default();
}
