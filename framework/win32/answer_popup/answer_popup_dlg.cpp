/*
 * Shows who is asking, lets the player agree or refuse, and passes a single answer on through the
 * derived popup's PostAnswer. DoDataExchange binds the three labels before OnInitDialog fills
 * them. The requester's id is read when the dialog is set up and again when the answer is posted,
 * so it has to be set before the popup is created and stay the same until then.
 */
#include "framework/win32/answer_popup/answer_popup_dlg.h"

#include "framework/win32/app/game_app.h"
#include "framework/win32/app/own_window_messages.h"
#include "framework/win32/util/sound_res.h"
#include "netlib/win32/system/sys_routines_win32.h"
#include "resources/resource_ids.h"

namespace {
constexpr UINT kAnswerSound = 29010;
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
}  // namespace

// A null window is allowed: PostToAnswerWindow then returns false.
CAnswerPopupDlg::CAnswerPopupDlg(CWnd* answerWindow, const Controls& controls)
    : m_answerWindow(answerWindow ? answerWindow->m_hWnd : nullptr), m_controls(controls) {
  m_defaultPortrait.Attach(::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_DEFAULT_PORTRAIT), IMAGE_BITMAP,
                                        0, 0, 0));
}

CAnswerPopupDlg::~CAnswerPopupDlg() = default;

void CAnswerPopupDlg::DoDataExchange(CDataExchange* dx) {
  CSlidePopupDlg::DoDataExchange(dx);
  DDX_Control(dx, m_controls.name, m_name);
  DDX_Control(dx, m_controls.refuse, m_refuse);
  DDX_Control(dx, m_controls.agree, m_agree);
}

BOOL CAnswerPopupDlg::OnInitDialog() {
  CSlidePopupDlg::OnInitDialog();
  CGameApp* app = GameApp();
  CString name;
  if (app) {
    CString file;
    file.Format("%s%d_0.bmp", static_cast<const char*>(app->GetPortraitDir()), app->GetUserFaceId(m_requester));
    if (PathExists(file, FALSE)) m_portrait.Attach(::LoadImageA(nullptr, file, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    name = app->GetUserName(m_requester);
  }
  // The default also steps in when there is no application or the file fails to load. The static
  // control doesn't own the bitmap, so the handle stays in a member while it is shown.
  HBITMAP shown = m_portrait.GetSafeHandle() ? static_cast<HBITMAP>(m_portrait.GetSafeHandle())
                                              : static_cast<HBITMAP>(m_defaultPortrait.GetSafeHandle());
  SendDlgItemMessageA(m_hWnd, m_controls.portrait, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(shown));

  m_agree.SetColors(kBlack, kBlack, kWhite);
  m_refuse.SetColors(kBlack, kBlack, kWhite);
  m_name.SetColors(kWhite, kWhite, kWhite);
  m_name.SetLinkCursor(nullptr);
  m_name.SetWindowText(name);
  return TRUE;
}

void CAnswerPopupDlg::Answer(int agree) {
  ::ReleaseCapture();
  if (m_answered) return;  // one answer a request
  // Set before the sound, the slide and the post, so that a second click during them ends at the
  // check above.
  m_answered = true;
  PlaySoundRes(kAnswerSound);
  SlideDown();
  PostAnswer(agree);
}

bool CAnswerPopupDlg::PostToAnswerWindow(UINT message, int agree) {
  return m_answerWindow && PostOwnMessage(m_answerWindow, message, static_cast<WPARAM>(m_requester), agree);
}
