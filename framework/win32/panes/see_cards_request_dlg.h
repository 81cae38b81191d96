// The popup in which a player answers a watcher who asks to see his cards: it slides up at the
// bottom right of the main window with the watcher's portrait and name and the words "同意" and
// "拒绝", and posts the answer to the pane that opened it. It deletes itself once it has slid
// down; unanswered, it posts nothing.
#pragma once

#include "ui/link_static.h"
#include "ui/slide_popup_dlg.h"

#include <memory>

// To the owner, from the popup: wParam the watcher's user id, lParam 1 agree, 0 refuse.
constexpr UINT WM_SEE_CARDS_ANSWER = 0x867A;

class CSeeCardsRequestDlg : public CSlidePopupDlg {
 public:
  // The owner's window receives the answer (kept by its handle, so that an owner that is gone
  // receives nothing).
  explicit CSeeCardsRequestDlg(CWnd* owner);
  ~CSeeCardsRequestDlg() override;

  void SetRequester(int userId) { m_requester = userId; }
  int GetRequester() const { return m_requester; }
  // The request is answered only while the ticket lives: the owner lets it go when the table
  // of the request ends, and a click after that posts nothing.
  void SetTicket(std::weak_ptr<void> ticket) {
    m_ticket = std::move(ticket);
    m_hasTicket = true;
  }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnAgree();
  void OnRefuse();
  void Answer(int allow);

  HWND m_owner;
  CBitmap m_defaultPortrait;
  int m_requester = 0;
  CLinkStatic m_name;
  CLinkStatic m_refuse;
  CLinkStatic m_agree;
  CBitmap m_portrait;  // the watcher's own, when his file loads

  DECLARE_MESSAGE_MAP()

 private:
  std::weak_ptr<void> m_ticket;
  bool m_hasTicket = false;
  bool m_answered = false;
};
