/*
 * Implements the device context wrapper and the three forms that borrow a context from a window. A
 * context enters a CDC through Attach, and one still held at destruction is deleted. The window
 * forms therefore detach theirs in their own destructors, which run before the base one, and
 * return it by the call that matches how it was obtained.
 */
#include "platform/classlib/cl_dc.h"

#include "platform/classlib/detail/cl_thread_state.h"
#include "platform/classlib/cl_wnd.h"

CDC::~CDC() {
  if (m_hDC) ::DeleteDC(m_hDC);
}

CDC* CDC::FromHandle(HDC handle) {
  if (!handle) return nullptr;
  // One wrapper per handle is kept in this thread's table, so repeated calls for the same handle
  // return the same object.
  auto& slot = CurrentThreadState().tempDCs[handle];
  if (!slot) slot = std::make_unique<CDC>();
  slot->m_hDC = slot->m_hAttribDC = handle;
  return slot.get();
}

BOOL CDC::Attach(HDC handle) {
  // Refuses null, and refuses to replace a context already held, which would lose its handle.
  if (!handle || m_hDC) return FALSE;
  m_hDC = m_hAttribDC = handle;
  return TRUE;
}

HDC CDC::Detach() {
  HDC handle = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  return handle;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  // Detach clears both members before the context goes, so the destructor won't delete it a second
  // time.
  return ::DeleteDC(Detach());
}

// Returns the object that was selected before, for the caller to select back. A null pen selects
// nothing; the overloads below work alike.
CPen* CDC::SelectObject(CPen* pen) { return CPen::FromHandle(static_cast<HPEN>(Select(pen ? pen->m_hObject : nullptr))); }
CBrush* CDC::SelectObject(CBrush* brush) {
  return CBrush::FromHandle(static_cast<HBRUSH>(Select(brush ? brush->m_hObject : nullptr)));
}
CFont* CDC::SelectObject(CFont* font) {
  return CFont::FromHandle(static_cast<HFONT>(Select(font ? font->m_hObject : nullptr)));
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  return CBitmap::FromHandle(static_cast<HBITMAP>(Select(bitmap ? bitmap->m_hObject : nullptr)));
}
CGdiObject* CDC::SelectStockObject(int index) { return CGdiObject::FromHandle(Select(::GetStockObject(index))); }

CPalette* CDC::SelectPalette(CPalette* palette, BOOL forceBackground) {
  return CPalette::FromHandle(::SelectPalette(m_hDC, palette ? static_cast<HPALETTE>(palette->m_hObject) : nullptr,
                                              forceBackground));
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF colour) {
  ::SetBkColor(m_hDC, colour);
  ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF colour) {
  // The second corner is position plus size: 10, 20, 30, 40 fills from (10, 20) up to (40, 60).
  RECT rect{x, y, x + width, y + height};
  FillSolidRect(&rect, colour);
}

CSize CDC::GetTextExtent(const char* text, int length) const {
  SIZE size{};
  ::GetTextExtentPoint32A(m_hAttribDC, text, length, &size);
  return CSize(size);
}

CPoint CDC::MoveTo(int x, int y) {
  POINT old{};
  ::MoveToEx(m_hDC, x, y, &old);
  return CPoint(old);
}

BOOL CDC::DrawState(CPoint at, CSize size, HICON icon, UINT flags, HBRUSH brush) {
  return ::DrawStateA(m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(icon), 0, at.x, at.y, size.cx, size.cy,
                      flags | DST_ICON);
}

BOOL CDC::DrawState(CPoint at, CSize size, HBITMAP bitmap, UINT flags, HBRUSH brush) {
  return ::DrawStateA(m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, at.x, at.y, size.cx, size.cy,
                      flags | DST_BITMAP);
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd->m_hWnd) { Attach(::BeginPaint(m_hWnd, &m_ps)); }
CPaintDC::~CPaintDC() {
  ::EndPaint(m_hWnd, &m_ps);
  // EndPaint has already released the context; without this the base destructor would delete it
  // too.
  Detach();
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }
// Detach hands over the handle and empties the object in one step, leaving the base destructor
// nothing to delete.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::GetWindowDC(m_hWnd)); }
CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }
