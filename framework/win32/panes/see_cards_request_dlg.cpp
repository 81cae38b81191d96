#include "framework/win32/panes/see_cards_request_dlg.h"

#include "framework/win32/app/game_app.h"
#include "framework/win32/util/sound_res.h"
#include "netlib/win32/system/sys_routines_win32.h"
#include "netlib/core/text_log.h"
#include "resources/resource_ids.h"

namespace {
constexpr UINT kAnswerSound = 29010;
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
}  // namespace

BEGIN_MESSAGE_MAP(CSeeCardsRequestDlg, CSlidePopupDlg)
ON_STN_CLICKED(IDC_SEE_CARDS_AGREE, OnAgree)
ON_STN_CLICKED(IDC_SEE_CARDS_REFUSE, OnRefuse)
END_MESSAGE_MAP()

CSeeCardsRequestDlg::CSeeCardsRequestDlg(CWnd* owner) : m_owner(owner ? owner->m_hWnd : nullptr) {
  m_defaultPortrait.Attach(::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_DEFAULT_PORTRAIT), IMAGE_BITMAP,
                                        0, 0, 0));
}

CSeeCardsRequestDlg::~CSeeCardsRequestDlg() = default;

void CSeeCardsRequestDlg::DoDataExchange(CDataExchange* dx) {
  CSlidePopupDlg::DoDataExchange(dx);
  DDX_Control(dx, IDC_SEE_CARDS_NAME, m_name);
  DDX_Control(dx, IDC_SEE_CARDS_REFUSE, m_refuse);
  DDX_Control(dx, IDC_SEE_CARDS_AGREE, m_agree);
}

BOOL CSeeCardsRequestDlg::OnInitDialog() {
  CSlidePopupDlg::OnInitDialog();
  CGameApp* app = GameApp();
  CString name;
  if (app) {
    CString file;
    file.Format("%s%d_0.bmp", static_cast<const char*>(app->GetPortraitDir()), app->GetUserFaceId(m_requester));
    if (PathExists(file, FALSE))
      m_portrait.Attach(::LoadImageA(nullptr, file, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    name = app->GetUserName(m_requester);
  }
  HBITMAP shown = m_portrait.GetSafeHandle() ? static_cast<HBITMAP>(m_portrait.GetSafeHandle())
                                              : static_cast<HBITMAP>(m_defaultPortrait.GetSafeHandle());
  SendDlgItemMessageA(m_hWnd, IDC_SEE_CARDS_PORTRAIT, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(shown));

  m_agree.SetColors(kBlack, kBlack, kWhite);
  m_refuse.SetColors(kBlack, kBlack, kWhite);
  m_name.SetColors(kWhite, kWhite, kWhite);
  m_name.SetLinkCursor(nullptr);
  m_name.SetWindowText(name);
  return TRUE;
}

void CSeeCardsRequestDlg::OnAgree() { Answer(1); }

void CSeeCardsRequestDlg::OnRefuse() { Answer(0); }

void CSeeCardsRequestDlg::Answer(int allow) {
  ::ReleaseCapture();
  if (m_answered) return;  // one answer a request
  m_answered = true;
  PlaySoundRes(kAnswerSound);
  SlideDown();
  if (m_hasTicket && m_ticket.expired()) {
    LogPrintf("see-cards answer for user %d dropped: the table of the request has ended", m_requester);
    return;
  }
  if (!m_owner || !::PostMessageA(m_owner, WM_SEE_CARDS_ANSWER, static_cast<WPARAM>(m_requester), allow))
    LogPrintf("see-cards answer for user %d dropped: its pane is gone", m_requester);
}
