/*
 * Hands the watcher's answer on as WM_SEE_CARDS_ANSWER while the request still counts; an answer
 * that cannot be delivered is logged and dropped.
 */
#include "framework/win32/panes/see_cards_request_dlg.h"

#include "netlib/core/text_log.h"
#include "resources/resource_ids.h"

BEGIN_MESSAGE_MAP(CSeeCardsRequestDlg, CAnswerPopupDlg)
ON_STN_CLICKED(IDC_SEE_CARDS_AGREE, OnAgree)
ON_STN_CLICKED(IDC_SEE_CARDS_REFUSE, OnRefuse)
END_MESSAGE_MAP()

CSeeCardsRequestDlg::CSeeCardsRequestDlg(CWnd* owner)
    : CAnswerPopupDlg(owner, Controls{IDC_SEE_CARDS_NAME, IDC_SEE_CARDS_REFUSE, IDC_SEE_CARDS_AGREE,
                                      IDC_SEE_CARDS_PORTRAIT}) {}

CSeeCardsRequestDlg::~CSeeCardsRequestDlg() = default;

void CSeeCardsRequestDlg::PostAnswer(int allow) {
  // The flag is needed because a weak_ptr that was never set also reports expired; without a
  // ticket the answer goes out.
  if (m_hasTicket && m_ticket.expired()) {
    LogPrintf("see-cards answer for user %d dropped: the table of the request has ended", m_requester);
    return;
  }
  if (!PostToAnswerWindow(WM_SEE_CARDS_ANSWER, allow))
    LogPrintf("see-cards answer for user %d dropped: its pane is gone", m_requester);
}
