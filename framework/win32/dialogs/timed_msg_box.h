// The client's message box with a countdown: an icon chosen by the style, the message, OK and
// Cancel and the seconds left. When the count runs out the box answers by itself: Cancel when
// the Cancel button is enabled, OK otherwise. Shown modally; the caller reads the answer (IDOK
// or IDCANCEL) and, with GetSeconds, how many seconds were left.
#pragma once

#include "platform/classlib/classlib.h"

class CTimedMsgBox : public CDialog {
 public:
  CTimedMsgBox(UINT templateId, CWnd* parent);

  void SetOkCaption(const char* caption) { m_strOkCaption = caption ? caption : ""; }
  void SetCancelCaption(const char* caption) { m_strCancelCaption = caption ? caption : ""; }
  void SetMessage(const char* message) { m_strMessage = message ? message : ""; }
  void SetFocusOk(int focusOk) { m_nFocusOk = focusOk; }
  void SetHideCancel(int hideCancel) { m_nHideCancel = hideCancel; }
  void SetExtraHeight(int pixels) { m_nExtraHeight = pixels; }
  void SetExtraWidth(int pixels) { m_nExtraWidth = pixels; }
  // At least 1.
  virtual void SetSeconds(int seconds) { m_nSeconds = seconds; }
  void SetTextColor(COLORREF colour) { m_crText = colour; }
  void SetStyle(int style) { m_nStyle = style; }

  int GetSeconds() const { return m_nSeconds; }
  UINT_PTR GetTimerId() const { return m_nTimerId; }

  virtual void DisableCancel();
  virtual void MeasureText();
  virtual void ApplyExtraHeight();
  virtual void ApplyExtraWidth();
  virtual void HideCancel();

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnTimer(UINT_PTR id);
  void OnDestroy();
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);

  // The window whose title the box takes and over which it opens: the thread's main window,
  // else the parent.
  CWnd* MainWindow() const;
  void CenterOnMainWindow();
  void StopTimer();

  DECLARE_MESSAGE_MAP()

  CString m_strOkCaption;
  CString m_strCancelCaption;
  CString m_strMessage;
  int m_nFocusOk = 0;
  int m_nHideCancel = 0;
  int m_nExtraHeight = 0;
  int m_nExtraWidth = 0;
  int m_nSeconds = 10;
  COLORREF m_crText = RGB(0, 0, 0);
  UINT_PTR m_nTimerId = 0;  // 0 while none runs
  int m_nStyle = 0;

 private:
  void ShowSeconds();
  void ApplyStyle();
  void MoveItemBy(int id, int dx, int dy, int grow_width, int grow_height);
};
