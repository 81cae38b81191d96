// The wait dialog of the comm thread: a text and a running wait bar over the skin's background,
// shown and hidden on the comm thread while the UI thread is busy. It is also the window that
// receives the hall's answers to queries (WM_COPYDATA id 14).
#pragma once

#include "platform/classlib/classlib.h"
#include "ui/wait_bar.h"

class CCommThreadHost;

class CCommDlg : public CDialog {
 public:
  static constexpr UINT_PTR kAutoHideTimer = 100;
  static constexpr UINT kWaitBarPeriod = 200;

  explicit CCommDlg(CCommThreadHost* host = nullptr);
  void SetHost(CCommThreadHost* host) { m_host = host; }

  // On the comm thread only. seconds > 0 hides the dialog again after that long.
  void Show(const char* text, int seconds);
  void ReloadSkin();

  const CWaitBar& WaitBar() const { return m_waitBar; }
  HBITMAP Background() const { return m_background; }
  UINT_PTR AutoHideTimer() const { return m_autoHideTimer; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override {}
  void OnCancel() override {}
  LRESULT OnSkinChange(WPARAM wParam, LPARAM lParam);
  LRESULT OnCopyDataMessage(WPARAM wParam, LPARAM lParam);
  void OnTimer(UINT_PTR id);
  void OnShowWindow(BOOL show, UINT status);
  BOOL OnEraseBkgnd(CDC* dc);
  void OnPaint();
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);
  void OnDestroy();

  void DrawBackground(CDC* dc);
  void DeleteBackground();

  UINT_PTR m_autoHideTimer = 0;
  HBITMAP m_background = nullptr;
  CWaitBar m_waitBar;
  CString m_skinPath;
  CCommThreadHost* m_host;

  DECLARE_MESSAGE_MAP()
};
