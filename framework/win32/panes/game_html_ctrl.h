// The web control of the panes that show the platform's pages. Links in the hall's own schemes
// ("vrkold:", "vrknew:") are not navigated as they stand: each becomes a CLinkUrl, which the
// control opens once the browser's event has returned, as a signed http address ("vrkold:" in
// the control itself, "vrknew:" in the system's browser). Every other address is navigated
// through the host filter of the web view.
#pragma once

#include "ui/fix_html_view.h"

#include <set>

// To the web control that met a hall link: wParam the CLinkUrl (the control deletes it), lParam 0.
constexpr UINT WM_LINK_OPEN = 0x85B9;

class CLinkUrl {
 public:
  CLinkUrl(CFixHtmlView* owner, const char* address);
  virtual ~CLinkUrl() = default;

  virtual BOOL IsOldHallLink();
  virtual BOOL IsNewHallLink();
  // A hall link is posted to the owner as WM_LINK_OPEN and then belongs to it: TRUE. Any other
  // address: FALSE, and the object stays the caller's.
  virtual BOOL PostToOwner();
  // Opens the http form of the address, with the signature asked for (the application adds it
  // only for the platform's own hosts): a new hall link in the system's browser, an old one in
  // the owner. TRUE.
  virtual BOOL Open();
  virtual CString ToHttpUrl();

  const CString& GetAddress() const { return m_address; }

 protected:
  CString m_address;
  CFixHtmlView* m_owner;
};

class CGameHtmlCtrl : public CHtmlCtrl {
  DECLARE_DYNAMIC(CGameHtmlCtrl)

 public:
  CGameHtmlCtrl() = default;
  // Links still on their way are dropped with the control.
  ~CGameHtmlCtrl() override;

  void OnBeforeNavigate2(const char* url, DWORD flags, const char* targetFrame, const std::vector<BYTE>& postData,
                         const char* headers, BOOL* cancel) override;

  // Hall links posted and not yet opened.
  size_t GetPendingLinkCount() const { return m_pending.size(); }

 protected:
  // Opens and deletes the link; a word that is not one of the links this control posted (the
  // message can come from any program) is ignored with a log line.
  LRESULT OnLinkOpen(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  friend class CLinkUrl;
  std::set<CLinkUrl*> m_pending;
};
