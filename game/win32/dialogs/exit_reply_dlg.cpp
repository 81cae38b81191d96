#include "game/win32/dialogs/exit_reply_dlg.h"

#include <algorithm>

#include "framework/records/gbk_text.h"
#include "netlib/core/text_log.h"
#include "resources/resource_ids.h"

BEGIN_MESSAGE_MAP(CExitReplyDlg, CAnswerPopupDlg)
ON_STN_CLICKED(IDC_EXIT_REPLY_AGREE, OnAgree)
ON_STN_CLICKED(IDC_EXIT_REPLY_REFUSE, OnRefuse)
END_MESSAGE_MAP()

CExitReplyDlg::CExitReplyDlg(CWnd* answerWindow)
    : CAnswerPopupDlg(answerWindow, Controls{IDC_EXIT_REPLY_NAME, IDC_EXIT_REPLY_REFUSE, IDC_EXIT_REPLY_AGREE,
                                             IDC_EXIT_REPLY_PORTRAIT}) {}

CExitReplyDlg::~CExitReplyDlg() = default;

void CExitReplyDlg::SetReason(const char* reason, size_t bytes) {
  CopyGbkText(m_reason, sizeof m_reason, reason ? reason : "", reason ? bytes : 1);
}

BOOL CExitReplyDlg::OnInitDialog() {
  CAnswerPopupDlg::OnInitDialog();
  if (CWnd* reason = GetDlgItem(IDC_EXIT_REPLY_REASON)) {
    FitReasonBox(*reason);
    reason->EnableWindow(FALSE);
    reason->SetWindowText(m_reason);
  }
  return TRUE;
}

void CExitReplyDlg::FitReasonBox(CWnd& reason) {
  // The popup is sized in pixels and its template in dialog units: with a dialog font wider
  // than the one the layout was made for, the box would reach past the popup's right edge.
  // It keeps the template's margin to the edge, taken now while the window has the
  // template's size.
  CRect client, box;
  GetClientRect(&client);
  reason.GetWindowRect(&box);
  ScreenToClient(&box);
  CRect frame(0, 0, 0, 0);
  ::AdjustWindowRectEx(&frame, GetStyle(), FALSE, GetExStyle());
  const int popupClientWidth = m_width - frame.Width();
  const int right = popupClientWidth - std::max<int>(0, client.right - box.right);
  if (box.right > right && right > box.left) reason.MoveWindow(box.left, box.top, right - box.left, box.Height(), FALSE);
}

void CExitReplyDlg::PostAnswer(int agree) {
  if (!PostToAnswerWindow(WM_EXIT_ANSWER, agree))
    LogPrintf("exit answer for user %d dropped: its pane is gone", m_requester);
}
