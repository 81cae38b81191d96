/*
 * Creates dialogs from resource templates and runs them. Modal and modeless dialogs are made by
 * the same modeless call; DoModal adds a disabled owner and its own message loop. WM_INITDIALOG
 * leads to OnInitDialog, which runs the data exchange, and OnOK runs it again in the saving
 * direction. EndDialog records the result and clears the loop flag, after which DoModal restores
 * the owner and destroys the window.
 */
#include "platform/classlib/cl_dialog.h"

#include "platform/classlib/cl_thread.h"
#include "platform/classlib/detail/cl_message_guard.h"
#include "platform/classlib/detail/cl_thread_state.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // The exchange runs at start and again on OK, so a control that is already attached has to be
  // skipped.
  if (!control.m_hWnd) control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd);
}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return TRUE;
}

// Every message goes to the library's window procedure first; the dialog manager's own
// procedure has nothing to add.
INT_PTR CALLBACK CDialog::DialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// The result points into the module's own resource data: it is read-only and must not be freed.
// Null when the module has no such dialog.
const DLGTEMPLATE* CDialog::LoadTemplate(UINT templateId) const {
  HINSTANCE module = AfxGetResourceHandle();
  HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(templateId), reinterpret_cast<LPCSTR>(RT_DIALOG));
  if (!resource) return nullptr;
  HGLOBAL data = LoadResource(module, resource);
  return data ? static_cast<const DLGTEMPLATE*>(LockResource(data)) : nullptr;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_nIDHelp = templateId;
  if (parent) m_pParentWnd = parent;
  const DLGTEMPLATE* dialogTemplate = LoadTemplate(templateId);
  return dialogTemplate ? CreateIndirect(dialogTemplate, m_pParentWnd) : FALSE;
}

BOOL CDialog::CreateIndirect(const DLGTEMPLATE* dialogTemplate, CWnd* parent) {
  HWND hwnd;
  {
    CreationHook hook(this);
    hwnd = CreateDialogIndirectParamA(AfxGetResourceHandle(), dialogTemplate, parent ? parent->m_hWnd : nullptr,
                                      &DialogProc, 0);
  }
  return hwnd != nullptr;
}

INT_PTR CDialog::DoModal() {
  const DLGTEMPLATE* dialogTemplate = LoadTemplate(m_nIDHelp);
  if (!dialogTemplate) return -1;
  HWND owner = m_pParentWnd ? m_pParentWnd->GetTopLevelParent()->m_hWnd : ::GetActiveWindow();
  // An owner that was disabled before, say by an outer modal dialog, must stay disabled
  // afterwards.
  bool disabledOwner = owner && ::IsWindowEnabled(owner);
  if (disabledOwner) ::EnableWindow(owner, FALSE);

  m_nModalResult = -1;
  // Set before creation because OnInitDialog runs inside it and may call EndDialog. The flag is
  // then clear already, so the dialog is neither shown nor looped.
  m_inModalLoop = true;
  if (!CreateIndirect(dialogTemplate, owner ? CWnd::FromHandle(owner) : nullptr)) {
    m_inModalLoop = false;
    if (disabledOwner) ::EnableWindow(owner, TRUE);
    return -1;
  }
  if (m_inModalLoop && !IsWindowVisible()) ShowWindow(SW_SHOWNORMAL);
  while (m_inModalLoop && m_hWnd) {
    MSG msg;
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);  // wide: see CWinThread::PumpMessage
    if (got == 0 || got == -1) {
      // The quit message is consumed here, so it is posted again with its exit code. The result
      // stays -1 unless EndDialog set one.
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));  // for the outer loop
      break;
    }
    if (!AfxPreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    EndPostedMessage(CurrentThreadState());
  }
  m_inModalLoop = false;
  // Enabled before the dialog is destroyed; with its owner still disabled, Windows would activate
  // some other window.
  if (disabledOwner) ::EnableWindow(owner, TRUE);
  if (owner && m_hWnd && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(owner);
  DestroyWindow();
  return m_nModalResult;
}

void CDialog::EndDialog(int result) {
  m_nModalResult = result;
  m_inModalLoop = false;
  if (m_hWnd) ::EndDialog(m_hWnd, result);
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  // Keyboard and mouse input only: the dialog manager dispatches what it takes.
  bool key = msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST;
  bool mouse = msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST;
  if (!key && !mouse) return FALSE;
  return m_hWnd && ::IsDialogMessageW(m_hWnd, msg);
}
