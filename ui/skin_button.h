// The owner-drawn push button of the panes and dialogs: six state colours, flat (highlight on
// hover) or three-dimensional, an icon with a hover copy or a grey copy, a caption, a tooltip,
// and a check-box mode. Attached to a dialog control by subclassing.
#pragma once

#include "platform/classlib/classlib.h"

class CSkinButton : public CButton {
 public:
  enum ColorIndex { kBackHover = 0, kTextHover, kBackNormal, kTextNormal, kBackFocus, kTextFocus, kColorCount };
  static inline const HICON kGrayIcon = reinterpret_cast<HICON>(static_cast<INT_PTR>(-2));

  CSkinButton();
  ~CSkinButton() override;

  // Results: 0 done, 1 icon unreadable, 3 colour index above 5, 5 shade out of range, 6 style unknown.
  DWORD SetIcon(HICON inIcon, HICON outIcon);
  DWORD SetIconResource(int inId, int outId);
  HICON GetIcon() const { return m_iconIn.handle; }
  DWORD SetFlat(BOOL flat, BOOL repaint = TRUE);
  DWORD SetPressedStyle(int style, BOOL repaint = TRUE);
  DWORD SetCheck(BOOL checked, BOOL repaint = TRUE);
  DWORD SetDefaultColors(BOOL repaint = TRUE);
  DWORD SetColor(int index, COLORREF colour, BOOL repaint = TRUE);
  DWORD ShadeColor(int index, int shade, BOOL repaint = TRUE);
  void SetTooltipText(const char* text, BOOL activate = TRUE);
  // A grey copy of the icon (same mask and hot spot), or none.
  static HICON CreateGrayIcon(HICON icon);
  // The colour with shade added to all three channels, limited so that none leaves 0..255.
  static COLORREF ShadeRgb(COLORREF colour, int shade);

  BOOL PreTranslateMessage(MSG* msg) override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;

 protected:
  virtual void DrawButtonBackground(CDC* dc, CRect* rect);
  virtual DWORD DrawButtonBorder(CDC* dc, CRect* rect);
  virtual void DrawButtonIcon(CDC* dc, BOOL hasCaption, RECT* itemRect, CRect* captionRect, BOOL pressed, BOOL disabled);
  virtual void DrawButtonText(CDC* dc, const char* caption, RECT* itemRect, CRect* captionRect, BOOL pressed,
                              BOOL disabled);
  void PreSubclassWindow() override;

  BOOL OnClicked();
  void OnMouseMove(UINT flags, CPoint point);
  LRESULT OnMouseLeave(WPARAM, LPARAM);
  void OnKillFocus(CWnd* newWnd);
  void OnCancelMode();
  void OnActivate(UINT state, CWnd* other, BOOL minimized);
  void OnEnable(BOOL enable);
  UINT OnGetDlgCode();
  HBRUSH CtlColor(CDC* dc, UINT ctlColor);
  void OnSysColorChange();
  LRESULT OnSetStyle(WPARAM style, LPARAM redraw);
  LRESULT OnSetCheck(WPARAM check, LPARAM);
  LRESULT OnGetCheck(WPARAM, LPARAM);

  void EndHover();
  void InitToolTip();
  void FreeIcons();
  // Where the icon goes (alignment 0), moving the caption rectangle's left edge past it.
  CPoint PlaceIcon(BOOL hasCaption, const RECT* itemRect, CRect* captionRect, BOOL pressed, SIZE iconSize) const;

  struct Icon {
    HICON handle = nullptr;
    DWORD width = 0;
    DWORD height = 0;
  };

  BOOL m_grayWhenDisabled = TRUE;
  int m_iconMarginX = 3;
  int m_iconMarginY = 3;
  int m_pressedOffsetX = 1;
  int m_pressedOffsetY = 1;
  BOOL m_flat = TRUE;
  BOOL m_hovering = FALSE;
  BOOL m_pressed = FALSE;
  BOOL m_focused = FALSE;
  BOOL m_disabled = FALSE;
  BOOL m_defaultButton = FALSE;
  BOOL m_checkBoxMode = FALSE;
  BYTE m_iconAlign = 0;
  BOOL m_drawFlatBorder = TRUE;
  BOOL m_flatFocusRect = FALSE;
  COLORREF m_colors[kColorCount] = {};
  CToolTipCtrl m_toolTip;
  BOOL m_trackWhileInactive = TRUE;
  BOOL m_checked = FALSE;
  UINT m_buttonType = 0x1F;
  Icon m_iconIn;
  Icon m_iconOut;
  BOOL m_focusTakenByDisable = FALSE;

  DECLARE_MESSAGE_MAP()
};
