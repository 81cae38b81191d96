// CGameFormView: the base of every pane of the main frame. A form view that never scrolls,
// never erases its background (a pane that draws itself paints every pixel from its back
// buffer), and takes one pixel more on every side than it is given, so that the splitter's
// borders around it are covered.
#pragma once

#include "platform/classlib/classlib.h"

class CGameApp;

class CGameFormView : public CFormView {
  DECLARE_DYNAMIC(CGameFormView)

 public:
  ~CGameFormView() override;

  // Hides a control (the skin library is told first) or shows it; ShowWindow's result.
  virtual BOOL ShowControl(CWnd* control, BOOL show);
  // Invalidates the whole pane with erase and paints it now.
  virtual void Redraw();
  // The application object, null when it is not the framework's.
  virtual CGameApp* GetApp();

 protected:
  explicit CGameFormView(UINT templateId) : CFormView(templateId) {}

  void DoDataExchange(CDataExchange*) override {}

  // The pane's painting: the back buffer made anew for this paint, of the pane's client size,
  // compatible with the paint DC; everything is drawn into it, then PresentBackBuffer copies
  // the client rectangle to the paint DC in one BitBlt. Null when no buffer could be made.
  CDC* PrepareBackBuffer(CDC* paintDC);
  void PresentBackBuffer(CDC* paintDC);

  void OnWindowPosChanging(WINDOWPOS* position);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  // TRUE when the size changed: both sides non-zero and one of them new (then recorded). The
  // form view's own size handling does not run: the pane never scrolls.
  BOOL OnSize(UINT type, int cx, int cy);

  int m_lastWidth = 0;
  int m_lastHeight = 0;
  CDC m_backDC;
  CBitmap m_backBitmap;

  DECLARE_MESSAGE_MAP()
};
