/*
 * Builds and edits menus whose items are flagged as owner-drawn, pairing each item it adds with a
 * heap record of text, flags and image. The record's address travels as the item's data, and
 * m_items owns the record. LoadMenu reads a binary template and feeds it through AppendItemW, with
 * one child object for each popup. Calls that name a command id first search the submenu objects
 * for the menu holding it, then work there by position. RecordAt leads from a position back to the
 * record.
 */
#include "ui/bitmap_menu.h"

#include "base/little_endian.h"

#include <algorithm>

namespace {

LONG g_liveRecords = 0;

// The length of -1 makes the counts include the terminator: "ab" gives n = 3, and the resize then
// cuts the string to 2 characters. A failed conversion (n = 0) ends as an empty string.
std::wstring Widen(const char* text) {
  if (!text || !*text) return {};
  int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::wstring wide(static_cast<size_t>(n > 0 ? n : 1), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), n);
  wide.resize(wcslen(wide.c_str()));
  return wide;
}

CString Narrow(const std::wstring& text) {
  if (text.empty()) return CString();
  int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  CString out;
  char* buffer = out.GetBuffer(n);
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, buffer, n, nullptr, nullptr);
  // Sets the CString's length from the terminator that the conversion wrote.
  out.ReleaseBuffer();
  return out;
}

// For an owner-drawn item this is the pointer given to AppendMenuW, InsertMenuW or ModifyMenuW. A
// position that doesn't exist gives 0, which RecordAt turns into null.
ULONG_PTR ItemData(HMENU menu, UINT position) {
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_DATA;
  return GetMenuItemInfoW(menu, position, TRUE, &info) ? info.dwItemData : 0;
}

// The standard menu template: a header of two words, then items (flags, an id unless a
// popup, a zero-ended wide text).
struct TemplateReader {
  const BYTE* at;
  const BYTE* end;
  bool Word(WORD& out) {
    // Compares the bytes left rather than moving the pointer first, so a template with an odd byte
    // at its end stops here.
    if (end - at < 2) return false;
    out = LoadLe16(at);
    at += 2;
    return true;
  }
  // False means the data ended before the closing zero; out then holds the part read so far.
  bool Text(std::wstring& out) {
    out.clear();
    for (WORD ch; Word(ch);) {
      if (ch == 0) return true;
      out += static_cast<wchar_t>(ch);
    }
    return false;
  }
};

}  // namespace

BitmapMenuItem::BitmapMenuItem() { InterlockedIncrement(&g_liveRecords); }
BitmapMenuItem::~BitmapMenuItem() {
  if (imageList) ImageList_Destroy(imageList);
  InterlockedDecrement(&g_liveRecords);
}
LONG BitmapMenuItem::LiveCount() { return g_liveRecords; }

CBitmapMenu::~CBitmapMenu() { DestroyMenu(); }

// Takes down the submenu objects first, then the handle, then this menu's records. Destroying a
// menu handle also destroys the submenus attached to it, so the children detach theirs beforehand;
// otherwise their destructors would destroy the same handles a second time.
void CBitmapMenu::Release(bool destroyHandle) {
  for (auto& sub : m_ownedSubMenus) {
    sub->Release(false);  // their handles go with this menu's
    sub->Detach();
  }
  m_ownedSubMenus.clear();
  m_subMenus.clear();
  if (destroyHandle && m_hMenu) ::DestroyMenu(Detach());
  m_items.clear();
}

BOOL CBitmapMenu::DestroyMenu() {
  bool had = m_hMenu != nullptr;
  Release(true);
  return had;
}

BOOL CBitmapMenu::LoadMenu(const char* resource) {
  HINSTANCE module = AfxGetResourceHandle();
  HRSRC found = FindResourceA(module, resource, reinterpret_cast<LPCSTR>(RT_MENU));
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const BYTE* bytes = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  if (!bytes) return FALSE;
  // The old menu goes once the resource has been found and locked, so a wrong resource name leaves
  // it untouched.
  DestroyMenu();
  if (!CreateMenu()) return FALSE;

  TemplateReader reader{bytes, bytes + SizeofResource(module, found)};
  WORD version = 0;
  WORD offset = 0;
  if (!reader.Word(version) || !reader.Word(offset)) return FALSE;
  // The second header word is the number of bytes between the header and the first item.
  reader.at += offset;

  // The levels being filled; a popup item that ends its own level closes that level as soon as
  // its submenu closes.
  struct Level {
    CBitmapMenu* menu;
    // True if the popup that opened this level was the last item of the level above.
    bool closesParent;
  };
  std::vector<Level> levels{{this, false}};
  while (!levels.empty()) {
    WORD flags = 0;
    WORD id = 0;
    std::wstring text;
    if (!reader.Word(flags)) return FALSE;
    // A popup has no id word in the template; reading one would swallow the first character of its
    // text.
    if (!(flags & MF_POPUP) && !reader.Word(id)) return FALSE;
    if (!reader.Text(text)) return FALSE;
    CBitmapMenu* current = levels.back().menu;
    // MF_END marks the last item of a level in the template and is no property of the item itself.
    UINT itemFlags = flags & ~static_cast<UINT>(MF_END);
    if (flags & MF_POPUP) {
      auto sub = std::make_unique<CBitmapMenu>();
      if (!sub->CreatePopupMenu()) return FALSE;
      CBitmapMenu* child = sub.get();
      // The parent owns the child from here on, so the raw pointer in levels stays good while the
      // vector of owners grows.
      current->m_ownedSubMenus.push_back(std::move(sub));
      current->AppendItemW(text.c_str(), itemFlags, reinterpret_cast<UINT_PTR>(child->m_hMenu), -1);
      // The popup's own items come next in the template, so the following rounds fill the child.
      levels.push_back({child, (flags & MF_END) != 0});
      continue;
    }
    current->AppendItemW(text.c_str(), itemFlags, id, -1);
    if (!(flags & MF_END)) continue;
    // One end mark can close several levels. If the bar's last popup holds a single item, that
    // item closes the popup, whose closesParent then closes the bar too; levels is empty and the
    // outer loop ends.
    bool closeNext = true;
    while (closeNext && !levels.empty()) {
      Level closed = levels.back();
      levels.pop_back();
      closed.menu->AlignAccelerators();
      closeNext = closed.closesParent;
    }
  }

  // Only the popups are drawn by the program: the bar's own items are plain text again.
  for (int i = 0; i < GetMenuItemCount(); ++i) {
    BitmapMenuItem* record = RecordAt(i);
    if (!record) continue;
    UINT kind = (record->flags & MF_POPUP) ? MF_POPUP : MF_STRING;
    ::ModifyMenuW(m_hMenu, static_cast<UINT>(i), MF_BYPOSITION | kind, record->idOrSubmenu, record->text.c_str());
  }
  return TRUE;
}

// Makes the record for an item about to be added and adjusts flags in place, so that the caller
// passes Windows the same flags the record keeps. The result is a raw pointer that the caller must
// own; both callers wrap it in a unique_ptr at once.
BitmapMenuItem* CBitmapMenu::NewRecord(const wchar_t* text, UINT& flags, UINT_PTR idOrSubmenu, int imageResource) {
  if (idOrSubmenu == 0) {
    // An id of 0 means a separator whatever was asked for; of the incoming flags just
    // MF_BYPOSITION survives.
    flags = MF_SEPARATOR | MF_OWNERDRAW | (flags & MF_BYPOSITION);
  } else {
    flags |= MF_OWNERDRAW;
  }
  if (flags & MF_POPUP) m_subMenus.push_back(reinterpret_cast<HMENU>(idOrSubmenu));
  auto record = std::make_unique<BitmapMenuItem>();
  record->text = text ? text : L"";
  record->imageResource = imageResource;
  if (imageResource >= 0) {
    record->imageIndex = 0;
    FindToolbarImage(static_cast<UINT>(idOrSubmenu), imageResource, record->imageIndex);
    record->imageList = ImageList_Create(m_iconWidth, m_iconHeight, ILC_COLORDDB | ILC_MASK, 1, 1);
    // A missing image doesn't fail the item: it goes on without one, marked by -1. Clearing the
    // handle after destroying it keeps the record's destructor from destroying it again.
    if (!record->imageList || !AddBitmapToImageList(record->imageList, imageResource)) {
      if (record->imageList) ImageList_Destroy(record->imageList);
      record->imageList = nullptr;
      record->imageIndex = record->imageResource = -1;
    }
  }
  record->flags = flags;
  record->idOrSubmenu = idOrSubmenu;
  return record.release();
}

BOOL CBitmapMenu::AppendItemW(const wchar_t* text, UINT flags, UINT_PTR idOrSubmenu, int imageResource) {
  std::unique_ptr<BitmapMenuItem> record(NewRecord(text, flags, idOrSubmenu, imageResource));
  if (!::AppendMenuW(m_hMenu, flags, idOrSubmenu, reinterpret_cast<const wchar_t*>(record.get()))) return FALSE;
  // Stored after Windows has accepted the item; on failure the unique_ptr frees the record.
  // Growing the vector moves the owners, not the records, so the address held by the menu stays
  // valid.
  m_items.push_back(std::move(record));
  return TRUE;
}

BOOL CBitmapMenu::InsertItemW(UINT position, const wchar_t* text, UINT flags, UINT_PTR idOrSubmenu,
                              int imageResource) {
  // Without MF_BYPOSITION the position is a command id. The item may sit in a submenu, so the
  // insertion is repeated by position on the menu that holds it.
  if (!(flags & MF_BYPOSITION)) {
    int at = -1;
    CBitmapMenu* owner = FindById(position, at);
    if (!owner) return FALSE;
    return owner->InsertItemW(static_cast<UINT>(at), text, flags | MF_BYPOSITION, idOrSubmenu, imageResource);
  }
  std::unique_ptr<BitmapMenuItem> record(NewRecord(text, flags, idOrSubmenu, imageResource));
  int count = GetMenuItemCount();
  // Both -1 and a position past the end mean append: with 3 items, position 7 becomes 3.
  int at = static_cast<int>(position) == -1 || static_cast<int>(position) > count ? count : static_cast<int>(position);
  if (!::InsertMenuW(m_hMenu, static_cast<UINT>(at), flags | MF_BYPOSITION, idOrSubmenu,
                     reinterpret_cast<const wchar_t*>(record.get()))) {
    return FALSE;
  }
  // Records stay in item order: after the record of the item in front, if any.
  BitmapMenuItem* before = at > 0 ? RecordAt(at - 1) : nullptr;
  auto place = std::find_if(m_items.begin(), m_items.end(), [&](const auto& r) { return r.get() == before; });
  // If the item in front has no record, the position itself is used, limited to the number of
  // records: at = 2 with one record inserts at index 1.
  m_items.insert(before && place != m_items.end() ? place + 1 : m_items.begin() + std::min<size_t>(at, m_items.size()),
                 std::move(record));
  return TRUE;
}

BOOL CBitmapMenu::AppendMenu(UINT flags, UINT_PTR idOrSubmenu, const char* text, int imageResource) {
  return AppendItemW(Widen(text).c_str(), flags, idOrSubmenu, imageResource);
}

BOOL CBitmapMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idOrSubmenu, const char* text, int imageResource) {
  return InsertItemW(position, Widen(text).c_str(), flags, idOrSubmenu, imageResource);
}

BOOL CBitmapMenu::ModifyItem(const char* text, UINT id, HIMAGELIST imageList, int imageIndex) {
  std::wstring wide = Widen(text);
  // Widen turns null into an empty string, so null is passed on separately: it means keep the
  // text, while "" clears it.
  return ModifyItemW(text ? wide.c_str() : nullptr, id, imageList, imageIndex);
}

BOOL CBitmapMenu::ModifyItemW(const wchar_t* text, UINT id, HIMAGELIST imageList, int imageIndex) {
  int position = -1;
  CBitmapMenu* owner = FindById(id, position);
  BitmapMenuItem* record = owner ? owner->RecordAt(position) : nullptr;
  if (!record) return FALSE;  // no item, no record: records stay in step with the items
  if (text) record->text = text;
  if (record->imageList) ImageList_Destroy(record->imageList);
  record->imageList = nullptr;
  // The record gets its own copy of the icon and destroys it later; the caller's list stays the
  // caller's. Without a list, or if the copy fails, the item ends up with no image.
  if (imageList && (record->imageList = CopyImageListIcon(imageList, imageIndex)) != nullptr) {
    record->imageIndex = 0;
    record->imageResource = 0;
  } else {
    record->imageIndex = record->imageResource = -1;
  }
  // The call below finds the item by command id, so a position flag left over from its insertion
  // has to go.
  record->flags = (record->flags | MF_OWNERDRAW) & ~static_cast<UINT>(MF_BYPOSITION);
  return ::ModifyMenuW(owner->m_hMenu, id, record->flags | MF_BYCOMMAND, record->idOrSubmenu,
                       reinterpret_cast<const wchar_t*>(record));
}

// The item's data is compared with the owned records before it is used as a pointer. An item whose
// data is not one of this menu's records gives null, so callers must check.
BitmapMenuItem* CBitmapMenu::RecordAt(int position) const {
  if (position < 0) return nullptr;
  auto* data = reinterpret_cast<BitmapMenuItem*>(ItemData(m_hMenu, static_cast<UINT>(position)));
  for (const auto& record : m_items) {
    if (record.get() == data) return data;
  }
  return nullptr;
}

