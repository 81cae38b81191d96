// The popup in which a player answers a watcher who asks to see his cards: it slides up at the
// bottom right of the main window with the watcher's portrait and name and the words "同意" and
// "拒绝", and posts the answer to the pane that opened it. It deletes itself once it has slid
// down; unanswered, it posts nothing.
#pragma once

#include "framework/win32/answer_popup/answer_popup_dlg.h"

#include <memory>

// To the owner, from the popup: wParam the watcher's user id, lParam 1 agree, 0 refuse.
constexpr UINT WM_SEE_CARDS_ANSWER = 0x867A;

class CSeeCardsRequestDlg : public CAnswerPopupDlg {
 public:
  // The owner's window receives the answer (kept by its handle, so that an owner that is gone
  // receives nothing).
  explicit CSeeCardsRequestDlg(CWnd* owner);
  ~CSeeCardsRequestDlg() override;

  // The request is answered only while the ticket lives: the owner lets it go when the table
  // of the request ends, and a click after that posts nothing.
  void SetTicket(std::weak_ptr<void> ticket) {
    m_ticket = std::move(ticket);
    m_hasTicket = true;
  }

 protected:
  void PostAnswer(int allow) override;

  DECLARE_MESSAGE_MAP()

 private:
  std::weak_ptr<void> m_ticket;
  bool m_hasTicket = false;
};
