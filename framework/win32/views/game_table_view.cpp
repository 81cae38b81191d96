/*
 * Keeps a table pane's background, cursor and turn clock, and leaves the player and table hooks
 * empty for a game to override. Size changes pass through the base class, whose recorded width and
 * height the getters return.
 */
#include "framework/win32/views/game_table_view.h"

#include "framework/win32/util/gdi_helpers.h"

IMPLEMENT_DYNAMIC(CGameTableView, CGameFormView)

BEGIN_MESSAGE_MAP(CGameTableView, CGameFormView)
  ON_WM_SETCURSOR()
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

// Copies of the system's cursors: the view owns them and may destroy them (the shared ones
// must never be).
CGameTableView::CGameTableView(UINT templateId)
    : CGameFormView(templateId),
      m_handCursor(::CopyIcon(::LoadCursorA(nullptr, IDC_HAND))),
      m_arrowCursor(::CopyIcon(::LoadCursorA(nullptr, IDC_ARROW))) {}

CGameTableView::~CGameTableView() {
  // Setting no picture deletes the current one if the view owns it.
  SetBackgroundPicture(nullptr, FALSE);
  if (m_handCursor) ::DestroyCursor(m_handCursor);
  if (m_arrowCursor) ::DestroyCursor(m_arrowCursor);
}

void CGameTableView::SetBackgroundPicture(HBITMAP picture, BOOL owned) {
  // Setting the same handle again keeps the picture alive and changes only who owns it.
  if (m_backgroundPicture && m_ownsBackgroundPicture && m_backgroundPicture != picture)
    ::DeleteObject(m_backgroundPicture);
  m_backgroundPicture = picture;
  m_ownsBackgroundPicture = picture && owned;
}

UINT_PTR CGameTableView::StartClock() {
  // The old timer ends first, so a restart begins a full new period.
  if (m_clockTimer) KillTimer(m_clockTimer);
  // A failed SetTimer stores 0, which StopClock and the next StartClock take as no timer running.
  m_clockTimer = SetTimer(kClockTimerId, kClockPeriodMs);
  return m_clockTimer;
}

void CGameTableView::StopClock() {
  if (!m_clockTimer) return;
  KillTimer(m_clockTimer);
  m_clockTimer = 0;
}

void CGameTableView::OnUserSeated(UserRecord*) {}
void CGameTableView::OnUserLeft(UserRecord*) {}
void CGameTableView::OnTableAssigned() {}
void CGameTableView::ResetTable() {}
void CGameTableView::OnDrawBackground(CDC*, const RECT*) {}

void CGameTableView::DrawBackground(CDC* dc, const RECT* rect) {
  if (dc && rect) TileBitmap(dc, CRect(*rect), m_backgroundPicture, m_backgroundColor);
}

BOOL CGameTableView::OnSetCursor(CWnd*, UINT, UINT) {
  ::SetCursor(m_cursorMode == kHandCursor ? m_handCursor : m_arrowCursor);
  // TRUE ends the handling, so the window class's cursor does not replace this one.
  return TRUE;
}

void CGameTableView::OnSize(UINT type, int cx, int cy) {
  // Empty or unchanged sizes stop here and cause no repaint.
  if (!CGameFormView::OnSize(type, cx, cy)) return;
  CRect all(0, 0, cx, cy);
  InvalidateRect(&all, TRUE);
}

void CGameTableView::OnInitialUpdate() {
  CGameFormView::OnInitialUpdate();
  // A form view takes its scroll size from the dialog template; zero leaves nothing to scroll.
  SetScrollSizes(MM_TEXT, CSize(0, 0));
}
