// Menus. Like windows, a CMenu is found from its handle through the thread's maps: the
// permanent map holds the objects that own a menu (created, loaded or attached by them), the
// temporary map the wrappers that FromHandle makes for other menus. The library's windows pass
// the owner-drawn menu messages they don't handle themselves to the menu object that owns the
// item: WM_DRAWITEM by the item's menu handle, WM_MEASUREITEM (which names no menu) by the
// item, looked for first in the popup that WM_INITMENUPOPUP announced last.
#pragma once

#include <windows.h>

#include "platform/classlib/cl_object.h"

class CWnd;

class CMenu : public CObject {
  DECLARE_DYNAMIC(CMenu)

 public:
  HMENU m_hMenu = nullptr;

  CMenu() = default;
  ~CMenu() override;  // destroys the menu that the object still owns
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  operator HMENU() const { return m_hMenu; }
  HMENU GetSafeHmenu() const { return m_hMenu; }

  static CMenu* FromHandle(HMENU menu);
  static CMenu* FromHandlePermanent(HMENU menu);

  BOOL Attach(HMENU menu);
  HMENU Detach();
  BOOL CreateMenu() { return Attach(::CreateMenu()); }
  BOOL CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
  BOOL LoadMenu(UINT resourceId);
  BOOL DestroyMenu();

  BOOL AppendMenu(UINT flags, UINT_PTR idOrSubmenu = 0, const char* text = nullptr) {
    return ::AppendMenuA(m_hMenu, flags, idOrSubmenu, text);
  }
  BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idOrSubmenu = 0, const char* text = nullptr) {
    return ::InsertMenuA(m_hMenu, position, flags, idOrSubmenu, text);
  }
  BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR idOrSubmenu = 0, const char* text = nullptr) {
    return ::ModifyMenuA(m_hMenu, position, flags, idOrSubmenu, text);
  }
  BOOL RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }
  BOOL DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
  UINT EnableMenuItem(UINT id, UINT enable) { return static_cast<UINT>(::EnableMenuItem(m_hMenu, id, enable)); }
  UINT CheckMenuItem(UINT id, UINT check) { return static_cast<UINT>(::CheckMenuItem(m_hMenu, id, check)); }

  int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
  UINT GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
  UINT GetMenuState(UINT id, UINT flags) const { return ::GetMenuState(m_hMenu, id, flags); }
  CMenu* GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }

  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr);

  // Owner-drawn items.
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}

  // The window procedure's part: notes the popup about to be shown (WM_INITMENUPOPUP).
  static void NoteInitMenuPopup(HMENU popup);
  // Offers an owner-drawn menu item's WM_MEASUREITEM or WM_DRAWITEM to its menu object; TRUE
  // when one took it.
  static BOOL RouteOwnerDraw(UINT message, LPARAM lParam);
  // The permanent menu object whose own items include the one with that item data (when it
  // is not 0) or that command id, searched in menu and its submenus; null when none.
  static CMenu* FindItemOwner(HMENU menu, ULONG_PTR itemData, UINT id);
};

