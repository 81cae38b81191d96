// The popup in which a player sees another player's request to leave the running round: it
// slides up with the requester's portrait, name and reason and the words "同意" and "拒绝",
// and posts the answer to the player pane. Unanswered, it sinks after its time and posts
// nothing; it deletes itself once it has slid away.
#pragma once

#include "framework/win32/answer_popup/answer_popup_dlg.h"
#include "game/model/game_notices.h"

// To the answer window: wParam the requester's user id, lParam 1 agree, 0 refuse.
constexpr UINT WM_EXIT_ANSWER = 0x7E8;

class CExitReplyDlg : public CAnswerPopupDlg {
 public:
  // The answer window receives the answer (kept by its handle: a window that is gone receives
  // nothing).
  explicit CExitReplyDlg(CWnd* answerWindow);
  ~CExitReplyDlg() override;

  // The reason as received (64 bytes), kept as a NUL-terminated text cut at a character boundary.
  void SetReason(const char* reason, size_t bytes);
  const char* GetReason() const { return m_reason; }

 protected:
  // The common set-up, then the reason, shown in a disabled edit.
  BOOL OnInitDialog() override;
  void PostAnswer(int agree) override;
  // The reason box narrowed to end inside the popup's width.
  void FitReasonBox(CWnd& reason);

  char m_reason[kExitReasonBytes + 1] = {};  // a reason that fills its field keeps every byte

  DECLARE_MESSAGE_MAP()
};
