/*
 * Changes a control's visibility and enabled state together, and ignores a null control or one
 * without a window.
 */
#include "game/win32/app/player_control.h"

#include "platform/closed_api/skinlib_api.h"

void ShowPlayerControl(CWnd* control, BOOL show, BOOL watching) {
  if (!control || !control->m_hWnd) return;
  if (watching) show = FALSE;
  if (!show) SkinLibWindowHiding(control->m_hWnd);
  control->ShowWindow(show ? SW_SHOW : SW_HIDE);
  control->EnableWindow(show);
}
