// Measuring and drawing of the bitmap menu's items, in the classic and the flat look, and the
// small drawing helpers.
#include <algorithm>

#include "ui/bitmap_menu.h"
#include "ui/detail/menu_mem_dc.h"
#include "ui/test_seams.h"

namespace {

COLORREF DefaultSysColor(int index) { return GetSysColor(index); }
// SysColor calls through this pointer without a check. That holds because it starts at the default
// and SetMenuSysColorSource turns a null source back into the default.
SysColorSource g_sysColor = &DefaultSysColor;

// The looks' settings (fixed): flat where face and menu colours differ, classic where they are
// equal; a disabled item may be drawn selected in the classic look only.
constexpr bool kFlatWhenColoursDiffer = true;
// While this stays false, DrawItem reaches DrawFlat only when the two colours differ. The branches
// in DrawFlat for equal colours come into play only if it becomes true.
constexpr bool kFlatWhenColoursEqual = false;
constexpr bool kClassicSelectsDisabled = true;
constexpr bool kFlatSelectsDisabled = false;

// Levels 1 and 3 mean a major version of 4 or more, on the Windows 9x platform and on the others
// respectively; 0 and 2 are the older ones. A failed query counts as 2, so the menus then draw
// without the newer edges.
int ComputeShellLevel() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExA(&version)) return 2;
#pragma GCC diagnostic pop
  if (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) return version.dwMajorVersion >= 4 ? 1 : 0;
  return version.dwMajorVersion >= 4 ? 3 : 2;
}

// The menu font of the system's non-client metrics, in the given weight.
HFONT CreateMenuFont(LONG weight) {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    // The stock font comes in its own weight whatever was asked for, so with this fallback the
    // bold item looks like the rest.
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  }
  metrics.lfMenuFont.lfWeight = weight;
  return CreateFontIndirectA(&metrics.lfMenuFont);
}

// Owns a font for one scope. Whoever selects it into a context must select the old font back
// before the scope ends, because a font still selected can't be deleted properly.
class MenuFont {
 public:
  explicit MenuFont(LONG weight) : m_font(CreateMenuFont(weight)) {}
  ~MenuFont() { DeleteObject(m_font); }
  operator HFONT() const { return m_font; }

 private:
  HFONT m_font;
};

// The main window's context, or the screen's when there is no main window.
class MainWindowDC {
 public:
  // The window handle is kept beside the context because ReleaseDC needs the same window that
  // GetDC was given; null stands for the screen in both calls.
  MainWindowDC() {
    CWinApp* app = AfxGetApp();
    m_hwnd = app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr;
    m_dc = GetDC(m_hwnd);
  }
  ~MainWindowDC() { ReleaseDC(m_hwnd, m_dc); }
  operator HDC() const { return m_dc; }

 private:
  HWND m_hwnd;
  HDC m_dc;
};

void Fill(CDC* dc, const CRect& rect, COLORREF colour) { dc->FillSolidRect(rect, colour); }

void Frame(CDC* dc, const CRect& rect, COLORREF colour) {
  CBrush brush(colour);
  dc->FrameRect(rect, &brush);
}

void FillFramed(CDC* dc, const CRect& rect, COLORREF colour) {
  Fill(dc, rect, colour);
  Frame(dc, rect, colour);
}

// The item's image embossed on the background, as a disabled item shows it.
void DrawDisabledImage(CDC* dc, const BitmapMenuItem& item, int x, int y, int width, int height,
                       COLORREF background) {
  // The bitmap is a temporary one owned here. DrawDisabledBitmap selects it out of its own context
  // before returning, so it can be deleted straight afterwards.
  HBITMAP bitmap = CBitmapMenu::IconToBitmap(item.imageList, item.imageIndex);
  CBitmapMenu::DrawDisabledBitmap(dc, x, y, width, height, bitmap, background);
  DeleteObject(bitmap);
}

