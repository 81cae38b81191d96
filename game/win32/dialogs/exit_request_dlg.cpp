#include "game/win32/dialogs/exit_request_dlg.h"

#include "framework/win32/util/dpi_scaling.h"
#include "framework/records/gbk_text.h"
#include "framework/win32/util/sound_res.h"
#include "game/panes/exit_rules.h"
#include "game/panes/game_chat_lines.h"
#include "resources/resource_ids.h"
#include "ui/live_control.h"

#include <string>

namespace {
constexpr UINT kAskSound = 29013;
}  // namespace

BEGIN_MESSAGE_MAP(CExitRequestDlg, CDialog)
ON_BN_CLICKED(IDC_EXIT_ASK, OnAskButton)
ON_CONTROL(EN_CHANGE, IDC_EXIT_REASON, OnReasonChanged)
END_MESSAGE_MAP()

CExitRequestDlg::CExitRequestDlg(CExitRequestHost& host, CWnd* parent)
    : CDialog(IDD_EXIT_REQUEST, parent), m_host(host) {}

BOOL CExitRequestDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const ExitRequestButton button = ExitRequestButtonState(m_host.ExitRequestsMade());
  CWnd* ask = GetDlgItem(IDC_EXIT_ASK);
  CWnd* cancel = GetDlgItem(IDCANCEL);
  if (ask) {
    ask->SetWindowText(button.text.c_str());
    ask->EnableWindow(button.enabled ? TRUE : FALSE);
    MoveWindowScaled(ask, 62, 115, 82, 25, TRUE);
  }
  if (cancel) MoveWindowScaled(cancel, 187, 115, 80, 25, TRUE);
  if (CWnd* ok = GetDlgItem(IDOK)) ok->ShowWindow(SW_HIDE);
  KeepReasonAboveButtons();
  // The reason is typed in Chinese: its box takes typed characters whole.
  if (CWnd* edit = GetDlgItem(IDC_EXIT_REASON)) UseWideCharacterInput(edit->m_hWnd);
  SendDlgItemMessageA(m_hWnd, IDC_EXIT_REASON, EM_LIMITTEXT, kExitReasonMaxBytes, 0);
  return TRUE;
}

// The buttons take their places in pixels, the reason box its place in dialog units: with a
// font taller than the template's the box would reach under the buttons, so it ends above them.
void CExitRequestDlg::KeepReasonAboveButtons() {
  CWnd* edit = GetDlgItem(IDC_EXIT_REASON);
  CWnd* cancel = GetDlgItem(IDCANCEL);
  if (!edit || !cancel) return;
  CRect box, button;
  edit->GetWindowRect(&box);
  cancel->GetWindowRect(&button);
  ScreenToClient(&box);
  ScreenToClient(&button);
  constexpr int kGap = 4;
  if (box.bottom + kGap <= button.top || button.top - kGap <= box.top) return;
  edit->MoveWindow(box.left, box.top, box.Width(), button.top - kGap - box.top, TRUE);
}

void CExitRequestDlg::OnReasonChanged() {
  // The edit's own limit counts characters where the system keeps them as wide characters;
  // the reason is measured in bytes, so a longer text is cut back at a character boundary.
  CWnd* edit = GetDlgItem(IDC_EXIT_REASON);
  if (!edit) return;
  CString text;
  edit->GetWindowText(text);
  const size_t fit = GbkFitLength(text, static_cast<size_t>(text.GetLength()), kExitReasonMaxBytes);
  if (fit >= static_cast<size_t>(text.GetLength())) return;
  const std::string cut(static_cast<const char*>(text), fit);
  edit->SetWindowText(cut.c_str());
  edit->SendMessage(EM_SETSEL, cut.size(), cut.size());
}

void CExitRequestDlg::OnAskButton() {
  // Disabled once both requests are made: its command then asks nothing.
  if (!IsControlCommandLive(this, IDC_EXIT_ASK, "exit request")) return;
  CString reason;
  if (CWnd* edit = GetDlgItem(IDC_EXIT_REASON)) edit->GetWindowText(reason);
  if (m_host.SendExitRequest(reason)) {
    PlaySoundRes(kAskSound);
    m_host.NoteExitRequestSent();
    m_host.AppendRequestLine(AskExitLine(static_cast<const char*>(m_host.OwnUserName())).c_str());
  }
  // The player stays at the table and waits for the answers.
  EndDialog(IDCANCEL);
}
