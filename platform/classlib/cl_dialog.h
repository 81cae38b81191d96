// Dialogs from templates of the resource script, modal (a message loop of the library's own,
// so that PreTranslateMessage sees the dialog's messages) or modeless (IsDialogMessage from
// PreTranslateMessage), with data exchange that attaches control objects to their controls.
#pragma once

#include <windows.h>

#include "platform/classlib/cl_wnd.h"

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
  CWnd* m_pDlgWnd;
  BOOL m_bSaveAndValidate;
};

// Attaches the control object to the dialog's control of that id (once).
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog() = default;
  explicit CDialog(UINT templateId, CWnd* parent = nullptr) : m_nIDHelp(templateId), m_pParentWnd(parent) {}

  // Modeless: creates the dialog from the template; FALSE when the template or the window
  // can't be made.
  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  BOOL CreateIndirect(const DLGTEMPLATE* dialogTemplate, CWnd* parent);
  // Modal: runs until EndDialog and returns its result; -1 when the dialog can't be made.
  virtual INT_PTR DoModal();
  void EndDialog(int result);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  BOOL PreTranslateMessage(MSG* msg) override;

  UINT m_nIDHelp = 0;  // the template id

 protected:
  static INT_PTR CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT HandleInitDialog(WPARAM, LPARAM);
  const DLGTEMPLATE* LoadTemplate(UINT templateId) const;

  CWnd* m_pParentWnd = nullptr;
  bool m_inModalLoop = false;
  int m_nModalResult = -1;

  DECLARE_MESSAGE_MAP()
};