// Draws a one-pixel edge. The top and left lines stop one pixel short, so the top right and bottom
// left corners take the second colour. A light first colour looks raised; swapping the two looks
// sunken.
void Draw3d(CDC* dc, const CRect& rect, COLORREF topLeft, COLORREF bottomRight) {
  int w = rect.Width();
  int h = rect.Height();
  dc->FillSolidRect(rect.left, rect.top, w - 1, 1, topLeft);
  dc->FillSolidRect(rect.left, rect.top, 1, h - 1, topLeft);
  dc->FillSolidRect(rect.right - 1, rect.top, 1, h, bottomRight);
  dc->FillSolidRect(rect.left, rect.bottom - 1, w, 1, bottomRight);
}

void EtchedLine(CDC* dc, int left, int right, int y) {
  RECT line{left, y, right, y + 2};
  DrawEdge(dc->m_hDC, &line, EDGE_ETCHED, BF_TOP);
}

// Looks the item up by command id, not by position. The drawing code uses the answer only to
// choose a dot over a tick for a checked item without an image; the check bitmap itself isn't
// drawn.
bool HasCheckBitmap(HMENU menu, UINT id) {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_CHECKMARKS;
  return GetMenuItemInfoA(menu, id, FALSE, &info) && info.hbmpChecked;
}

}  // namespace

void SetMenuSysColorSource(SysColorSource source) { g_sysColor = source ? source : &DefaultSysColor; }
COLORREF CBitmapMenu::SysColor(int index) { return g_sysColor(index); }

// The version is queried once, on the first call, and the level is kept for the life of the
// process.
int CBitmapMenu::GetShellLevel() {
  static const int level = ComputeShellLevel();
  return level;
}

bool CBitmapMenu::IsNewShell() {
  int level = GetShellLevel();
  return level == 1 || level == 3;
}

COLORREF CBitmapMenu::LightenColor(COLORREF colour, double factor) {
  if (!(factor > 0.0 && factor <= 1.0)) return colour;
  auto up = [factor](int c) { return static_cast<BYTE>(c + factor * (255 - c)); };
  return RGB(up(GetRValue(colour)), up(GetGValue(colour)), up(GetBValue(colour)));
}

void CBitmapMenu::DrawTick(CDC* dc, int x, int y, COLORREF colour) {
  // Top of the stroke in each of the seven columns. LineTo leaves out its end point, so each
  // stroke is three pixels high and the tick fills a 7 by 7 square.
  static const int kOffsets[7] = {2, 3, 4, 3, 2, 1, 0};
  CPen pen(PS_SOLID, 1, colour);
  CPen* old = dc->SelectObject(&pen);
  for (int i = 0; i < 7; ++i) {
    dc->MoveTo(x + i, y + kOffsets[i]);
    dc->LineTo(x + i, y + kOffsets[i] + 3);
  }
  dc->SelectObject(old);
}

