// The modeless timed box for notices that end the table: its OK button can open a web link, and
// however it goes away (either button or the countdown) it posts WM_CLOSE to the main window, so
// the client ends through the frame's normal close. Allocated on the heap; it deletes itself.
#pragma once

#include "framework/win32/dialogs/timed_msg_box.h"

class CLinkMsgBox : public CTimedMsgBox {
 public:
  explicit CLinkMsgBox(CWnd* parent = nullptr);

  // Creates the box; on FALSE nothing is left open and the caller still owns the object.
  BOOL Create(UINT templateId, CWnd* parent = nullptr) override;

  void SetLink(const char* link) { m_strLink = link ? link : ""; }
  void SetLinkParam(int param) { m_nLinkParam = param; }
  // Only counts above 0 replace the seconds.
  void SetSeconds(int seconds) override;

  // Signs the link before it is opened, with the link parameter; the application installs its
  // own. nullptr restores the default, which leaves the address unchanged.
  using LinkSigner = CString (*)(const CString& address, int param);
  static void SetLinkSigner(LinkSigner signer);

  // Only web addresses are opened: "http://" or "https://" (in any case) with no blanks,
  // control characters or quotes, which could turn into more arguments of the browser.
  static bool IsOpenableLink(const CString& address);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;

 private:
  void OpenLink();

  CString m_strLink;
  int m_nLinkParam = 0;
  HWND m_hMainWnd = nullptr;  // told to close when the box goes
  bool m_bCreating = false;
};
