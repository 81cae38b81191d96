// The modeless box in which the table shows a round's result: a text, an icon, OK and a
// countdown. It closes itself when the count runs out; closing through OK (or the count) posts
// WM_RESULT_CLOSED to the window to notify, closing through Esc or the close box does not.
// The object lives on the heap and deletes itself when its window goes.
#pragma once

#include "platform/classlib/classlib.h"

// Posted by the notice to the window it notifies when it closes through OK; 0 / 0.
constexpr UINT WM_RESULT_CLOSED = 0x8CBA;

class CTimedNoticeDialog : public CDialog {
 public:
  CTimedNoticeDialog();

  // Creates the box over rect (screen coordinates) with the main window as parent and starts
  // the countdown from seconds. Returns the window, or 0 when it can't be made: the object is
  // gone then too.
  HWND Create(const char* text, int seconds, const RECT& rect, HWND notify);

  int GetSecondsLeft() const { return m_nSecondsLeft; }
  UINT_PTR GetTimerId() const { return m_nTimerId; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;
  void OnTimer(UINT_PTR id);

  DECLARE_MESSAGE_MAP()

 private:
  void Close(int result);
  void ShowSecondsLeft();

  UINT_PTR m_nTimerId = 0;  // 0 while none runs
  int m_nSecondsLeft = 0;
  HWND m_hNotifyWnd = nullptr;
  CFont m_TextFont;
  CRect m_rcWindow;  // screen coordinates
  bool m_bCreating = false;
};
