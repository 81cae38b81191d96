/*
 * Shows one user's record in a window that is filled again for each user and hidden between uses.
 * ShowUser keeps a copy of the record, SetFace puts the portrait into a one-picture image list,
 * and the erase handler paints that picture together with the white ground. Because filling the
 * fields does not repaint the portrait, a caller has to invalidate the window with erasing after
 * ShowUser.
 */
#include "game/win32/dialogs/user_info_dlg.h"

#include "framework/win32/app/game_app.h"
#include "framework/win32/util/sound_res.h"
#include "game/panes/user_details_text.h"
#include "netlib/win32/system/sys_routines_win32.h"
#include "resources/resource_ids.h"
#include "platform/closed_api/skinlib_api.h"
#include "ui/live_control.h"

namespace {
constexpr UINT kLinkSound = 29010;
constexpr int kFaceSize = 32;
}  // namespace

BEGIN_MESSAGE_MAP(CUserInfoDlg, CDialog)
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
ON_STN_CLICKED(IDC_INFO_REFRESH, OnRefresh)
ON_STN_CLICKED(IDC_INFO_CLOSE, OnClose)
END_MESSAGE_MAP()

CUserInfoDlg::CUserInfoDlg(CWnd* parent) : CDialog(IDD_USER_INFO, parent) {}

CUserInfoDlg::~CUserInfoDlg() = default;

BOOL CUserInfoDlg::CreateDialogWindow() { return Create(IDD_USER_INFO, m_pParentWnd); }

void CUserInfoDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_INFO_REFRESH, m_refresh);
  DDX_Control(dx, IDC_INFO_CLOSE, m_close);
}

BOOL CUserInfoDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  skinppSetDialogEraseBkgnd(m_hWnd, TRUE);
  m_faces.Create(kFaceSize, kFaceSize, ILC_COLOR24 | ILC_MASK, 1, 1);
  return TRUE;
}

void CUserInfoDlg::SetFace(int faceId) {
  if (!m_faces.m_hImageList) return;
  // The list holds at most one picture, so the old one goes first and the new one gets index 0,
  // the index that is drawn.
  if (m_faces.GetImageCount() > 0) ImageList_Remove(m_faces, 0);
  CGameApp* app = GameApp();
  CString file;
  if (app) file.Format("%s%d_0.bmp", static_cast<const char*>(app->GetPortraitDir()), faceId);
  CBitmap portrait;
  if (app && PathExists(file, FALSE))
    portrait.Attach(::LoadImageA(nullptr, file, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  // No application, no file and a file that fails to load all leave the bitmap without a handle,
  // and so end at the default icon.
  if (portrait.GetSafeHandle()) {
    m_faces.Add(&portrait, kPortraitMaskColour);
  } else {
    HICON icon = static_cast<HICON>(
        ::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_DEFAULT_FACE), IMAGE_ICON, kFaceSize, kFaceSize, 0));
    if (icon) {
      // The image list keeps its own copy, so the loaded icon can be destroyed straight
      // afterwards.
      m_faces.Add(icon);
      ::DestroyIcon(icon);
    }
  }
}

void CUserInfoDlg::ShowUser(const UserRecord& record) {
  m_user = record;
  SetFace(m_user.faceId);
  for (const UserDetailsField& field : UserDetailsFields(m_user)) SetDlgItemText(field.controlId, field.text.c_str());
}

BOOL CUserInfoDlg::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, RGB(255, 255, 255));
  if (m_faces.m_hImageList && m_faces.GetImageCount() > 0) m_faces.Draw(dc, 0, CPoint(10, 4), ILD_NORMAL);
  return TRUE;
}

HBRUSH CUserInfoDlg::OnCtlColor(CDC* dc, CWnd*, UINT ctlColor) {
  if (ctlColor == CTLCOLOR_STATIC) {
    dc->SetBkMode(TRANSPARENT);
    // With a null brush the static controls leave their ground unpainted, and the white ground
    // shows through behind their text.
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
  }
  return reinterpret_cast<HBRUSH>(Default());
}

// The base handler is not called: it would call EndDialog, which is meant for modal dialogs.
// Hiding keeps the window and its object for the next user.
void CUserInfoDlg::OnCancel() { ShowWindow(SW_HIDE); }

// The links act only while the dialog shows them: closed, it is only hidden.
void CUserInfoDlg::OnClose() {
  if (!IsControlCommandLive(this, IDC_INFO_CLOSE, "details dialog")) return;
  ::ReleaseCapture();
  PlaySoundRes(kLinkSound);
  ShowWindow(SW_HIDE);
}

void CUserInfoDlg::OnRefresh() {
  if (!IsControlCommandLive(this, IDC_INFO_REFRESH, "details dialog")) return;
  ::ReleaseCapture();
  PlaySoundRes(kLinkSound);
  CGameApp* app = GameApp();
  CWinThread* thread = AfxGetThread();
  CWnd* main = thread ? thread->m_pMainWnd : nullptr;
  if (app && main) app->PostHallShowUser(main->m_hWnd, m_user.userId);
}
