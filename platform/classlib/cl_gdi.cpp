/*
 * Gives GDI wrappers their handles and keeps per-thread temporary wrappers for handles looked up
 * by value. New handles go in through Attach, which deletes the object held before. Each typed
 * FromHandle goes through TempFromHandle with its own kind and maker, so that its downcast is
 * valid.
 */
#include "platform/classlib/cl_gdi.h"

#include "platform/classlib/cl_dc.h"
#include "platform/classlib/detail/cl_thread_state.h"

namespace {

// Part of the cache key: one handle asked for as CGdiObject and as CPen gets two wrappers.
enum TempKind { kGdiObject, kPen, kBrush, kFont, kBitmap, kPalette };

template <class T>
CGdiObject* Make() { return new T; }

}  // namespace

BOOL CGdiObject::Attach(HGDIOBJ handle) {
  if (!handle) return FALSE;
  // Runs only after the null check, so a failed creation leaves the current object in place.
  DeleteObject();
  m_hObject = handle;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ handle = m_hObject;
  m_hObject = nullptr;
  return handle;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  BOOL done = ::DeleteObject(m_hObject);
  m_hObject = nullptr;
  return done;
}

BOOL CGdiObject::CreateStockObject(int index) { return Attach(::GetStockObject(index)); }

CGdiObject* CGdiObject::TempFromHandle(HGDIOBJ handle, int kind, CGdiObject* (*make)()) {
  if (!handle) return nullptr;
  auto& slot = CurrentThreadState().tempGdi[{handle, kind}];
  if (!slot) slot.reset(make());
  // Set on every call, since a caller may have detached the cached wrapper.
  slot->m_hObject = handle;
  return slot.get();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle) { return TempFromHandle(handle, kGdiObject, &Make<CGdiObject>); }
CPen* CPen::FromHandle(HPEN handle) { return static_cast<CPen*>(TempFromHandle(handle, kPen, &Make<CPen>)); }
CBrush* CBrush::FromHandle(HBRUSH handle) {
  return static_cast<CBrush*>(TempFromHandle(handle, kBrush, &Make<CBrush>));
}
CFont* CFont::FromHandle(HFONT handle) { return static_cast<CFont*>(TempFromHandle(handle, kFont, &Make<CFont>)); }
CBitmap* CBitmap::FromHandle(HBITMAP handle) {
  return static_cast<CBitmap*>(TempFromHandle(handle, kBitmap, &Make<CBitmap>));
}
CPalette* CPalette::FromHandle(HPALETTE handle) {
  return static_cast<CPalette*>(TempFromHandle(handle, kPalette, &Make<CPalette>));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height));
}
