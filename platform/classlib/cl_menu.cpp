#include "platform/classlib/cl_menu.h"

#include <memory>
#include <unordered_map>

#include "platform/classlib/cl_thread.h"
#include "platform/classlib/cl_wnd.h"

IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace {

struct MenuMaps {
  std::unordered_map<HMENU, CMenu*> permanent;
  std::unordered_map<HMENU, std::unique_ptr<CMenu>> temporary;
  HMENU trackingPopup = nullptr;

  void DropTemporaries() {
    for (auto& [menu, wrapper] : temporary) wrapper->m_hMenu = nullptr;  // they only borrow
    temporary.clear();
  }
  ~MenuMaps() { DropTemporaries(); }
};

MenuMaps& Maps() {
  thread_local MenuMaps maps;
  return maps;
}

}  // namespace

void AfxDeleteTempMenus() { Maps().DropTemporaries(); }

CMenu* CMenu::FromHandlePermanent(HMENU menu) {
  if (!menu) return nullptr;
  auto& map = Maps().permanent;
  auto it = map.find(menu);
  return it == map.end() ? nullptr : it->second;
}

CMenu* CMenu::FromHandle(HMENU menu) {
  if (!menu) return nullptr;
  if (CMenu* owner = FromHandlePermanent(menu)) return owner;
  auto& slot = Maps().temporary[menu];
  if (!slot) slot = std::make_unique<CMenu>();
  slot->m_hMenu = menu;
  return slot.get();
}

BOOL CMenu::Attach(HMENU menu) {
  if (!menu || m_hMenu) return FALSE;
  MenuMaps& maps = Maps();
  if (maps.permanent.count(menu)) return FALSE;
  auto temp = maps.temporary.find(menu);
  if (temp != maps.temporary.end()) temp->second->m_hMenu = nullptr;
  maps.permanent[menu] = this;
  m_hMenu = menu;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU menu = m_hMenu;
  if (menu) {
    auto& map = Maps().permanent;
    auto it = map.find(menu);
    if (it != map.end() && it->second == this) map.erase(it);
    if (Maps().trackingPopup == menu) Maps().trackingPopup = nullptr;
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
  return ::DestroyMenu(Detach());
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect) {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
}

void CMenu::NoteInitMenuPopup(HMENU popup) { Maps().trackingPopup = popup; }

CMenu* CMenu::FindItemOwner(HMENU menu, ULONG_PTR itemData, UINT id) {
  int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA | MIIM_ID | MIIM_SUBMENU;
    if (!::GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info)) continue;
    bool match = itemData ? info.dwItemData == itemData : info.wID == id;
    if (match) {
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
    MenuMaps& maps = Maps();
    CMenu* menu = nullptr;
    if (maps.trackingPopup && ::IsMenu(maps.trackingPopup)) {
      menu = FindItemOwner(maps.trackingPopup, item->itemData, item->itemID);
    }
    // A popup shown without WM_INITMENUPOPUP (or a bar menu): every menu the thread owns.
    for (auto it = maps.permanent.begin(); !menu && it != maps.permanent.end(); ++it) {
      menu = FindItemOwner(it->first, item->itemData, item->itemID);
    }
    if (!menu) return FALSE;
    menu->MeasureItem(item);
    return TRUE;
  }
  return FALSE;
}
