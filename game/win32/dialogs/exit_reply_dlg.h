// The popup in which a player sees another player's request to leave the running round: it
// slides up with the requester's portrait, name and reason and the words "同意" and "拒绝",
// and posts the answer to the player pane. Unanswered, it sinks after its time and posts
// nothing; it deletes itself once it has slid away.
#pragma once

#include "game/model/game_notices.h"
#include "ui/link_static.h"
#include "ui/slide_popup_dlg.h"

// To the answer window: wParam the requester's user id, lParam 1 agree, 0 refuse.
constexpr UINT WM_EXIT_ANSWER = 0x7E8;

class CExitReplyDlg : public CSlidePopupDlg {
 public:
  // The answer window receives the answer (kept by its handle: a window that is gone receives
  // nothing).
  explicit CExitReplyDlg(CWnd* answerWindow);
  ~CExitReplyDlg() override;

  void SetRequester(int userId) { m_requester = userId; }
  int GetRequester() const { return m_requester; }
  // The reason as received (64 bytes), kept as a NUL-terminated text cut at a character boundary.
  void SetReason(const char* reason, size_t bytes);
  const char* GetReason() const { return m_reason; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnAgree() { Answer(1); }
  void OnRefuse() { Answer(0); }
  void Answer(int agree);

  HWND m_answerWindow;
  CBitmap m_defaultPortrait;
  int m_requester = 0;
  char m_reason[kExitReasonBytes] = {};
  CLinkStatic m_name;
  CLinkStatic m_refuse;
  CLinkStatic m_agree;
  CBitmap m_portrait;  // the requester's own, when his file loads

  DECLARE_MESSAGE_MAP()

 private:
  bool m_answered = false;
};
