/*
 * Sets up a timed box on the stack and blocks in DoModal until it closes, so the texts, seconds
 * and style must be set before that call.
 */
#include "game/win32/app/timed_box.h"

#include "framework/win32/dialogs/timed_msg_box.h"
#include "framework/win32/util/app_main_window.h"
#include "resources/resource_ids.h"

int ShowTimedBox(const char* text, int seconds, int style) {
  CTimedMsgBox box(IDD_MESSAGE_BOX, AppMainWindow());
  box.SetMessage(text);
  box.SetOkCaption("确定");
  box.SetCancelCaption("取消");
  box.SetSeconds(seconds);
  box.SetStyle(style);
  box.SetExtraHeight(0);
  box.SetExtraWidth(0);
  box.SetHideCancel(0);
  box.SetFocusOk(0);
  return static_cast<int>(box.DoModal());
}
