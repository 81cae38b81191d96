/*
 * Gives panes their shared sizing, control hiding and double buffering. A paint calls
 * PrepareBackBuffer, draws into the context it returns, then calls PresentBackBuffer; the buffer
 * members live on until the next paint or the destructor.
 */
#include "framework/win32/views/game_form_view.h"

#include "framework/win32/app/game_app.h"
#include "platform/closed_api/skinlib_api.h"

IMPLEMENT_DYNAMIC(CGameFormView, CFormView)

BEGIN_MESSAGE_MAP(CGameFormView, CFormView)
  ON_WM_WINDOWPOSCHANGING()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
END_MESSAGE_MAP()

// The context first: a bitmap still selected into it could not be deleted.
CGameFormView::~CGameFormView() {
  m_backDC.DeleteDC();
  m_backBitmap.DeleteObject();
}

BOOL CGameFormView::ShowControl(CWnd* control, BOOL show) {
  if (!control || !control->m_hWnd) return FALSE;
  if (!show) {
    SkinLibWindowHiding(control->m_hWnd);
    return control->ShowWindow(SW_HIDE);
  }
  // The value goes on as the show command, so TRUE (1) acts as SW_SHOWNORMAL.
  return control->ShowWindow(show);
}

void CGameFormView::Redraw() {
  InvalidateRect(nullptr, TRUE);
  UpdateWindow();
}

CGameApp* CGameFormView::GetApp() { return GameApp(); }

void CGameFormView::OnWindowPosChanging(WINDOWPOS* position) {
  // The default handling runs first, so the enlargement applies to the position it leaves.
  Default();
  // A pane given (100, 50) and 200 x 80 ends up at (99, 49) with 202 x 82.
  position->x -= 1;
  position->y -= 1;
  position->cx += 2;
  position->cy += 2;
}

BOOL CGameFormView::OnSize(UINT, int cx, int cy) {
  // A zero side is not recorded, so coming back from it to the same size also returns FALSE.
  if (cx == 0 || cy == 0 || (cx == m_lastWidth && cy == m_lastHeight)) return FALSE;
  m_lastWidth = cx;
  m_lastHeight = cy;
  return TRUE;
}

CDC* CGameFormView::PrepareBackBuffer(CDC* paintDC) {
  if (m_backDC.m_hDC) m_backDC.DeleteDC();
  if (m_backBitmap.m_hObject) m_backBitmap.DeleteObject();
  CRect client;
  GetClientRect(&client);
  if (!m_backDC.CreateCompatibleDC(paintDC) ||
      !m_backBitmap.CreateCompatibleBitmap(paintDC, client.Width(), client.Height())) {
    return nullptr;
  }
  m_backDC.SelectObject(&m_backBitmap);
  return &m_backDC;
}

void CGameFormView::PresentBackBuffer(CDC* paintDC) {
  if (!m_backDC.m_hDC) return;
  CRect client;
  GetClientRect(&client);
  paintDC->BitBlt(0, 0, client.Width(), client.Height(), &m_backDC, 0, 0, SRCCOPY);
}
