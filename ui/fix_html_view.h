// Web views of the program: CFixHtmlView navigates with every argument passed through and can
// refuse addresses whose host is not on the enciphered allowed-host list; CHtmlCtrl is the same
// view used as a child control of a form or dialog, in place of a static of its template.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/classlib/classlib.h"
#include "platform/classlib/cl_htmlview.h"
#include "base/aes_key.h"

class CFixHtmlView : public CHtmlView {
  DECLARE_DYNCREATE(CFixHtmlView)

 public:
  CFixHtmlView() = default;

  // The browser's Navigate: flags as a number, frame and headers as texts (empty when absent),
  // post data as bytes (postLength of them, or the text's length when postLength is 0).
  void Navigate(const char* url, DWORD flags = 0, const char* targetFrame = nullptr, const char* headers = nullptr,
                const char* postData = nullptr, DWORD postLength = 0);
  void SetFilter(int on) { m_filter = on; }
  void SetAllowedListFile(const char* path) { m_listFile = path ? path : ""; }
  // The key of the list file; without one the settings file beside the program gives it.
  void SetAllowedListKey(const AesKey& key) { m_listKey = key; }

  virtual BOOL IsUrlAllowed(const char* url);
  // Reads the list file afresh into list; the number of entries.
  virtual int LoadAllowedList(std::vector<std::string>& list);

  // With the filter on, an address that isn't allowed is cancelled; else the view's handling.
  void OnBeforeNavigate2(const char* url, DWORD flags, const char* targetFrame, const std::vector<BYTE>& postData,
                         const char* headers, BOOL* cancel) override;

 protected:
  int m_filter = 0;
  CString m_listFile;
  std::optional<AesKey> m_listKey;
};

class CHtmlCtrl : public CFixHtmlView {
  DECLARE_DYNAMIC(CHtmlCtrl)

 public:
  // Replaces the parent's control of that id by the web control, at its place and with its
  // id; FALSE (and nothing made) when the parent has no such control.
  BOOL CreateFromStatic(UINT id, CWnd* parent);

 protected:
  // A member of its owner: not deleted with its window, and no frame to activate.
  void PostNcDestroy() override {}
  void OnDestroy() { CWnd::OnDestroy(); }
  int OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }

  DECLARE_MESSAGE_MAP()
};
