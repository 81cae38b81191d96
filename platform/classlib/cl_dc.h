// Device contexts: the general wrapper and the paint, client-area and window forms that
// acquire and release their context themselves.
#pragma once

#include <windows.h>

#include "platform/classlib/cl_gdi.h"
#include "platform/classlib/cl_geometry.h"
#include "platform/classlib/cl_object.h"
#include "platform/classlib/cl_string.h"

class CWnd;

// Wraps one device context. Whatever it holds at destruction is deleted, so a handle that belongs
// to someone else must be detached first. Copying is disabled because two copies would delete the
// same context.
class CDC : public CObject {
 public:
  // The context that drawing and selection go to; null while nothing is attached.
  HDC m_hDC = nullptr;
  // The context that GetDeviceCaps and GetTextExtent ask. Attach, Detach and FromHandle keep it
  // equal to m_hDC.
  HDC m_hAttribDC = nullptr;

  CDC() = default;
  ~CDC() override;  // deletes a context made by CreateCompatibleDC or attached
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  static CDC* FromHandle(HDC handle);
  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }
  BOOL Attach(HDC handle);
  // Gives the handle to the caller, who must then release it; the object is empty and can attach
  // again.
  HDC Detach();
  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();

  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  CBitmap* SelectObject(CBitmap* bitmap);
  CGdiObject* SelectStockObject(int index);
  // The new palette's colours take effect only after RealizePalette.
  CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
  UINT RealizePalette() { return ::RealizePalette(m_hDC); }

  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  COLORREF SetBkColor(COLORREF colour) { return ::SetBkColor(m_hDC, colour); }
  COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
  COLORREF SetTextColor(COLORREF colour) { return ::SetTextColor(m_hDC, colour); }
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hAttribDC, index); }
  int SaveDC() { return ::SaveDC(m_hDC); }
  BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }

  // Fills with a colour without a brush (the background colour is left set to it).
  void FillSolidRect(LPCRECT rect, COLORREF colour);
  void FillSolidRect(int x, int y, int width, int height, COLORREF colour);
  // The brush is dereferenced here and in FrameRect, so it can't be null, unlike in SelectObject.
  void FillRect(LPCRECT rect, CBrush* brush) { ::FillRect(m_hDC, rect, *brush); }
  void FrameRect(LPCRECT rect, CBrush* brush) { ::FrameRect(m_hDC, rect, *brush); }
  void DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }
  int DrawText(const char* text, int length, LPRECT rect, UINT format) {
    return ::DrawTextA(m_hDC, text, length, rect, format);
  }
  int DrawText(const CString& text, LPRECT rect, UINT format) { return DrawText(text, text.GetLength(), rect, format); }
  BOOL TextOut(int x, int y, const CString& text) { return ::TextOutA(m_hDC, x, y, text, text.GetLength()); }
  CSize GetTextExtent(const char* text, int length) const;
  CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
  CPoint MoveTo(int x, int y);
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  // The source may be null for raster operations that read none, such as PATCOPY; StretchBlt below
  // always needs one.
  BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sx, sy, rop);
  }
  BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, int sw, int sh, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, width, height, source->m_hDC, sx, sy, sw, sh, rop);
  }
  BOOL DrawState(CPoint at, CSize size, HICON icon, UINT flags, HBRUSH brush = nullptr);
  BOOL DrawState(CPoint at, CSize size, HBITMAP bitmap, UINT flags, HBRUSH brush = nullptr);
  BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }

 protected:
  // Null is answered here without a GDI call, so passing no object leaves the current selection
  // alone.
  HGDIOBJ Select(HGDIOBJ object) { return object ? ::SelectObject(m_hDC, object) : nullptr; }
};

// Lives for the length of one WM_PAINT handler: construction begins the paint and destruction ends
// it, which also validates the window's update region.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  // Filled by BeginPaint and needed again by EndPaint; rcPaint in it is the area to redraw.
  PAINTSTRUCT m_ps{};

 protected:
  // Keeps the handle rather than the CWnd, so the destructor doesn't need the window object.
  HWND m_hWnd;
};

// Borrows the context of a window's client area, or of the whole screen when the window is null,
// and returns it on destruction.
class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;

 protected:
  HWND m_hWnd;
};

// As CClientDC, but covers the whole window with its frame and caption, with the origin at the
// window's top left corner.
class CWindowDC : public CDC {
 public:
  explicit CWindowDC(CWnd* wnd);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd;
};
