/*
 * Runs the wait dialog: a text and a moving bar over a picture, with the picture and the bar's
 * colours named in the skin's ini file. The ini path arrives in WM_SKIN_CHANGE as an issued block;
 * OnSkinChange stores it, and ReloadSkin then reads the picture and colours from it. Show puts the
 * text up and can set a timer that hides the dialog again. The window also receives the hall's
 * replies through WM_COPYDATA and passes them to the host.
 */
#include "framework/win32/comm/comm_dlg.h"

#include "framework/win32/comm/app_messages.h"
#include "framework/win32/comm/comm_thread.h"
#include "framework/app/issued_blocks.h"
#include "framework/util/rgb_text.h"
#include "netlib/core/drop_log.h"
#include "netlib/core/text_log.h"
#include "resources/resource_ids.h"

namespace {
constexpr COLORREF kDefaultWaitBarForeground = 0x1A462E;
constexpr COLORREF kDefaultWaitBarBackground = 0x429473;
constexpr unsigned kQueryReplyId = 14;
constexpr std::size_t kSkinPathBlock = 260;

CString ReadProfileText(const char* path, const char* section, const char* key, DWORD size) {
  CString value;
  GetPrivateProfileStringA(section, key, "", value.GetBuffer(static_cast<int>(size)), size, path);
  value.ReleaseBuffer();
  return value;
}
}  // namespace

BEGIN_MESSAGE_MAP(CCommDlg, CDialog)
  ON_MESSAGE(WM_SKIN_CHANGE, OnSkinChange)
  ON_MESSAGE(WM_COPYDATA, OnCopyDataMessage)
  ON_WM_TIMER()
  ON_WM_SHOWWINDOW()
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_CTLCOLOR()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CCommDlg::CCommDlg(CCommThreadHost* host) : CDialog(IDD_COMM_DIALOG), m_host(host) {}

void CCommDlg::DoDataExchange(CDataExchange* dx) { DDX_Control(dx, IDC_COMM_WAITBAR, m_waitBar); }

BOOL CCommDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_waitBar.Start(kWaitBarPeriod);
  CString path = m_host ? m_host->GetSkinPath() : CString();
  // The first skin goes through the same handler as a later change. The send is synchronous, so
  // the skin has been applied before OnInitDialog returns, and the handler frees the block.
  if (char* copy = IssueText(path, kSkinPathBlock))
    SendMessage(WM_SKIN_CHANGE, reinterpret_cast<WPARAM>(copy), 0);
  return TRUE;
}

void CCommDlg::Show(const char* text, int seconds) {
  Invalidate();
  SetDlgItemText(IDC_COMM_TEXT, text ? text : "");
  SetForegroundWindow();
  ShowWindow(SW_SHOWNORMAL);
  // The same timer id is used again, so another call with a time restarts the countdown: 15 hides
  // the dialog 15000 ms after the latest such call.
  if (seconds > 0) m_autoHideTimer = SetTimer(kAutoHideTimer, static_cast<UINT>(seconds) * 1000);
}

LRESULT CCommDlg::OnSkinChange(WPARAM wParam, LPARAM) {
  std::size_t size = 0;
  // Taking the block makes this handler its owner, so it must be freed here on the way out.
  auto* path = static_cast<char*>(TakeIssuedBlock(wParam, &size));
  if (!path) {
    LogPrintf("wait dialog: a skin change without a path of ours was ignored");
    return 0;
  }
  // The last byte is forced to zero, so the copy below cannot run past the block.
  path[size - 1] = '\0';
  m_skinPath = path;
  FreeTakenBlock(path);
  ReloadSkin();
  Invalidate();
  return 1;  // taken: the sender must not discard the block again
}

