/*
 * Makes a child window from a dialog template and scrolls its controls when the pane is smaller
 * than the template. Create takes the template's size as the scroll size before it moves the
 * window to the rectangle asked for; later size changes come through OnSize to UpdateBars.
 * UpdateBars and the two scroll handlers share m_scrollPos and move the controls through ScrollTo,
 * which expects a position already held within the range.
 */
#include "platform/classlib/cl_form_view.h"

#include <algorithm>

#include "platform/classlib/cl_dialog.h"
#include "platform/classlib/cl_thread.h"
#include "platform/classlib/detail/cl_dialog_template.h"
#include "platform/classlib/detail/cl_thread_state.h"

IMPLEMENT_DYNAMIC(CFormView, CView)

BEGIN_MESSAGE_MAP(CFormView, CView)
  ON_WM_SIZE()
  ON_MESSAGE(WM_HSCROLL, OnHScroll)
  ON_MESSAGE(WM_VSCROLL, OnVScroll)
END_MESSAGE_MAP()

// Every message goes to the library's window procedure first.
INT_PTR CALLBACK CFormView::DialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

BOOL CFormView::Create(const char*, const char*, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!parent || !parent->m_hWnd || m_hWnd) return FALSE;
  std::vector<BYTE> dialogTemplate = ChildDialogTemplate(m_nIDTemplate);
  if (dialogTemplate.empty()) return FALSE;
  CREATESTRUCTA cs{};
  cs.style = style;
  // The dialog call takes no CREATESTRUCT, so the hook for styles is run by hand here and its
  // answer is put on the finished window below.
  if (!PreCreateWindow(cs)) return FALSE;  // a view's border becomes a client edge
  HWND hwnd;
  {
    CreationHook hook(this);
    hwnd = CreateDialogIndirectParamA(AfxGetResourceHandle(), reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()),
                                      parent->m_hWnd, &DialogProc, 0);
  }
  if (!hwnd) return FALSE;
  ModifyStyle(WS_BORDER, cs.style & WS_BORDER);
  const DWORD exStyle = GetExStyle();
  SetWindowLongA(m_hWnd, GWL_EXSTYLE, static_cast<LONG>((exStyle & ~WS_EX_CLIENTEDGE) | (cs.dwExStyle & WS_EX_CLIENTEDGE)));
  // The frame finds its pane with GetDlgItem, so the window needs this id before the next layout.
  SetWindowLongPtrA(m_hWnd, GWLP_ID, static_cast<LONG_PTR>(id));
  // Measured before the SetWindowPos below, which replaces the template's size with the
  // rectangle's.
  CRect templateRect;
  GetWindowRect(&templateRect);
  SetScrollSizes(MM_TEXT, templateRect.Size());
  SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  if (style & WS_VISIBLE) ShowWindow(SW_SHOWNORMAL);
  return TRUE;
}

void CFormView::OnInitialUpdate() {
  UpdateData(FALSE);
  CView::OnInitialUpdate();
}

// Tab and the dialog keys move between the form's controls.
BOOL CFormView::PreTranslateMessage(MSG* msg) {
  // Only keyboard messages go to IsDialogMessageW. TRUE means it has already dispatched the
  // message, so the caller must not dispatch it again.
  if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
  return m_hWnd && ::IsDialogMessageW(m_hWnd, msg);
}

void CFormView::SetScrollSizes(int, SIZE total) {
  m_totalSize = CSize(std::max<LONG>(total.cx, 0), std::max<LONG>(total.cy, 0));
  if (m_hWnd) UpdateBars();
}

void CFormView::UpdateBars() {
  // Setting a bar can show or hide it, which sends WM_SIZE and comes back here through OnSize; the
  // flag stops that recursion and the second round picks up the new client size.
  if (m_updatingBars) return;
  m_updatingBars = true;
  // Showing or hiding one bar changes the client size, and with it the other bar: twice.
  for (int round = 0; round < 2; ++round) {
    CRect client;
    GetClientRect(&client);
    // With a total width of 400 and a client width of 300 the furthest position is 100, so a
    // position of 150 is pulled back to 100.
    CPoint position(std::clamp<LONG>(m_scrollPos.x, 0, std::max<LONG>(m_totalSize.cx - client.Width(), 0)),
                    std::clamp<LONG>(m_scrollPos.y, 0, std::max<LONG>(m_totalSize.cy - client.Height(), 0)));
    if (position != m_scrollPos) ScrollTo(position);
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    // The range includes both ends: a width of 400 is 0 to 399. Windows hides the bar when the
    // page covers the range.
    info.nMax = m_totalSize.cx - 1;
    info.nPage = static_cast<UINT>(client.Width());
    info.nPos = m_scrollPos.x;
    ::SetScrollInfo(m_hWnd, SB_HORZ, &info, TRUE);
    info.nMax = m_totalSize.cy - 1;
    info.nPage = static_cast<UINT>(client.Height());
    info.nPos = m_scrollPos.y;
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
  }
  m_updatingBars = false;
}

void CFormView::ScrollTo(CPoint position) {
  // Old minus new: going from 0 to 40 gives -40, which moves the controls left.
  const int dx = m_scrollPos.x - position.x, dy = m_scrollPos.y - position.y;
  m_scrollPos = position;
  if (dx || dy) ::ScrollWindowEx(m_hWnd, dx, dy, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

void CFormView::OnSize(UINT type, int, int) {
  Default();
  if (type != SIZE_MINIMIZED) UpdateBars();
}

int CFormView::ScrollTarget(int bar, UINT code) const {
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  ::GetScrollInfo(m_hWnd, bar, &info);
  const int page = static_cast<int>(info.nPage);
  // A line is a tenth of the visible part, at least one pixel so that a tiny pane still scrolls.
  const int line = std::max(page / 10, 1);
  int target = info.nPos;
  switch (code) {
    case SB_LINEUP: target -= line; break;
    case SB_LINEDOWN: target += line; break;
    case SB_PAGEUP: target -= page; break;
    case SB_PAGEDOWN: target += page; break;
    case SB_THUMBTRACK:
    // nTrackPos holds 32 bits, while the position in the message has only 16.
    case SB_THUMBPOSITION: target = info.nTrackPos; break;
    case SB_TOP: target = info.nMin; break;
    case SB_BOTTOM: target = info.nMax; break;
    default: break;
  }
  // With nMax 399 and a page of 300 the limit is 100, so SB_BOTTOM's 399 ends at 100 too.
  return std::clamp(target, 0, std::max(info.nMax - page + 1, 0));
}

LRESULT CFormView::OnHScroll(WPARAM wParam, LPARAM lParam) {
  if (lParam) return Default();  // a scroll bar control of the form
  ScrollTo(CPoint(ScrollTarget(SB_HORZ, LOWORD(wParam)), m_scrollPos.y));
  ::SetScrollPos(m_hWnd, SB_HORZ, m_scrollPos.x, TRUE);
  return 0;
}

LRESULT CFormView::OnVScroll(WPARAM wParam, LPARAM lParam) {
  if (lParam) return Default();
  ScrollTo(CPoint(m_scrollPos.x, ScrollTarget(SB_VERT, LOWORD(wParam))));
  ::SetScrollPos(m_hWnd, SB_VERT, m_scrollPos.y, TRUE);
  return 0;
}