void CBitmapMenu::DrawRadioDot(CDC* dc, int x, int y, COLORREF colour) {
  CPen pen(PS_SOLID, 1, colour);
  CBrush brush(colour);
  CPen* oldPen = dc->SelectObject(&pen);
  CBrush* oldBrush = dc->SelectObject(&brush);
  ::Ellipse(dc->m_hDC, x, y, x + 6, y + 6);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

void CBitmapMenu::DrawDisabledBitmap(CDC* dc, int x, int y, int width, int height, HBITMAP bitmap,
                                     COLORREF background) {
  HDC source = CreateCompatibleDC(dc->m_hDC);
  HDC mask = CreateCompatibleDC(dc->m_hDC);
  HBITMAP maskBitmap = CreateBitmap(width, height, 1, 1, nullptr);
  HGDIOBJ oldSource = SelectObject(source, bitmap);
  HGDIOBJ oldMask = SelectObject(mask, maskBitmap);
  // White in the mask where the picture has the background colours, black for its shape.
  SetBkColor(source, SysColor(COLOR_BTNFACE));
  // Copying from colour to monochrome turns pixels equal to the source's background colour white
  // and all others black, which is why SetBkColor comes before each copy. The second copy is ORed
  // in, so a pixel matching either colour ends up white.
  BitBlt(mask, 0, 0, width, height, source, 0, 0, SRCCOPY);
  SetBkColor(source, SysColor(COLOR_BTNHIGHLIGHT));
  BitBlt(mask, 0, 0, width, height, source, 0, 0, SRCPAINT);

  dc->FillSolidRect(x, y, width, height, background);
  // When a monochrome bitmap is copied to a colour context, black bits take the text colour and
  // white bits the background colour. Pure black and white are needed here for the raster
  // operation below to work as a clean mask.
  COLORREF oldText = ::SetTextColor(dc->m_hDC, RGB(0, 0, 0));
  COLORREF oldBk = ::SetBkColor(dc->m_hDC, RGB(255, 255, 255));
  constexpr DWORD kPaintShape = 0x00B8074A;  // the brush where the mask is black
  // The highlight goes first, one pixel down and right, and the shadow then covers it at the true
  // position, leaving a light rim. The first pass therefore reaches one pixel beyond the given
  // width and height.
  for (int pass = 0; pass < 2; ++pass) {
    HBRUSH brush = CreateSolidBrush(SysColor(pass == 0 ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW));
    HGDIOBJ oldBrush = SelectObject(dc->m_hDC, brush);
    int offset = pass == 0 ? 1 : 0;
    BitBlt(dc->m_hDC, x + offset, y + offset, width, height, mask, 0, 0, kPaintShape);
    SelectObject(dc->m_hDC, oldBrush);
    DeleteObject(brush);
  }
  ::SetTextColor(dc->m_hDC, oldText);
  ::SetBkColor(dc->m_hDC, oldBk);
  SelectObject(mask, oldMask);
  SelectObject(source, oldSource);
  DeleteObject(maskBitmap);
  DeleteDC(mask);
  DeleteDC(source);
}

// Returns a bitmap the caller must delete. It has the size of the list's images, or the default 16
// by 15 if the size can't be read, with the menu colour behind the transparent parts.
HBITMAP CBitmapMenu::IconToBitmap(HIMAGELIST list, int index) {
  int width = kIconWidth;
  int height = kIconHeight;
  ImageList_GetIconSize(list, &width, &height);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  RECT all{0, 0, width, height};
  HBRUSH menu = CreateSolidBrush(SysColor(COLOR_MENU));
  FillRect(memory, &all, menu);
  DeleteObject(menu);
  ImageList_Draw(list, index, memory, 0, 0, ILD_TRANSPARENT);
  // The bitmap has to leave the memory context before it is handed out, since a bitmap can be
  // selected into only one context at a time.
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

// Makes a new list holding just this one image, at index 0, which the caller must destroy. Null
// comes back for a null source or when any step fails, and the temporary icon is destroyed on both
// outcomes once it exists.
HIMAGELIST CBitmapMenu::CopyImageListIcon(HIMAGELIST source, int index) {
  int width = 0;
  int height = 0;
  if (!source || !ImageList_GetIconSize(source, &width, &height)) return nullptr;
  HICON icon = ImageList_GetIcon(source, index, ILD_TRANSPARENT);
  if (!icon) return nullptr;
  HIMAGELIST copy = ImageList_Create(width, height, ILC_COLORDDB | ILC_MASK, 1, 1);
  if (copy && ImageList_AddIcon(copy, icon) < 0) {
    ImageList_Destroy(copy);
    copy = nullptr;
  }
  DestroyIcon(icon);
  return copy;
}

BOOL CBitmapMenu::FindToolbarImage(UINT id, int toolbarResource, int& index) {
  // The toolbar resource: version, button width and height, count, then the buttons' command
  // ids (0 for a separator, which has no image).
  HINSTANCE module = AfxGetResourceHandle();
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(toolbarResource), MAKEINTRESOURCEA(241));
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const WORD* words = loaded ? static_cast<const WORD*>(LockResource(loaded)) : nullptr;
  DWORD size = found ? SizeofResource(module, found) : 0;
  if (!words || size < 8) return FALSE;
  WORD count = words[3];
  // Four words of header plus one word per button must fit in the resource: three buttons need 14
  // bytes. This keeps the loop below from reading past the end.
  if (8 + 2 * static_cast<DWORD>(count) > size) return FALSE;
  int image = 0;
  for (WORD i = 0; i < count; ++i) {
    WORD command = words[4 + i];
    // Separators don't advance the image number. With the ids 100, 0, 101 the command 101 is the
    // third entry but image 1.
    if (command == 0) continue;
    if (command == id) {
      if (image > 0) index = image;
      return TRUE;
    }
    ++image;
  }
  return FALSE;
}

// A count stated in the header wins over the bit depth, so an 8-bit bitmap that declares 16
// colours gives 16. Zero means a depth without a default palette, such as 24 bits.
int CBitmapMenu::BitmapColorCount(const BITMAPINFOHEADER& header) {
  if (header.biClrUsed) return static_cast<int>(header.biClrUsed);
  switch (header.biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

BOOL CBitmapMenu::AddBitmapToImageList(HIMAGELIST list, int resource) {
  HINSTANCE module = AfxGetResourceHandle();
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(resource), reinterpret_cast<LPCSTR>(RT_BITMAP));
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const auto* header = loaded ? static_cast<const BITMAPINFOHEADER*>(LockResource(loaded)) : nullptr;
  if (!header || SizeofResource(module, found) < sizeof(BITMAPINFOHEADER)) return FALSE;
  HBITMAP bitmap = BitmapColorCount(*header) == 16
                       ? CreateMappedBitmap(module, resource, 0, nullptr, 0)  // standard colours → system colours
                       : LoadBitmapA(module, MAKEINTRESOURCEA(resource));
  if (!bitmap) return FALSE;
  // Pixels in the button face colour become transparent. The list takes its own copy of the
  // picture, so the bitmap can be deleted whether or not the call succeeds.
  int added = ImageList_AddMasked(list, bitmap, SysColor(COLOR_BTNFACE));
  DeleteObject(bitmap);
  return added >= 0;
}

void CBitmapMenu::AlignAccelerators() {
  MainWindowDC dc;
  MenuFont font(FW_NORMAL);
  HGDIOBJ old = SelectObject(dc, font);
  auto width = [&](const std::wstring& text) {
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
  };
  LONG widest = 0;
  for (const auto& record : m_items) {
    // Each label is measured with one extra blank, so even the widest one keeps a gap before its
    // accelerator. Items without a tab count towards the width too, though their text isn't
    // changed.
    widest = std::max(widest, width(record->text.substr(0, record->text.find(L'\t')) + L" "));
  }
  for (const auto& record : m_items) {
    size_t tab = record->text.find(L'\t');
    if (tab == std::wstring::npos) continue;
    std::wstring label = record->text.substr(0, tab);
    // Adds blanks until the label reaches the common width. If the widest label is 50 pixels and a
    // blank is 4, the target is 54, and a label of 30 gets six blanks. The result can overshoot by
    // less than one blank.
    for (LONG w = width(label); w < widest;) {
      label += L' ';
      LONG grown = width(label);
      if (grown <= w) break;  // a font without a blank's width: stop rather than loop
      w = grown;
    }
    record->text = label + record->text.substr(tab);
  }
  SelectObject(dc, old);
}

void CBitmapMenu::MeasureItem(LPMEASUREITEMSTRUCT measure) {
  auto* record = reinterpret_cast<BitmapMenuItem*>(measure->itemData);
  if (!record) return;
  if (record->flags & MF_SEPARATOR) {
    // A separator asks for no width, so it never widens the menu, and takes half the height of a
    // normal menu line.
    measure->itemWidth = 0;
    measure->itemHeight = static_cast<UINT>(GetSystemMetrics(SM_CYMENU) / 2);
    return;
  }
  MainWindowDC dc;
  MenuFont font(FW_NORMAL);
  // Older shells measure with the font already in the context. A null here also tells the code
  // below that there is nothing to select back.
  HGDIOBJ old = IsNewShell() ? SelectObject(dc, font) : nullptr;
  int length = static_cast<int>(record->text.size());
  int width = 0;
  if (GetShellLevel() == 0) {
    RECT box{0, 0, 0, 0};
    DrawTextW(dc, record->text.c_str(), length, &box, DT_SINGLELINE | DT_VCENTER | DT_CALCRECT);
    int w = box.right - box.left + 3;
    // Adds about three average characters of room: a width of 43 for 5 characters gives 43 + 3 *
    // 8, so 67. The test on the length avoids dividing by zero for an empty text.
    width = w + 3 * (length ? w / length : 0);
  } else {
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, record->text.c_str(), length, &size);
    width = size.cx;
  }
  if (old) SelectObject(dc, old);
  // Room for the image column on the left and an equal margin on the right: a text of 100 pixels
  // gives 133 with 16-pixel icons. The height leaves at least two pixels above and below the
  // image.
  measure->itemWidth = static_cast<UINT>(width + 2 * m_iconWidth + 1);
  measure->itemHeight = static_cast<UINT>(std::max(GetSystemMetrics(SM_CYMENU), m_iconHeight + 4));
}

void CBitmapMenu::DrawItem(LPDRAWITEMSTRUCT draw) {
  if (!draw || !draw->itemData) return;
  // On an old shell face and menu are the same colour by this choice, so those shells get the
  // classic look, as do palette displays.
  COLORREF face = SysColor(IsNewShell() ? COLOR_3DFACE : COLOR_MENU);
  COLORREF menu = SysColor(COLOR_MENU);
  bool palette = (GetDeviceCaps(draw->hDC, RASTERCAPS) & RC_PALETTE) != 0;
  bool flat = !palette && (face != menu ? kFlatWhenColoursDiffer : kFlatWhenColoursEqual);
  if (flat) {
    DrawFlat(draw);
  } else {
    DrawClassic(draw);
  }
}

void CBitmapMenu::DrawLabel(CDC* dc, const BitmapMenuItem& item, const CRect& rect, COLORREF colour, bool embossed) {
  // Zero means that no item is bold, so items with the id 0 must not match it.
  bool bold = m_boldItem != 0 && item.idOrSubmenu == m_boldItem;
  MenuFont font(bold ? FW_BOLD : FW_NORMAL);
  HGDIOBJ old = SelectObject(dc->m_hDC, font);
  int oldMode = dc->SetBkMode(TRANSPARENT);
  size_t firstTab = item.text.find(L'\t');
  std::wstring label = item.text.substr(0, firstTab);
  // The label ends at the first tab and the accelerator starts after the last one, so anything
  // between two tabs isn't drawn. Without a tab the accelerator is empty and its drawing is
  // skipped.
  std::wstring accelerator = firstTab == std::wstring::npos ? L"" : item.text.substr(item.text.rfind(L'\t') + 1);
  auto draw = [&](int dx, int dy, COLORREF c) {
    // The rectangle is built afresh for each pass, because narrowing its right side for the
    // accelerator must not carry over to the next one.
    CRect text(rect.left + m_iconWidth + 9 + dx, rect.top + dy, rect.right + dx, rect.bottom + dy);
    dc->SetTextColor(c);
    DrawTextW(dc->m_hDC, label.c_str(), static_cast<int>(label.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (!accelerator.empty()) {
      text.right -= m_iconWidth;
      DrawTextW(dc->m_hDC, accelerator.c_str(), static_cast<int>(accelerator.size()), &text,
                DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    }
  };
  if (embossed) draw(1, 1, SysColor(COLOR_BTNHIGHLIGHT));
  draw(0, 0, colour);
  dc->SetBkMode(oldMode);
  SelectObject(dc->m_hDC, old);
}

void CBitmapMenu::DrawCheckBoxClassic(CDC* dc, const CRect& rect, int dy, bool selected, bool dot) {
  CRect box(rect.left + 1, rect.top + dy + 2, rect.left + m_iconWidth + 1, rect.top + dy + m_iconHeight + 2);
  Fill(dc, box, SysColor(selected || !IsNewShell() ? COLOR_MENU : COLOR_3DLIGHT));
  if (IsNewShell()) DrawEdge(dc->m_hDC, &box, BDR_SUNKENOUTER, BF_RECT);
  if (dot) {
    DrawRadioDot(dc, box.left + 5, box.top + 4, SysColor(COLOR_MENUTEXT));
  } else {
    DrawTick(dc, box.left + 4, box.top + 4, SysColor(COLOR_MENUTEXT));
  }
}

void CBitmapMenu::DrawCheckBoxFlat(CDC* dc, const CRect& rect, int dy, bool faceDiffers, bool dot) {
  CRect box(rect.left + 2, rect.top + dy + 2, rect.left + m_iconWidth + 2,
            rect.top + dy + m_iconHeight + 2 + (faceDiffers ? 1 : 0));
  Fill(dc, box, LightenColor(SysColor(COLOR_HIGHLIGHT), 0.85));
  Frame(dc, box, SysColor(COLOR_HIGHLIGHT));
  if (dot) {
    DrawRadioDot(dc, box.left + 5, box.top + 4, SysColor(COLOR_MENUTEXT));
  } else {
    DrawTick(dc, box.left + 5, box.top + 4, SysColor(COLOR_MENUTEXT));
  }
}

void CBitmapMenu::DrawClassic(LPDRAWITEMSTRUCT draw) {
  CDC* dc = CDC::FromHandle(draw->hDC);
  const auto& item = *reinterpret_cast<BitmapMenuItem*>(draw->itemData);
  CRect rect(draw->rcItem);
  COLORREF face = SysColor(IsNewShell() ? COLOR_3DFACE : COLOR_MENU);
  bool disabled = (draw->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
  bool selected = (draw->itemState & ODS_SELECTED) != 0 && (!disabled || kClassicSelectsDisabled);
  bool checked = (draw->itemState & ODS_CHECKED) != 0;
  bool hasImage = item.imageResource >= 0 && item.imageList;
  // Centres the image with its two-pixel margins: a row of 23 with an icon of 15 gives 2. A row
  // that is too low gives 0 rather than a negative offset.
  int dy = std::max(0, (rect.Height() - m_iconHeight - 4) / 2);

  if (item.flags & MF_SEPARATOR) {
    Fill(dc, rect, face);
    EtchedLine(dc, rect.left, rect.right, rect.top + rect.Height() / 2);
    return;
  }

  COLORREF textColour = SysColor(COLOR_MENUTEXT);
  if (selected) {
    CRect fill = rect;
    // With an image or a mark the highlight starts to the right of the image column, which keeps
    // the face colour and gets its own box below.
    if (hasImage || checked) fill.left = rect.left + m_iconWidth + 5;
    Fill(dc, fill, SysColor(COLOR_HIGHLIGHT));
    textColour = SysColor(COLOR_HIGHLIGHTTEXT);
  } else {
    FillFramed(dc, rect, face);
  }

  CRect box(rect.left + 1, rect.top + dy + 1, rect.left + m_iconWidth + 3, rect.top + dy + m_iconHeight + 3);
  if (hasImage) {
    Frame(dc, box, face);
    if (disabled) {
      DrawDisabledImage(dc, item, rect.left + 2, rect.top + dy + 2, m_iconWidth, m_iconHeight, face);
    } else {
      if (selected) {
        Fill(dc, box, face);
        if (IsNewShell()) {
          // The edge is raised under the selection, but sunken when the item is also checked, so
          // the check stays visible on an item with an image.
          Draw3d(dc, box, SysColor(checked ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT),
                 SysColor(checked ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW));
        }
      } else if (checked) {
        Fill(dc, box, SysColor(COLOR_3DLIGHT));
        if (IsNewShell()) Draw3d(dc, box, SysColor(COLOR_BTNSHADOW), SysColor(COLOR_BTNHIGHLIGHT));
      } else {
        FillFramed(dc, box, face);
      }
      ImageList_Draw(item.imageList, item.imageIndex, dc->m_hDC, rect.left + 2, rect.top + dy + 2, ILD_TRANSPARENT);
    }
  } else if (checked) {
    DrawCheckBoxClassic(dc, rect, dy, selected, HasCheckBitmap(m_hMenu, draw->itemID));
  }

  if (disabled) {
    if (selected) {
      // A disabled item under the selection is written in the face colour on the highlight,
      // without embossing; unselected, it gets the embossed grey.
      DrawLabel(dc, item, rect, face, false);
    } else {
      DrawLabel(dc, item, rect, m_disabledColor, true);
    }
  } else {
    DrawLabel(dc, item, rect, textColour, false);
  }
}

void CBitmapMenu::DrawFlat(LPDRAWITEMSTRUCT draw) {
  CDC* target = CDC::FromHandle(draw->hDC);
  const auto& item = *reinterpret_cast<BitmapMenuItem*>(draw->itemData);
  CRect rect(draw->rcItem);
  COLORREF face = SysColor(IsNewShell() ? COLOR_3DFACE : COLOR_MENU);
  COLORREF menu = SysColor(COLOR_MENU);
  bool differ = face != menu;
  COLORREF bar = differ ? face : LightenColor(face, 0.35);
  COLORREF background = differ ? menu : RGB(255, 255, 255);
  COLORREF selectFill = LightenColor(SysColor(COLOR_HIGHLIGHT), differ ? 0.7 : 0.85);
  COLORREF selectFrame = SysColor(COLOR_HIGHLIGHT);
  bool disabled = (draw->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
  bool selected = (draw->itemState & ODS_SELECTED) != 0 && (!disabled || kFlatSelectsDisabled);
  bool checked = (draw->itemState & ODS_CHECKED) != 0;
  bool hasImage = item.imageResource >= 0 && item.imageList;
  int dy = std::max(0, (rect.Height() - m_iconHeight - 4) / 2);
  CRect barColumn(rect.left, rect.top, rect.left + m_iconWidth + 5, rect.bottom);

  if (item.flags & MF_SEPARATOR) {
    Fill(target, rect, background);
    FillFramed(target, barColumn, bar);
    // Starts at the left edge of the labels: the column is m_iconWidth + 5 wide, and four more
    // make the m_iconWidth + 9 that DrawLabel uses.
    EtchedLine(target, barColumn.right + 4, rect.right, rect.top + rect.Height() / 2);
    return;
  }

  std::unique_ptr<CMenuMemDC> memory;
  // Only disabled items are drawn through the memory context. The code below must use dc and not
  // target, and the object has to live until the label is drawn at the end.
  if (disabled) memory = std::make_unique<CMenuMemDC>(target, rect);
  CDC* dc = memory ? memory.get() : target;

  if (selected) {
    Fill(dc, rect, selectFill);
    Frame(dc, rect, selectFrame);
  } else {
    FillFramed(dc, rect, background);
    // The column has to follow the background, which fills the whole row and would cover it.
    FillFramed(dc, barColumn, bar);
  }

  CRect box(rect.left + 1, rect.top + dy + 1, rect.left + m_iconWidth + 3, rect.top + dy + m_iconHeight + 3);
  if (hasImage) {
    Frame(dc, box, bar);
    if (disabled) {
      CRect embossed(rect.left, rect.top + dy, rect.left + m_iconWidth + 4, rect.top + dy + m_iconHeight + 4);
      DrawDisabledImage(dc, item, rect.left + 3, rect.top + dy + 2, m_iconWidth, m_iconHeight, bar);
      // The embossing spills one pixel to the right of the image. With 16-pixel icons that is the
      // column at left + 19, which this frame paints over in the bar's colour.
      Frame(dc, embossed, bar);
    } else {
      if (selected) {
        Fill(dc, box, selectFill);
        if (checked && IsNewShell()) {
          Frame(dc, CRect(box.left, rect.top, box.right, rect.bottom), SysColor(COLOR_HIGHLIGHT));
        }
      } else if (checked) {
        CRect mark(rect.left + 1, rect.top, rect.left + m_iconWidth + 4, rect.bottom - (differ ? 1 : 0));
        Fill(dc, mark, LightenColor(SysColor(COLOR_HIGHLIGHT), 0.85));
        Frame(dc, mark, SysColor(COLOR_HIGHLIGHT));
      } else {
        CRect plain(rect.left, rect.top + dy, rect.left + m_iconWidth + 4, rect.top + dy + m_iconHeight + 4);
        FillFramed(dc, plain, bar);
      }
      ImageList_Draw(item.imageList, item.imageIndex, dc->m_hDC, rect.left + 3, rect.top + dy + 2, ILD_TRANSPARENT);
    }
  } else if (checked) {
    DrawCheckBoxFlat(dc, rect, dy, differ, HasCheckBitmap(m_hMenu, draw->itemID));
  }

  COLORREF textColour = SysColor(COLOR_MENUTEXT);
  // The flat look shows a disabled label by colour alone, without the embossing of the classic
  // one.
  if (disabled) textColour = differ ? m_disabledColor : LightenColor(m_disabledColor, 0.55);
  DrawLabel(dc, item, rect, textColour, false);
}