void CCommDlg::ReloadSkin() {
  CString folder;
  int slash = m_skinPath.ReverseFind('\\');
  // The backslash is kept, so the picture's name can be appended as it is: D:\a\skin.ini and
  // bk.bmp give D:\a\bk.bmp.
  if (slash >= 0) folder = m_skinPath.Left(slash + 1);

  // The old picture goes first, so a skin that names none, or one that cannot be loaded, leaves
  // the plain dialog colour.
  DeleteBackground();
  CString picture = ReadProfileText(m_skinPath, "BitmapResource", "CommDlgBK", 259);
  if (!picture.IsEmpty() && !m_skinPath.IsEmpty()) {
    CString file = folder + picture;
    m_background = static_cast<HBITMAP>(LoadImageA(nullptr, file, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  }
  // The dialog reads its colours as they stand, without trimming.
  CString foreground = ReadProfileText(m_skinPath, "CommColors", "WaitBarfg", 258);
  CString background = ReadProfileText(m_skinPath, "CommColors", "WaitBarbg", 258);
  m_waitBar.SetColors(ParseRgb(foreground, kDefaultWaitBarForeground), ParseRgb(background, kDefaultWaitBarBackground));
}

LRESULT CCommDlg::OnCopyDataMessage(WPARAM, LPARAM lParam) {
  // The sender's word is not asked: the hall may send with 0 or from any window of its own, and
  // the word proves nothing. The application checks the reply itself.
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  if (!data || data->dwData != kQueryReplyId) {
    LogDrop("hall record of an id the wait dialog does not take: dropped");
  } else if (m_host) {
    m_host->OnHallQueryReply(data);
  }
  return Default();
}

void CCommDlg::OnTimer(UINT_PTR id) {
  if (id == kAutoHideTimer && m_autoHideTimer) {
    // A Windows timer repeats until it is killed, and hiding is wanted only once for each Show.
    KillTimer(m_autoHideTimer);
    m_autoHideTimer = 0;
    ShowWindow(SW_HIDE);
  }
  Default();
}

void CCommDlg::OnShowWindow(BOOL show, UINT) {
  Default();
  // The message can come while the bar has no window yet; it is then left alone.
  if (!m_waitBar.m_hWnd) return;
  if (show) m_waitBar.Start(kWaitBarPeriod);
  else m_waitBar.Stop();
}

void CCommDlg::DrawBackground(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  if (!m_background) {
    dc->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    return;
  }
  BITMAP info = {};
  if (!::GetObjectA(m_background, sizeof info, &info) || info.bmWidth == 0) return;
  HDC memory = ::CreateCompatibleDC(dc->m_hDC);
  HGDIOBJ old = ::SelectObject(memory, m_background);
  ::StretchBlt(dc->m_hDC, 0, 0, client.Width(), client.Height(), memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
}

BOOL CCommDlg::OnEraseBkgnd(CDC* dc) {
  // Without a picture the default handling erases the background.
  if (!m_background) return static_cast<BOOL>(Default());
  DrawBackground(dc);
  // TRUE tells Windows that the background is done, so it is not erased again over the picture.
  return TRUE;
}

void CCommDlg::OnPaint() {
  CPaintDC dc(this);
  DrawBackground(&dc);
  // The bar is redrawn after the background, so that it ends up on top.
  if (m_waitBar.m_hWnd) m_waitBar.Redraw();
}

HBRUSH CCommDlg::OnCtlColor(CDC* dc, CWnd*, UINT type) {
  if (type == CTLCOLOR_STATIC) {
    // Transparent text and an empty brush let the picture show through behind the static controls.
    dc->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
  }
  return reinterpret_cast<HBRUSH>(Default());
}

void CCommDlg::DeleteBackground() {
  if (m_background) ::DeleteObject(m_background);
  // Cleared so that a second call, as from OnDestroy after a reload, does not delete the same
  // handle again.
  m_background = nullptr;
}

void CCommDlg::OnDestroy() {
  DeleteBackground();
  if (m_autoHideTimer) KillTimer(m_autoHideTimer);
  m_autoHideTimer = 0;
  Default();
}
