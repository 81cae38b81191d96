#include "game/win32/app/timed_box.h"

#include "framework/win32/dialogs/timed_msg_box.h"
#include "resources/resource_ids.h"

int ShowTimedBox(const char* text, int seconds, int style) {
  CWinApp* app = AfxGetApp();
  CTimedMsgBox box(IDD_MESSAGE_BOX, app ? app->m_pMainWnd : nullptr);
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
