// A modeless notice that rises out of the bottom of the work area near its right edge, stays
// for a while, sinks back and deletes itself. Owners create it with new and never delete it.
#pragma once

#include "platform/classlib/classlib.h"
#include "ui/gradient_fill.h"

class CSlidePopupDlg : public CDialog {
 public:
  CSlidePopupDlg();
  ~CSlidePopupDlg() override;

  void SetSize(int width, int height) { m_width = width; m_height = height; }
  void SetShowTime(int seconds) { m_showTime = seconds * 1000; }
  void SetLeft(int x) { m_left = x; }
  void RaiseBaseline(int pixels) { m_workArea.bottom -= pixels; }
  void SetTopColor(COLORREF colour) { m_topColor = colour; }
  void SetBottomColor(COLORREF colour) { m_bottomColor = colour; }

  // Creates the dialog and starts rising. When creation fails the object is deleted and the
  // result is FALSE: the caller must not use it again.
  BOOL Show(UINT templateId, CWnd* windowToActivate, CWnd* owner);
  // Stops the show time and starts sinking now.
  void SlideDown();

  // Popups created and not yet destroyed.
  static int OpenCount() { return s_openCount; }

 protected:
  virtual void OnFallTwoThirds() {}
  virtual void OnRiseHalf() {}
  virtual void OnRiseComplete() {}
  virtual void OnFallHalf() {}
  BOOL OnInitDialog() override;
  void PostNcDestroy() override;

  void OnTimer(UINT_PTR id);
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  void PaintGradient(CDC* dc);

  COLORREF m_bottomColor = RGB(255, 255, 255);
  COLORREF m_topColor = RGB(255, 255, 255);
  CRect m_rect;
  RECT m_workArea{};
  int m_left;
  int m_width = 240;
  int m_height = 120;
  int m_showTime = 3000;
  BOOL m_rising = TRUE;
  CGradientFill m_gradient;

  DECLARE_MESSAGE_MAP()

 private:
  bool m_counted = false;   // the open count includes this popup
  bool m_creating = false;  // Show owns the object until creation is over

  static int s_openCount;
  static BOOL s_hookFallTwoThirds;
  static BOOL s_hookRiseHalf;
  static BOOL s_hookFallHalf;
};
