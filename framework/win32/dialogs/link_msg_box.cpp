/*
 * Runs a modeless countdown box whose answer is an action, not a return value. OnOK opens the
 * signed link if one is set, and both buttons then destroy the window; the countdown of the base
 * class ends in the same two methods. PostNcDestroy is the last step, where the main window is
 * told to close and the object is freed.
 */
#include "framework/win32/dialogs/link_msg_box.h"

#include <cstring>

#include "framework/win32/util/shell_runner.h"
#include "framework/records/web_address.h"
#include "netlib/core/text_log.h"
#include "resources/resource_ids.h"

namespace {

CString UnsignedLink(const CString& address, int) { return address; }

CLinkMsgBox::LinkSigner g_signer = &UnsignedLink;

}  // namespace

void CLinkMsgBox::SetLinkSigner(LinkSigner signer) { g_signer = signer ? signer : &UnsignedLink; }

bool CLinkMsgBox::IsOpenableLink(const CString& address) { return IsOpenableWebAddress(address.str()); }

CLinkMsgBox::CLinkMsgBox(CWnd* parent) : CTimedMsgBox(IDD_MESSAGE_BOX, parent) {}

BOOL CLinkMsgBox::Create(UINT templateId, CWnd* parent) {
  if (parent) m_pParentWnd = parent;
  m_bCreating = true;
  BOOL created = CTimedMsgBox::Create(templateId, parent);
  m_bCreating = false;
  if (!created || !m_hWnd) {
    if (m_hWnd) DestroyWindow();
    m_hMainWnd = nullptr;
    return FALSE;
  }
  return TRUE;
}

void CLinkMsgBox::SetSeconds(int seconds) {
  if (seconds > 0) CTimedMsgBox::SetSeconds(seconds);
}

BOOL CLinkMsgBox::OnInitDialog() {
  BOOL defaultFocus = CTimedMsgBox::OnInitDialog();
  CWnd* main = MainWindow();
  // Kept as a raw handle because the CWnd may be gone when the box is destroyed; PostNcDestroy
  // tests it with IsWindow.
  m_hMainWnd = main ? main->m_hWnd : nullptr;
  return defaultFocus;
}

void CLinkMsgBox::OpenLink() {
  // The signer's result is what gets checked and opened, so anything it adds must pass the same
  // test.
  CString address = g_signer(m_strLink, m_nLinkParam);
  // The address comes from the server: only web pages are handed to the shell.
  if (!IsOpenableLink(address)) {
    LogPrintf("link box: not a web address, not opened: %.200s", static_cast<const char*>(address));
    return;
  }
  OpenInBrowser(address, false);
}

void CLinkMsgBox::OnOK() {
  StopTimer();
  // The link goes first: DestroyWindow frees this object, and m_strLink with it.
  if (!m_strLink.IsEmpty()) OpenLink();
  DestroyWindow();  // deletes the box
}

void CLinkMsgBox::OnCancel() {
  StopTimer();
  DestroyWindow();  // deletes the box
}

void CLinkMsgBox::PostNcDestroy() {
  if (m_bCreating) return;  // Create reports the failure; the caller still owns the box
  if (m_hMainWnd && ::IsWindow(m_hMainWnd)) ::PostMessageA(m_hMainWnd, WM_CLOSE, 0, 0);
  delete this;
}
