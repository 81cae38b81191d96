#include "game/win32/dialogs/exit_reply_dlg.h"

#include "framework/win32/app/game_app.h"
#include "framework/records/gbk_text.h"
#include "framework/win32/util/sound_res.h"
#include "netlib/win32/system/sys_routines_win32.h"
#include "netlib/core/text_log.h"
#include "resources/resource_ids.h"

namespace {
constexpr UINT kAnswerSound = 29010;
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
}  // namespace

BEGIN_MESSAGE_MAP(CExitReplyDlg, CSlidePopupDlg)
ON_STN_CLICKED(IDC_EXIT_REPLY_AGREE, OnAgree)
ON_STN_CLICKED(IDC_EXIT_REPLY_REFUSE, OnRefuse)
END_MESSAGE_MAP()

CExitReplyDlg::CExitReplyDlg(CWnd* answerWindow) : m_answerWindow(answerWindow ? answerWindow->m_hWnd : nullptr) {
  m_defaultPortrait.Attach(::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_DEFAULT_PORTRAIT), IMAGE_BITMAP,
                                        0, 0, 0));
}

CExitReplyDlg::~CExitReplyDlg() = default;

void CExitReplyDlg::SetReason(const char* reason, size_t bytes) {
  CopyGbkText(m_reason, sizeof m_reason, reason ? reason : "", reason ? bytes : 1);
}

void CExitReplyDlg::DoDataExchange(CDataExchange* dx) {
  CSlidePopupDlg::DoDataExchange(dx);
  DDX_Control(dx, IDC_EXIT_REPLY_NAME, m_name);
  DDX_Control(dx, IDC_EXIT_REPLY_REFUSE, m_refuse);
  DDX_Control(dx, IDC_EXIT_REPLY_AGREE, m_agree);
}

BOOL CExitReplyDlg::OnInitDialog() {
  CSlidePopupDlg::OnInitDialog();
  CGameApp* app = GameApp();
  CString name;
  if (app) {
    CString file;
    file.Format("%s%d_0.bmp", static_cast<const char*>(app->GetPortraitDir()), app->GetUserFaceId(m_requester));
    if (PathExists(file, FALSE)) m_portrait.Attach(::LoadImageA(nullptr, file, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    name = app->GetUserName(m_requester);
  }
  HBITMAP shown = m_portrait.GetSafeHandle() ? static_cast<HBITMAP>(m_portrait.GetSafeHandle())
                                              : static_cast<HBITMAP>(m_defaultPortrait.GetSafeHandle());
  SendDlgItemMessageA(m_hWnd, IDC_EXIT_REPLY_PORTRAIT, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(shown));

  m_agree.SetColors(kBlack, kBlack, kWhite);
  m_refuse.SetColors(kBlack, kBlack, kWhite);
  m_name.SetColors(kWhite, kWhite, kWhite);
  m_name.SetLinkCursor(nullptr);
  m_name.SetWindowText(name);
  if (CWnd* reason = GetDlgItem(IDC_EXIT_REPLY_REASON)) {
    reason->EnableWindow(FALSE);
    reason->SetWindowText(m_reason);
  }
  return TRUE;
}

void CExitReplyDlg::Answer(int agree) {
  ::ReleaseCapture();
  if (m_answered) return;  // one answer a request
  m_answered = true;
  PlaySoundRes(kAnswerSound);
  SlideDown();
  if (!m_answerWindow || !::PostMessageA(m_answerWindow, WM_EXIT_ANSWER, static_cast<WPARAM>(m_requester), agree))
    LogPrintf("exit answer for user %d dropped: its pane is gone", m_requester);
}
