/*
 * Redirects drawing to an off-screen bitmap that the destructor copies to the target, or borrows
 * the target's own handles when it is a printer or the bitmap can't be made.
 */
#include "ui/detail/menu_mem_dc.h"

CMenuMemDC::CMenuMemDC(CDC* target, const CRect& rect) : m_target(target), m_rect(rect) {
  bool printing = target->GetDeviceCaps(TECHNOLOGY) == DT_RASPRINTER;
  if (!printing && CreateCompatibleDC(target) &&
      m_bitmap.CreateCompatibleBitmap(target, rect.Width(), rect.Height())) {
    m_memory = true;
    m_oldBitmap = ::SelectObject(m_hDC, m_bitmap.m_hObject);
    ::SetWindowOrgEx(m_hDC, rect.left, rect.top, nullptr);
  } else {
    // The memory context can exist although its bitmap failed, so it goes before the borrowed
    // handles replace it.
    if (m_hDC) DeleteDC();
    m_hDC = target->m_hDC;
    m_hAttribDC = target->m_hAttribDC;
  }
}

CMenuMemDC::~CMenuMemDC() {
  if (m_memory) {
    m_target->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
    ::SelectObject(m_hDC, m_oldBitmap);
  } else {
    m_hDC = m_hAttribDC = nullptr;  // the target's: not ours to delete
  }
}
