// The exit-request dialog: a player who wants to leave a running round types a reason and asks
// the other players to let him go, at most twice a round. It never lets the frame go itself: it
// always ends as "继续游戏" (forced exit is not offered in this game).
#pragma once

#include "platform/classlib/classlib.h"

// What the dialog needs of the application: the own chair's count of requests (kept in the
// table record), the request itself, and the chat line.
class CExitRequestHost {
 public:
  virtual int ExitRequestsMade() = 0;
  virtual void NoteExitRequestSent() = 0;
  // REQ_AskExit with the reason, not waiting for a reply; FALSE when it could not go out.
  virtual BOOL SendExitRequest(const CString& reason) = 0;
  virtual CString OwnUserName() = 0;
  virtual void AppendRequestLine(const char* line) = 0;

 protected:
  ~CExitRequestHost() = default;
};

class CExitRequestDlg : public CDialog {
 public:
  explicit CExitRequestDlg(CExitRequestHost& host, CWnd* parent = nullptr);

 protected:
  BOOL OnInitDialog() override;
  // Enter belongs to the reason (a new line); OK ("强行退出", hidden) does nothing.
  void OnOK() override {}
  void OnAskButton();
  void OnReasonChanged();
  void KeepReasonAboveButtons();

  CExitRequestHost& m_host;

  DECLARE_MESSAGE_MAP()
};
