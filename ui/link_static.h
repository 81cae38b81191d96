// A dialog's static text that looks like a link: link, visited and hover colours, the hand
// cursor, an optional underline and a tooltip with its text. The dialog handles the click
// (STN_CLICKED; the control turns on SS_NOTIFY).
#pragma once

#include "platform/classlib/classlib.h"

class CLinkStatic : public CStatic {
 public:
  static constexpr COLORREF kSystemHighlight = static_cast<COLORREF>(-1);

  CLinkStatic();
  ~CLinkStatic() override;

  void SetColors(COLORREF link, COLORREF visited, COLORREF hover = kSystemHighlight);
  void SetLinkCursor(HCURSOR cursor) { m_cursor = cursor; }

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  void PreSubclassWindow() override;
  void AutoSize();
  void LoadDefaultCursor();
  HBRUSH CtlColor(CDC* dc, UINT ctlColor);
  void OnMouseMove(UINT flags, CPoint point);
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);

  COLORREF m_linkColor = RGB(0, 0, 0xEE);
  COLORREF m_visitedColor = RGB(0x55, 0x1A, 0x8B);
  COLORREF m_hoverColor;
  BOOL m_hovering = FALSE;
  BOOL m_visited = FALSE;
  BOOL m_underline = FALSE;
  BOOL m_autoSize = FALSE;
  CString m_text;
  CFont m_font;
  HCURSOR m_cursor = nullptr;
  CToolTipCtrl m_toolTip;

  DECLARE_MESSAGE_MAP()
};
