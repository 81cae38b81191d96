// The command pane at the top of the right-hand column: four buttons in one row on the skin's
// "OperateBK" background with the "CornerRightTop" corner. They open the rules page and the
// settings, and close the program; the third has no function.
#pragma once

#include "framework/win32/views/game_form_view.h"
#include "game/panes/frame_layout.h"
#include "framework/win32/views/pane_messages.h"

class COperateView : public CGameFormView {
  DECLARE_DYNCREATE(COperateView)

 public:
  COperateView();
  ~COperateView() override;

  // The two pictures and the button size of the current skin; again after a skin change.
  void LoadSkin();
  void LayoutButtons(int cx, int cy);
  void DrawCorner(CDC* dc);
  void OnInitialUpdate() override;

  int GetButtonWidth() const { return m_nButtonWidth; }
  int GetButtonHeight() const { return m_nButtonHeight; }
  CButton& Button(int i) { return m_buttons[i & 3]; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnSize(UINT type, int cx, int cy);
  BOOL OnEraseBkgnd(CDC* dc);
  LRESULT OnGameEntered(WPARAM, LPARAM) { return 0; }
  void OnRulesButton();
  void OnSettingsButton();
  void OnExitButton();

  HBITMAP m_hBackground = nullptr;  // the skin library's
  HBITMAP m_hCorner = nullptr;      // the skin library's
  int m_nButtonWidth = 0;
  int m_nButtonHeight = 0;
  CButton m_buttons[4];

  DECLARE_MESSAGE_MAP()
};
