// A popup menu that draws its own items: an image column with the item's picture, a tick or
// a dot; labels with right-aligned accelerators after a tab; one bold item; embossed disabled
// items. It draws in a classic three-dimensional look, or in a flat one with a tinted image
// column where the system's face and menu colours differ. Each item keeps a record (passed to
// the system as the item's data) that owns its text and image list.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/classlib/classlib.h"

struct BitmapMenuItem {
  BitmapMenuItem();
  ~BitmapMenuItem();
  BitmapMenuItem(const BitmapMenuItem&) = delete;
  BitmapMenuItem& operator=(const BitmapMenuItem&) = delete;

  std::wstring text;
  int imageIndex = -1;
  int imageResource = -1;  // the drawing tests this to know whether the item has an image
  UINT flags = 0;
  UINT_PTR idOrSubmenu = 0;
  HIMAGELIST imageList = nullptr;  // owned

  // How many records exist (the tests check that removing items frees theirs).
  static LONG LiveCount();
};

class CBitmapMenu : public CMenu {
 public:
  static constexpr int kIconWidth = 16;
  static constexpr int kIconHeight = 15;

  CBitmapMenu() = default;
  ~CBitmapMenu() override;

  void DrawItem(LPDRAWITEMSTRUCT item) override;
  void MeasureItem(LPMEASUREITEMSTRUCT item) override;
  virtual BOOL LoadMenuById(UINT id) { return LoadMenu(MAKEINTRESOURCEA(id)); }
  virtual BOOL LoadMenu(const char* resource);
  virtual BOOL DestroyMenu();

  // ANSI (GBK) forms of the wide operations below.
  BOOL AppendMenu(UINT flags, UINT_PTR idOrSubmenu = 0, const char* text = nullptr, int imageResource = -1);
  BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idOrSubmenu = 0, const char* text = nullptr,
                  int imageResource = -1);
  BOOL ModifyItem(const char* text, UINT id, HIMAGELIST imageList = nullptr, int imageIndex = 0);

  BOOL AppendItemW(const wchar_t* text, UINT flags, UINT_PTR idOrSubmenu, int imageResource);
  BOOL InsertItemW(UINT position, const wchar_t* text, UINT flags, UINT_PTR idOrSubmenu, int imageResource);
  // FALSE, and no record is made, when no item has the id.
  BOOL ModifyItemW(const wchar_t* text, UINT id, HIMAGELIST imageList, int imageIndex);

  // By position in this menu (MF_BYPOSITION) or by the first item with the command id in this
  // menu or its submenus, depth first.
  BOOL GetMenuText(UINT item, CString& text, UINT flags) const;
  BOOL SetMenuText(UINT item, const char* text, UINT flags);
  BOOL RemoveMenu(UINT item, UINT flags);
  BOOL DeleteMenu(UINT item, UINT flags);
  CMenu* GetSubMenu(int position) const;
  void SetBoldItem(UINT id) { m_boldItem = id; }

  // Pads the labels of the items with accelerators so that the accelerators line up.
  void AlignAccelerators();

  const std::vector<std::unique_ptr<BitmapMenuItem>>& Items() const { return m_items; }

  // Drawing helpers.
  static COLORREF LightenColor(COLORREF colour, double factor);
  static void DrawTick(CDC* dc, int x, int y, COLORREF colour);
  static void DrawRadioDot(CDC* dc, int x, int y, COLORREF colour);
  static void DrawDisabledBitmap(CDC* dc, int x, int y, int width, int height, HBITMAP bitmap, COLORREF background);
  static HBITMAP IconToBitmap(HIMAGELIST list, int index);
  static BOOL FindToolbarImage(UINT id, int toolbarResource, int& index);
  static BOOL AddBitmapToImageList(HIMAGELIST list, int resource);
  static int BitmapColorCount(const BITMAPINFOHEADER& header);
  static HIMAGELIST CopyImageListIcon(HIMAGELIST source, int index);

  // 0 to 3 as the system's version gives it (see the source); new shells are 1 and 3.
  static int GetShellLevel();
  static bool IsNewShell();

  // The system colours the menus draw with (GetSysColor unless a test replaced it:
  // ui/test_seams.h).
  static COLORREF SysColor(int index);

 protected:
  void DrawClassic(LPDRAWITEMSTRUCT item);
  void DrawFlat(LPDRAWITEMSTRUCT item);
  void DrawCheckBoxClassic(CDC* dc, const CRect& rect, int dy, bool selected, bool dot);
  void DrawCheckBoxFlat(CDC* dc, const CRect& rect, int dy, bool faceDiffers, bool dot);
  void DrawLabel(CDC* dc, const BitmapMenuItem& item, const CRect& rect, COLORREF colour, bool embossed);

  BitmapMenuItem* NewRecord(const wchar_t* text, UINT& flags, UINT_PTR idOrSubmenu, int imageResource);
  // The menu (this one or a submenu) whose own items include the id, and the item's position.
  CBitmapMenu* FindById(UINT id, int& position);
  const CBitmapMenu* FindById(UINT id, int& position) const;
  BitmapMenuItem* RecordAt(int position) const;
  BOOL RemoveOrDelete(UINT item, UINT flags, bool destroy);
  // Frees the records and the submenu objects; the handle itself only when destroyHandle.
  void Release(bool destroyHandle);

  std::vector<std::unique_ptr<BitmapMenuItem>> m_items;  // in the order of the items
  std::vector<HMENU> m_subMenus;                          // popups added to this menu
  std::vector<std::unique_ptr<CBitmapMenu>> m_ownedSubMenus;  // the ones LoadMenu made
  int m_iconWidth = kIconWidth;
  int m_iconHeight = kIconHeight;
  UINT m_boldItem = 0;
  COLORREF m_disabledColor = RGB(0x80, 0x80, 0x80);
};