// Searches depth first in item order and returns the menu that directly holds the item; position
// is an index into that menu and is set only on success. An item that opens a submenu doesn't
// match by itself.
const CBitmapMenu* CBitmapMenu::FindById(UINT id, int& position) const {
  int count = GetMenuItemCount();
  for (int i = 0; i < count; ++i) {
    HMENU sub = ::GetSubMenu(m_hMenu, i);
    if (!sub && ::GetMenuItemID(m_hMenu, i) == id) {
      position = i;
      return this;
    }
    if (sub) {
      // Only submenus with a permanent MFC object of this class are searched; for others the
      // lookup or the cast gives null.
      auto* child = dynamic_cast<const CBitmapMenu*>(CMenu::FromHandlePermanent(sub));
      if (child) {
        if (const CBitmapMenu* found = child->FindById(id, position)) return found;
      }
    }
  }
  return nullptr;
}

CBitmapMenu* CBitmapMenu::FindById(UINT id, int& position) {
  // The cast to const selects the other overload; without it this function would call itself
  // forever.
  return const_cast<CBitmapMenu*>(static_cast<const CBitmapMenu*>(this)->FindById(id, position));
}

BOOL CBitmapMenu::GetMenuText(UINT item, CString& text, UINT flags) const {
  int position = static_cast<int>(item);
  // By position the item is looked up in this menu alone, by id in the submenus as well.
  const CBitmapMenu* owner = (flags & MF_BYPOSITION) ? this : FindById(item, position);
  BitmapMenuItem* record = owner ? owner->RecordAt(position) : nullptr;
  if (!record) return FALSE;
  text = Narrow(record->text);
  return TRUE;
}

BOOL CBitmapMenu::SetMenuText(UINT item, const char* text, UINT flags) {
  int position = static_cast<int>(item);
  CBitmapMenu* owner = (flags & MF_BYPOSITION) ? this : FindById(item, position);
  BitmapMenuItem* record = owner ? owner->RecordAt(position) : nullptr;
  if (!record) return FALSE;
  record->text = Widen(text);
  return TRUE;
}

// For a handle without a permanent object MFC returns a temporary wrapper, so callers shouldn't
// keep the pointer.
CMenu* CBitmapMenu::GetSubMenu(int position) const { return CMenu::FromHandle(::GetSubMenu(m_hMenu, position)); }

BOOL CBitmapMenu::RemoveMenu(UINT item, UINT flags) { return RemoveOrDelete(item, flags, false); }
BOOL CBitmapMenu::DeleteMenu(UINT item, UINT flags) { return RemoveOrDelete(item, flags, true); }

// Takes one item away together with its record and, for a popup this menu owns, the whole tree
// below it. An id is first resolved to the menu and position that hold it.
BOOL CBitmapMenu::RemoveOrDelete(UINT item, UINT flags, bool destroy) {
  if (!(flags & MF_BYPOSITION)) {
    int position = -1;
    CBitmapMenu* owner = FindById(item, position);
    if (!owner) return FALSE;
    return owner->RemoveOrDelete(static_cast<UINT>(position), flags | MF_BYPOSITION, destroy);
  }
  int position = static_cast<int>(item);
  std::unique_ptr<CBitmapMenu> child;  // the submenu object this menu made, if the item is its popup
  if (HMENU sub = ::GetSubMenu(m_hMenu, position)) {
    auto owned = std::find_if(m_ownedSubMenus.begin(), m_ownedSubMenus.end(),
                              [&](const auto& menu) { return menu->m_hMenu == sub; });
    if (owned != m_ownedSubMenus.end()) {
      // Moved into a local so that the submenu object outlives the menu call below.
      child = std::move(*owned);
      m_ownedSubMenus.erase(owned);
      // Runs from the last item to the first, because each removal shifts the positions of the
      // items behind it.
      for (int i = child->GetMenuItemCount() - 1; i >= 0; --i) {
        child->RemoveOrDelete(static_cast<UINT>(i), MF_BYPOSITION, destroy);
      }
    }
    m_subMenus.erase(std::remove(m_subMenus.begin(), m_subMenus.end(), sub), m_subMenus.end());
  }
  // Fetched before the item goes; afterwards the position belongs to the next item or to none.
  BitmapMenuItem* record = RecordAt(position);
  BOOL done = destroy ? CMenu::DeleteMenu(static_cast<UINT>(position), MF_BYPOSITION)
                      : CMenu::RemoveMenu(static_cast<UINT>(position), MF_BYPOSITION);
  m_items.erase(std::remove_if(m_items.begin(), m_items.end(), [&](const auto& r) { return r.get() == record; }),
                m_items.end());
  // DeleteMenu has destroyed the submenu already; after RemoveMenu the emptied submenu goes
  // with its object.
  if (child && destroy && done) child->Detach();
  return done;
}
