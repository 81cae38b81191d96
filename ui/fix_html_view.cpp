/*
 * Passes navigation on to the browser and, with the filter on, vets an address before it is
 * followed. OnBeforeNavigate2 asks IsUrlAllowed, which gets the list through LoadAllowedList and
 * leaves the matching to the host filter functions. The key comes from the caller or, when first
 * needed, from the settings file. Without a key, a file name or any entries, only script addresses
 * pass.
 */
#include "ui/fix_html_view.h"

#include <cstring>

#include "base/program_folder.h"
#include "base/system_settings.h"
#include "ui/host_filter.h"

IMPLEMENT_DYNCREATE(CFixHtmlView, CHtmlView)
IMPLEMENT_DYNAMIC(CHtmlCtrl, CFixHtmlView)

namespace {

BSTR ToBstr(const char* text) {
  if (!text || !*text) return SysAllocString(L"");
  int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  // For "abc" the count is 4, terminator included. SysAllocStringLen adds a terminator of its own,
  // so it is asked for 3 and the second conversion still has room for all 4.
  BSTR out = SysAllocStringLen(nullptr, static_cast<UINT>(n > 0 ? n - 1 : 0));
  if (out && n > 0) MultiByteToWideChar(CP_ACP, 0, text, -1, out, n);
  return out;
}

std::optional<AesKey> KeyFromSettingsFile() {
  const std::string path = ProgramFolder() + kSystemSettingsFile;
  SystemSettings settings;
  std::string error;
  if (!LoadSystemSettings(path, settings, &error)) {
    OutputDebugStringA(("web view: no key for the allowed-host list: " + error + "\n").c_str());
    return std::nullopt;
  }
  return settings.domainListKey;
}

}  // namespace

void CFixHtmlView::Navigate(const char* url, DWORD flags, const char* targetFrame, const char* headers,
                            const char* postData, DWORD postLength) {
  if (!m_pBrowserApp) return;
  BSTR address = ToBstr(url);
  VARIANT vFlags, vFrame, vHeaders, vPost;
  VariantInit(&vFlags);
  VariantInit(&vFrame);
  VariantInit(&vHeaders);
  VariantInit(&vPost);
  vFlags.vt = VT_I4;
  vFlags.lVal = static_cast<LONG>(flags);
  vFrame.vt = VT_BSTR;
  vFrame.bstrVal = ToBstr(targetFrame);
  vHeaders.vt = VT_BSTR;
  vHeaders.bstrVal = ToBstr(headers);
  if (postData) {
    const ULONG length = postLength ? postLength : static_cast<ULONG>(std::strlen(postData));
    if (SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, length)) {
      void* bytes = nullptr;
      if (SUCCEEDED(SafeArrayAccessData(array, &bytes))) {
        std::memcpy(bytes, postData, length);
        SafeArrayUnaccessData(array);
      }
      vPost.vt = VT_ARRAY | VT_UI1;
      // The variant owns the array from here on, so the VariantClear after the call frees it.
      vPost.parray = array;
    }
  }
  m_pBrowserApp->Navigate(address, &vFlags, &vFrame, &vPost, &vHeaders);
  SysFreeString(address);
  VariantClear(&vFrame);
  VariantClear(&vHeaders);
  VariantClear(&vPost);
}

int CFixHtmlView::LoadAllowedList(std::vector<std::string>& list) {
  // A key once found is kept. A failed read leaves m_listKey empty, so the settings file is tried
  // again at the next check.
  if (!m_listKey) m_listKey = KeyFromSettingsFile();
  if (!m_listKey || m_listFile.IsEmpty()) return 0;
  return ReadAllowedHostFile(m_listFile.str(), *m_listKey, list);
}

BOOL CFixHtmlView::IsUrlAllowed(const char* url) {
  const std::string address = url ? url : "";
  if (CString(address.c_str()).Left(11).CompareNoCase("javascript:") == 0) return TRUE;
  if (UrlHostForFilter(address).empty()) return FALSE;
  std::vector<std::string> list;
  // The list is loaded for each check, so a changed file counts from the next navigation on. No
  // entries means refusal.
  if (LoadAllowedList(list) == 0) return FALSE;
  return IsUrlAllowedByList(address, list);
}

void CFixHtmlView::OnBeforeNavigate2(const char* url, DWORD flags, const char* targetFrame,
                                     const std::vector<BYTE>& postData, const char* headers, BOOL* cancel) {
  if (m_filter && !IsUrlAllowed(url)) {
    *cancel = TRUE;
    return;
  }
  CHtmlView::OnBeforeNavigate2(url, flags, targetFrame, postData, headers, cancel);
}

BEGIN_MESSAGE_MAP(CHtmlCtrl, CFixHtmlView)
  ON_WM_DESTROY()
  ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

BOOL CHtmlCtrl::CreateFromStatic(UINT id, CWnd* parent) {
  if (!parent || !parent->m_hWnd) return FALSE;
  CStatic placeholder;
  if (!placeholder.SubclassDlgItem(id, parent)) return FALSE;
  CRect rect;
  placeholder.GetWindowRect(&rect);
  parent->ScreenToClient(&rect);
  // The rectangle is read while the static still exists, and the static goes before Create so that
  // two children never share the id.
  placeholder.DestroyWindow();
  return Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, parent, id);
}
