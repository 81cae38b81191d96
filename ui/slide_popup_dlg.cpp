/*
 * Slides a dialog up from the bottom of the work area, holds it there and lowers it again, driven
 * by two timers. Show creates the window and starts the step timer; OnTimer moves the top edge at
 * each tick, hands over to the show timer at full height and back to the step timer for the
 * descent, then destroys the window, and PostNcDestroy deletes the object. The popups share an
 * open count, which staggers new ones, and flags that let a hook run once for the whole process.
 */
#include "ui/slide_popup_dlg.h"

namespace {

constexpr UINT_PTR kStepTimer = 10;
constexpr UINT_PTR kShowTimer = 100;
constexpr UINT kStepPeriod = 20;
constexpr int kStep = 5;

}  // namespace

int CSlidePopupDlg::s_openCount = 0;
BOOL CSlidePopupDlg::s_hookFallTwoThirds = TRUE;
BOOL CSlidePopupDlg::s_hookRiseHalf = TRUE;
BOOL CSlidePopupDlg::s_hookFallHalf = TRUE;

BEGIN_MESSAGE_MAP(CSlidePopupDlg, CDialog)
  ON_WM_TIMER()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CSlidePopupDlg::CSlidePopupDlg() {
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &m_workArea, 0);
  // With a work area ending at 1920 and two popups open, the left edge is 1920 - 20 - 250 = 1650.
  m_left = m_workArea.right - 10 * s_openCount - 250;
}

CSlidePopupDlg::~CSlidePopupDlg() = default;

BOOL CSlidePopupDlg::Show(UINT templateId, CWnd* windowToActivate, CWnd*) {
  // The window starts with no height. Left edge, width and colours are taken here, so their
  // setters must run before Show.
  m_rect.SetRect(m_left, m_workArea.bottom, m_left + m_width, m_workArea.bottom);
  m_gradient.SetDirection(CGradientFill::kTopToBottom);
  m_gradient.SetColors(3, m_topColor, m_topColor, m_bottomColor);

  // A failing Create may already destroy the window; the flag stops PostNcDestroy from deleting
  // the object, which is deleted once below.
  m_creating = true;
  BOOL created = Create(templateId, CWnd::GetDesktopWindow());
  m_creating = false;
  if (!created) {
    if (m_hWnd) DestroyWindow();
    delete this;  // nobody else holds a popup
    return FALSE;
  }
  if (windowToActivate && ::IsWindow(windowToActivate->m_hWnd)) windowToActivate->SetForegroundWindow();
  SetTimer(kStepTimer, kStepPeriod);
  ++s_openCount;
  m_counted = true;
  return TRUE;
}

BOOL CSlidePopupDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  return TRUE;
}

void CSlidePopupDlg::SlideDown() {
  KillTimer(kShowTimer);
  m_rising = FALSE;
  SetTimer(kStepTimer, kStepPeriod);
}

void CSlidePopupDlg::PostNcDestroy() {
  if (m_counted) --s_openCount;
  m_counted = false;
  if (!m_creating) delete this;
}

void CSlidePopupDlg::OnTimer(UINT_PTR id) {
  int baseline = m_workArea.bottom;
  if (id == kStepTimer) {
    if (m_rising) {
      m_rect.top -= kStep;
      // A height of 120 takes 24 steps; the clamp serves heights that are not multiples of 5.
      if (m_rect.top <= baseline - m_height) {
        m_rect.top = baseline - m_height;
        SetWindowPos(nullptr, m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        KillTimer(kStepTimer);
        SetTimer(kShowTimer, static_cast<UINT>(m_showTime));
        OnRiseComplete();
        return;
      }
      if (s_hookRiseHalf && m_rect.Height() >= m_height / 2) {
        s_hookRiseHalf = FALSE;
        OnRiseHalf();
      }
    } else {
      m_rect.top += kStep;
      if (m_rect.top >= m_rect.bottom) {
        KillTimer(kStepTimer);
        // No member may be touched after this call, hence the return before MoveWindow and
        // Default.
        DestroyWindow();  // deletes the object
        return;
      }
      if (s_hookFallTwoThirds && m_rect.Height() <= 2 * m_height / 3) {
        s_hookFallTwoThirds = FALSE;
        OnFallTwoThirds();
      }
      if (s_hookFallHalf && m_rect.Height() <= m_height / 2) {
        s_hookFallHalf = FALSE;
        OnFallHalf();
      }
    }
    MoveWindow(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), TRUE);
    ShowWindow(SW_SHOWNOACTIVATE);
  } else if (id == kShowTimer) {
    KillTimer(kShowTimer);
    m_rising = FALSE;
    SetTimer(kStepTimer, kStepPeriod);
  }
  Default();
}

void CSlidePopupDlg::PaintGradient(CDC* dc) {
  m_gradient.Draw(dc, CRect(0, 0, m_width, m_rect.Height()), 0, -1, 0);
}

void CSlidePopupDlg::OnPaint() {
  CPaintDC dc(this);
  PaintGradient(&dc);
}

BOOL CSlidePopupDlg::OnEraseBkgnd(CDC* dc) {
  // Painting the gradient here and returning TRUE avoids a flash of the default background.
  PaintGradient(dc);
  return TRUE;
}

HBRUSH CSlidePopupDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (ctlColor == CTLCOLOR_STATIC) {
    dc->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  }
  return CDialog::OnCtlColor(dc, wnd, ctlColor);
}
