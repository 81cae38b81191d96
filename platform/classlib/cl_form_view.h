// Form views: views made from a dialog template of the resource module, as a child window of
// the pane they fill. The controls of the template are there from creation; the derived view
// attaches its control objects in DoDataExchange, which runs at the initial update. A form view
// scrolls when its pane is smaller than the template (the scroll sizes say how far), unless it
// sets its scroll sizes to nothing.
#pragma once

#include <windows.h>

#include "platform/classlib/cl_frame.h"

class CFormView : public CView {
  DECLARE_DYNAMIC(CFormView)

 public:
  // From the template's own style: WS_BORDER of the style asked for becomes a sunken client
  // edge; the window takes the rectangle and id asked for, and shows with WS_VISIBLE.
  BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
              UINT id) override;
  // UpdateData(FALSE): the derived view's DoDataExchange.
  void OnInitialUpdate() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // How far the pane scrolls (MM_TEXT only: pixels). At creation: the template's size. A size
  // of nothing (0 x 0) shows no scroll bars.
  void SetScrollSizes(int mapMode, SIZE total);
  CSize GetTotalSize() const { return m_totalSize; }
  CPoint GetScrollPosition() const { return m_scrollPos; }
  UINT GetTemplateId() const { return m_nIDTemplate; }

 protected:
  explicit CFormView(UINT templateId) : m_nIDTemplate(templateId) {}

  // The scroll bars after a change of size or scroll sizes; scrolls back what no longer fits.
  void UpdateBars();
  void ScrollTo(CPoint position);
  void OnSize(UINT type, int cx, int cy);
  LRESULT OnHScroll(WPARAM wParam, LPARAM lParam);
  LRESULT OnVScroll(WPARAM wParam, LPARAM lParam);

  UINT m_nIDTemplate;
  CSize m_totalSize;
  CPoint m_scrollPos;

  DECLARE_MESSAGE_MAP()

 private:
  int ScrollTarget(int bar, UINT code) const;
  static INT_PTR CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM);
  bool m_updatingBars = false;
};
