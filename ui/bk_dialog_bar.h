// A dialog bar that paints its own background: a colour, or a bitmap placed in one of thirteen
// ways, always above a two-pixel strip in the face colour that separates it from the panes.
// Derived bars get a hook once the bar and its controls exist and one after each background.
#pragma once

#include <vector>

#include "platform/classlib/classlib.h"
#include "platform/classlib/cl_frame.h"

// Where the bitmap of the given size is drawn in area by placement mode 0..12; each rectangle
// takes the whole bitmap (mode 2 stretches it over its one rectangle). Tiles may reach past the
// area and are clipped there; a bitmap without width or height, or another mode, gives none.
std::vector<CRect> BkBitmapPlacements(int mode, const CRect& area, CSize bitmap);

class CBkDialogBar : public CDialogBar {
  DECLARE_DYNAMIC(CBkDialogBar)

 public:
  static constexpr BYTE kLastMode = 12;

  CBkDialogBar() { Reset(); }
  ~CBkDialogBar() override { ClearBitmap(1); }

  // Face colour, no bitmap (forgotten, not deleted), mode 0.
  void Reset();
  void SetBkColor(COLORREF colour, int repaint);
  // 0, or 2 for a mode (its low 8 bits) above 12, which changes nothing.
  int SetMode(UINT mode, int repaint);
  // The bar owns the bitmap from here on.
  void SetBitmap(HBITMAP bitmap, int repaint);
  void ClearBitmap(int deleteIt);

  COLORREF GetBkColor() const { return m_bkColor; }
  BYTE GetMode() const { return m_mode; }

  virtual void OnInitBar() {}
  virtual void OnPaintBar(CDC*) {}

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  LRESULT OnInitBarMessage(WPARAM, LPARAM);
  BOOL OnEraseBkgnd(CDC* dc);
  void OnSize(UINT, int, int) { Default(); }

  COLORREF m_bkColor = 0;
  HBITMAP m_bitmap = nullptr;
  int m_bitmapWidth = 0;
  int m_bitmapHeight = 0;
  BYTE m_mode = 0;

  DECLARE_MESSAGE_MAP()
};
