// A modeless dialog holding one of each skinned control, for the window tests.
#pragma once

#include "platform/classlib/classlib.h"
#include "ui/link_static.h"
#include "ui/skin_button.h"
#include "ui/skin_list_ctrl.h"
#include "tests/ui/ui_controls_ids.h"
#include "ui/wait_bar.h"

// Exposes the button's state for checking.
class ProbeSkinButton : public CSkinButton {
 public:
  BOOL Hovering() const { return m_hovering; }
  BOOL CheckBoxMode() const { return m_checkBoxMode; }
  BOOL DefaultButton() const { return m_defaultButton; }
  COLORREF Color(int index) const { return m_colors[index]; }
  int clicks = 0;

 protected:
  BOOL OnCountedClick() {
    ++clicks;
    return OnClicked();
  }
  DECLARE_MESSAGE_MAP()
};

class ProbeLinkStatic : public CLinkStatic {
 public:
  BOOL Hovering() const { return m_hovering; }
  HCURSOR Cursor() const { return m_cursor; }
  CToolTipCtrl& ToolTip() { return m_toolTip; }
  CFont& LinkFont() { return m_font; }
};

class CControlsDialog : public CDialog {
 public:
  CControlsDialog() : CDialog(IDD_CONTROLS) {}
  // Shown at (x, y). Parallel test programs share one window manager: tests that point at
  // the screen put their dialog in a place of their own, above the others.
  BOOL Open(int x = 30, int y = 30, bool topmost = false);

  ProbeSkinButton flat, solid, defaultButton, check, group;
  ProbeLinkStatic link;
  CSkinListCtrl list;
  CWaitBar waitBar;
  int parentClicks[8] = {};
  int linkClicks = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override {}
};
