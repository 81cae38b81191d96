/*
 * Binds menu handles to CMenu objects and brings owner-draw messages to those objects. Attach and
 * Detach change the object's handle and the thread's permanent map together, and loading and
 * destroying go through them. RouteOwnerDraw then depends on that map, and for measuring also on
 * the popup noted by NoteInitMenuPopup. As this state belongs to the thread, a menu is found only
 * on the thread that attached it.
 */
#include "platform/classlib/cl_menu.h"

#include <memory>

#include "platform/classlib/cl_thread.h"
#include "platform/classlib/cl_wnd.h"
#include "platform/classlib/detail/cl_thread_state.h"

IMPLEMENT_DYNAMIC(CMenu, CObject)

CMenu* CMenu::FromHandlePermanent(HMENU menu) {
  if (!menu) return nullptr;
  auto& map = CurrentThreadState().permanentMenus;
  auto it = map.find(menu);
  return it == map.end() ? nullptr : it->second;
}

CMenu* CMenu::FromHandle(HMENU menu) {
  if (!menu) return nullptr;
  if (CMenu* owner = FromHandlePermanent(menu)) return owner;
  auto& slot = CurrentThreadState().tempMenus[menu];
  if (!slot) slot = std::make_unique<CMenu>();
  // Set on every call, because Attach clears the handle of a wrapper but leaves the wrapper in the
  // map.
  slot->m_hMenu = menu;
  return slot.get();
}

BOOL CMenu::Attach(HMENU menu) {
  if (!menu || m_hMenu) return FALSE;
  ThreadState& state = CurrentThreadState();
  if (state.permanentMenus.count(menu)) return FALSE;
  auto temp = state.tempMenus.find(menu);
  // The wrapper lets go of the handle, as its destructor would otherwise destroy a menu that now
  // belongs to this object.
  if (temp != state.tempMenus.end()) temp->second->m_hMenu = nullptr;
  state.permanentMenus[menu] = this;
  m_hMenu = menu;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU menu = m_hMenu;
  if (menu) {
    ThreadState& state = CurrentThreadState();
    auto it = state.permanentMenus.find(menu);
    // A temporary wrapper can hold a handle too, so only this object's own entry is erased.
    if (it != state.permanentMenus.end() && it->second == this) state.permanentMenus.erase(it);
    if (state.trackingPopup == menu) state.trackingPopup = nullptr;
  }
  m_hMenu = nullptr;
  return menu;
}

CMenu::~CMenu() { DestroyMenu(); }

BOOL CMenu::LoadMenu(UINT resourceId) {
  return Attach(::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(resourceId)));
}

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  // Detach runs first, so the map has no entry for the handle once it is destroyed.
  return ::DestroyMenu(Detach());
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect) {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
}

void CMenu::NoteInitMenuPopup(HMENU popup) { CurrentThreadState().trackingPopup = popup; }

CMenu* CMenu::FindItemOwner(HMENU menu, ULONG_PTR itemData, UINT id) {
  int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA | MIIM_ID | MIIM_SUBMENU;
    if (!::GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info)) continue;
    bool match = itemData ? info.dwItemData == itemData : info.wID == id;
    if (match) {
      // A match in a menu without a permanent object doesn't end the search, which goes on into
      // submenus and later items.
      if (CMenu* owner = FromHandlePermanent(menu)) return owner;
    }
    if (info.hSubMenu) {
      if (CMenu* owner = FindItemOwner(info.hSubMenu, itemData, id)) return owner;
    }
  }
  return nullptr;
}

BOOL CMenu::RouteOwnerDraw(UINT message, LPARAM lParam) {
  if (message == WM_DRAWITEM) {
    auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    CMenu* menu = FromHandlePermanent(reinterpret_cast<HMENU>(item->hwndItem));
    if (!menu) return FALSE;
    menu->DrawItem(item);
    return TRUE;
  }
  if (message == WM_MEASUREITEM) {
    auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    ThreadState& state = CurrentThreadState();
    CMenu* menu = nullptr;
    // The noted popup may have been destroyed since without passing through Detach.
    if (state.trackingPopup && ::IsMenu(state.trackingPopup)) {
      menu = FindItemOwner(state.trackingPopup, item->itemData, item->itemID);
    }
    // A popup shown without WM_INITMENUPOPUP (or a bar menu): every menu the thread owns.
    for (auto it = state.permanentMenus.begin(); !menu && it != state.permanentMenus.end(); ++it) {
      menu = FindItemOwner(it->first, item->itemData, item->itemID);
    }
    if (!menu) return FALSE;
    menu->MeasureItem(item);
    return TRUE;
  }
  return FALSE;
}
