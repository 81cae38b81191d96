/*
 * Keeps links of the hall's own schemes out of the web control's normal navigation. Before a
 * navigation, the address is wrapped in a link object; a hall link cancels the navigation and is
 * posted back to the control, which opens it from its message handler, while other addresses go on
 * to the base class. A posted link belongs to the control, whose pending set tells valid pointers
 * from foreign ones.
 */
#include "framework/win32/panes/game_html_ctrl.h"

#include "framework/win32/app/game_app.h"
#include "framework/panes/hall_link.h"
#include "netlib/core/text_log.h"

CLinkUrl::CLinkUrl(CFixHtmlView* owner, const char* address) : m_owner(owner) {
  // Formatted through "%s", so percent signs in the address are not read as format codes.
  m_address.Format("%s", address ? address : "");
}

BOOL CLinkUrl::IsOldHallLink() { return HallLinkKindOf(m_address.str()) == HallLinkKind::kOld; }

BOOL CLinkUrl::IsNewHallLink() { return HallLinkKindOf(m_address.str()) == HallLinkKind::kNew; }

BOOL CLinkUrl::PostToOwner() {
  if (!IsOldHallLink() && !IsNewHallLink()) return FALSE;
  auto* control = dynamic_cast<CGameHtmlCtrl*>(m_owner);
  if (!m_owner || !::IsWindow(m_owner->m_hWnd)) return FALSE;
  // Recorded before the post, so the message cannot arrive ahead of its entry; a failed post takes
  // the entry back and leaves the object with the caller.
  if (control) control->m_pending.insert(this);
  if (!m_owner->PostMessage(WM_LINK_OPEN, reinterpret_cast<WPARAM>(this), 0)) {
    if (control) control->m_pending.erase(this);
    return FALSE;
  }
  return TRUE;
}

BOOL CLinkUrl::Open() {
  const CString url = ToHttpUrl();
  const BOOL sign = TRUE;
  CGameApp* app = GameApp();
  if (!app) return TRUE;
  if (IsNewHallLink()) {
    app->OpenUrl(url, sign);
  } else if (IsOldHallLink() && m_owner) {
    m_owner->Navigate(app->BuildSignedUrl(url, sign));
  }
  return TRUE;
}

CString CLinkUrl::ToHttpUrl() { return CString(HallLinkToHttp(m_address.str())); }

IMPLEMENT_DYNAMIC(CGameHtmlCtrl, CHtmlCtrl)

BEGIN_MESSAGE_MAP(CGameHtmlCtrl, CHtmlCtrl)
ON_MESSAGE(WM_LINK_OPEN, OnLinkOpen)
END_MESSAGE_MAP()

CGameHtmlCtrl::~CGameHtmlCtrl() {
  // Messages still queued for the window are no longer handled, so their objects are freed here.
  for (CLinkUrl* link : m_pending) delete link;
}

void CGameHtmlCtrl::OnBeforeNavigate2(const char* url, DWORD flags, const char* targetFrame,
                                      const std::vector<BYTE>& postData, const char* headers, BOOL* cancel) {
  auto* link = new CLinkUrl(this, url);
  // On TRUE the object belongs to the control and must not be touched here again.
  if (link->PostToOwner()) {
    if (cancel) *cancel = TRUE;
    return;
  }
  const bool hallLink = link->IsOldHallLink() || link->IsNewHallLink();
  delete link;
  if (hallLink) {
    // Never navigated as it stands, even when it could not be posted.
    LogPrintf("hall link not opened: %.200s", url ? url : "");
    if (cancel) *cancel = TRUE;
    return;
  }
  CFixHtmlView::OnBeforeNavigate2(url, flags, targetFrame, postData, headers, cancel);
}

LRESULT CGameHtmlCtrl::OnLinkOpen(WPARAM wParam, LPARAM) {
  auto* link = reinterpret_cast<CLinkUrl*>(wParam);
  // The pointer is only compared, not followed, until it is found in the set. Taking it out before
  // Open also keeps the destructor from deleting it a second time.
  if (m_pending.erase(link) != 1) {
    LogPrintf("WM_LINK_OPEN %p is not a link of this control: ignored", static_cast<void*>(link));
    return 0;
  }
  link->Open();
  delete link;
  return 0;
}
