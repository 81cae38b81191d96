/*
 * Makes a static control look and react like a link. PreSubclassWindow prepares the style, font,
 * size, cursor and tooltip when the control is attached. From then on OnMouseMove keeps m_hovering
 * up to date and redraws, and CtlColor picks the text colour from it. The mouse is captured while
 * hovering, because the control would not otherwise hear that the pointer has left.
 */
#include "ui/link_static.h"

BEGIN_MESSAGE_MAP(CLinkStatic, CStatic)
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_MOUSEMOVE()
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CLinkStatic::CLinkStatic() : m_hoverColor(GetSysColor(COLOR_HIGHLIGHT)) {}

CLinkStatic::~CLinkStatic() {
  if (m_toolTip.m_hWnd) m_toolTip.DestroyWindow();
}

void CLinkStatic::SetColors(COLORREF link, COLORREF visited, COLORREF hover) {
  m_linkColor = link;
  m_visitedColor = visited;
  // The system colour is looked up at the time of the call, so the marker value itself is never
  // drawn with.
  m_hoverColor = hover == kSystemHighlight ? GetSysColor(COLOR_HIGHLIGHT) : hover;
  if (m_hWnd) Invalidate();
}

void CLinkStatic::PreSubclassWindow() {
  // Without SS_NOTIFY a static is transparent to hit tests, and mouse moves would go to the window
  // beneath.
  ModifyStyle(0, SS_NOTIFY);
  if (m_text.IsEmpty()) m_text = GetWindowText();

  // A static outside a dialog may have no font of its own: it draws with the system's.
  LOGFONTA font{};
  HGDIOBJ current = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
  if (!current) current = GetStockObject(SYSTEM_FONT);
  if (GetObjectA(current, sizeof font, &font)) {
    font.lfUnderline = static_cast<BYTE>(m_underline ? 1 : 0);
    m_font.DeleteObject();
    if (m_font.CreateFontIndirect(&font)) SetFont(&m_font, TRUE);
  }
  // The size is measured with m_font, so the font comes first. The tooltip's area is the client
  // rectangle, so it has to follow the resizing.
  AutoSize();
  LoadDefaultCursor();

  if (m_toolTip.Create(this)) {
    CRect client;
    GetClientRect(&client);
    m_toolTip.AddTool(this, m_text, &client, 1);
  }
  CStatic::PreSubclassWindow();
}

BOOL CLinkStatic::PreTranslateMessage(MSG* msg) {
  if (m_toolTip.m_hWnd) m_toolTip.RelayEvent(msg);
  return CStatic::PreTranslateMessage(msg);
}

void CLinkStatic::LoadDefaultCursor() {
  if (!m_cursor) m_cursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HAND));  // shared: never destroyed
}

void CLinkStatic::AutoSize() {
  if (!m_hWnd || !m_autoSize) return;
  CClientDC dc(this);
  CFont* old = dc.SelectObject(&m_font);
  CSize text = dc.GetTextExtent(GetWindowText());
  dc.SelectObject(old);

  CRect rect;
  GetWindowRect(&rect);
  GetParent()->ScreenToClient(&rect);
  DWORD style = GetStyle();
  if (style & SS_CENTERIMAGE) {
    // Height is still the old one here, so the text's middle stays where it was; the bottom is set
    // afterwards.
    rect.top += (rect.Height() - text.cy) / 2;
  }
  rect.bottom = rect.top + text.cy;
  if ((style & SS_TYPEMASK) == SS_CENTER) {
    // The centre is kept: a control from 10 to 110 with text 40 wide becomes 40 to 80.
    rect.left += (rect.Width() - text.cx) / 2;
    rect.right = rect.left + text.cx;
  } else if ((style & SS_TYPEMASK) == SS_RIGHT) {
    rect.left = rect.right - text.cx;
  } else {
    rect.right = rect.left + text.cx;
  }
  SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER);
}

HBRUSH CLinkStatic::CtlColor(CDC* dc, UINT) {
  dc->SetTextColor(m_hovering ? m_hoverColor : m_visited ? m_visitedColor : m_linkColor);
  dc->SetBkMode(TRANSPARENT);
  // The empty brush and transparent text mode leave the background as it is behind the text.
  return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void CLinkStatic::OnMouseMove(UINT flags, CPoint point) {
  CStatic::OnMouseMove(flags, point);
  const UINT redraw = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
  if (!m_hovering) {
    m_hovering = TRUE;
    RedrawWindow(nullptr, nullptr, redraw);
    SetCapture();
    return;
  }
  CRect client;
  GetClientRect(&client);
  // Captured moves arrive from outside too, with points beyond the client area; the first of these
  // ends the hover.
  if (!client.PtInRect(point)) {
    m_hovering = FALSE;
    ReleaseCapture();
    RedrawWindow(nullptr, nullptr, redraw);
  }
}

BOOL CLinkStatic::OnSetCursor(CWnd*, UINT, UINT) {
  if (!m_cursor) return FALSE;
  ::SetCursor(m_cursor);
  return TRUE;
}
