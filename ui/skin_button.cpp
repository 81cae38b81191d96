/*
 * Draws and runs an owner-drawn button that replaces the look of an existing dialog control.
 * Subclassing records the original button type and switches the control to owner-draw; from then
 * on the mouse, focus and check handlers only change state flags and invalidate, and DrawItem
 * turns those flags into background, edge, icon, caption and focus mark. The hover flag is set in
 * one place, on a mouse move over a flat button, and several handlers clear it through EndHover.
 * The button owns the icons it has accepted and destroys them when they are replaced or when it is
 * destroyed.
 */
#include "ui/skin_button.h"

#include <algorithm>
#include <vector>

BEGIN_MESSAGE_MAP(CSkinButton, CButton)
  ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
  ON_WM_MOUSEMOVE()
  ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
  ON_WM_KILLFOCUS()
  ON_WM_CANCELMODE()
  ON_WM_ACTIVATE()
  ON_WM_ENABLE()
  ON_WM_GETDLGCODE()
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_SYSCOLORCHANGE()
  ON_MESSAGE(BM_SETSTYLE, OnSetStyle)
  ON_MESSAGE(BM_SETCHECK, OnSetCheck)
  ON_MESSAGE(BM_GETCHECK, OnGetCheck)
END_MESSAGE_MAP()

namespace {

// Radio buttons are left out, so they are treated as plain push buttons.
bool IsCheckBoxType(UINT type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}

}  // namespace

CSkinButton::CSkinButton() { SetDefaultColors(FALSE); }

CSkinButton::~CSkinButton() {
  // Clean-up must never throw out of a destructor.
  try {
    FreeIcons();
    if (m_toolTip.m_hWnd) m_toolTip.DestroyWindow();
  } catch (...) {
  }
}

void CSkinButton::FreeIcons() {
  if (m_iconIn.handle) DestroyIcon(m_iconIn.handle);
  // Both slots may hold the same handle, which must be destroyed only once.
  if (m_iconOut.handle && m_iconOut.handle != m_iconIn.handle) DestroyIcon(m_iconOut.handle);
  m_iconIn = Icon{};
  m_iconOut = Icon{};
}

// ---- configuration ----

DWORD CSkinButton::SetIcon(HICON inIcon, HICON outIcon) {
  // The old icons go first, so a null inIcon simply leaves the button without any.
  FreeIcons();
  auto take = [](HICON icon, Icon& into) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return false;
    into.handle = icon;
    // An icon's hot spot is its centre, so twice the hot spot is the size: 16 gives 32.
    into.width = info.xHotspot * 2;
    into.height = info.yHotspot * 2;
    // GetIconInfo hands out fresh bitmap copies that the caller has to delete.
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    return true;
  };
  if (inIcon) {
    if (!take(inIcon, m_iconIn)) {
      FreeIcons();
      return 1;
    }
    // If no grey copy can be made, outIcon becomes null and the button draws inIcon in every
    // state.
    if (outIcon == kGrayIcon) outIcon = CreateGrayIcon(inIcon);
    if (outIcon && !take(outIcon, m_iconOut)) {
      m_iconIn = Icon{};  // the caller keeps an icon that was not taken
      m_iconOut = Icon{};
      return 1;
    }
  }
  if (m_hWnd) Invalidate();
  return 0;
}

DWORD CSkinButton::SetIconResource(int inId, int outId) {
  HINSTANCE module = AfxGetResourceHandle();
  HICON in = static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(inId), IMAGE_ICON, 0, 0, 0));
  HICON out = nullptr;
  // The id -2 asks for a grey copy made from the first icon, and 0 for no second icon.
  if (outId == -2) {
    out = kGrayIcon;
  } else if (outId != 0) {
    out = static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(outId), IMAGE_ICON, 0, 0, 0));
  }
  return SetIcon(in, out);
}

DWORD CSkinButton::SetFlat(BOOL flat, BOOL repaint) {
  m_flat = flat;
  if (repaint && m_hWnd) Invalidate();
  return 0;
}

// Chooses how far icon and caption move while the button is held down: style 0 by one pixel right
// and down, style 1 by two pixels down. An unknown style keeps the old offsets. Check-box mode
// does not use them.
DWORD CSkinButton::SetPressedStyle(int style, BOOL repaint) {
  switch (style) {
    case 0: m_pressedOffsetX = 1; m_pressedOffsetY = 1; break;
    case 1: m_pressedOffsetX = 0; m_pressedOffsetY = 2; break;
    default: return 6;
  }
  if (repaint && m_hWnd) Invalidate();
  return 0;
}

DWORD CSkinButton::SetCheck(BOOL checked, BOOL repaint) {
  // Outside check-box mode the call changes nothing and still returns 0.
  if (m_checkBoxMode) {
    m_checked = checked;
    if (repaint && m_hWnd) Invalidate();
  }
  return 0;
}

DWORD CSkinButton::SetDefaultColors(BOOL repaint) {
  // Even indices are backgrounds and odd ones text colours, so the order of ColorIndex must keep
  // alternating.
  for (int i = 0; i < kColorCount; ++i) m_colors[i] = GetSysColor(i % 2 == 0 ? COLOR_BTNFACE : COLOR_BTNTEXT);
  if (repaint && m_hWnd) Invalidate();
  return 0;
}

DWORD CSkinButton::SetColor(int index, COLORREF colour, BOOL repaint) {
  if (index < 0 || index >= kColorCount) return 3;
  m_colors[index] = colour;
  if (repaint && m_hWnd) Invalidate();
  return 0;
}

// All channels move by the same amount, which keeps their differences. For RGB(200, 100, 50) and
// shade 80, red leaves room for only 55, giving RGB(255, 155, 105); with shade -80, blue limits
// the step to -50, giving RGB(150, 50, 0).
COLORREF CSkinButton::ShadeRgb(COLORREF colour, int shade) {
  const int channels[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
  int amount = shade;
  for (int c : channels) {
    // Each channel's allowance; the one nearest to zero limits all three.
    amount = shade > 0 ? std::min(amount, 255 - c) : std::max(amount, -c);
  }
  return RGB(channels[0] + amount, channels[1] + amount, channels[2] + amount);
}

DWORD CSkinButton::ShadeColor(int index, int shade, BOOL repaint) {
  if (index < 0 || index >= kColorCount) return 3;
  if (shade < -255 || shade > 255) return 5;
  // Starts from the current colour, so repeated calls add up.
  return SetColor(index, ShadeRgb(m_colors[index], shade), repaint);
}

void CSkinButton::InitToolTip() {
  // Called for every translated message, so it must do nothing once the tip exists, or while there
  // is no window to attach it to.
  if (m_toolTip.m_hWnd || !m_hWnd) return;
  m_toolTip.Create(this);
  // The tip stays silent until SetTooltipText gives it a text.
  m_toolTip.Activate(FALSE);
}

void CSkinButton::SetTooltipText(const char* text, BOOL activate) {
  if (!text || !m_hWnd) return;
  InitToolTip();
  // The tool is registered once under id 1; later calls only replace its text.
  if (m_toolTip.GetToolCount() == 0) {
    CRect client;
    GetClientRect(&client);
    m_toolTip.AddTool(this, text, &client, 1);
  }
  m_toolTip.UpdateTipText(text, this, 1);
  m_toolTip.Activate(activate);
}

// Returns a new icon that the caller must destroy or hand on, as SetIcon does by storing it. The
// result is null when the icon is unreadable or has no colour bitmap.
HICON CSkinButton::CreateGrayIcon(HICON icon) {
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return nullptr;
  HICON gray = nullptr;
  int width = static_cast<int>(info.xHotspot * 2);
  int height = static_cast<int>(info.yHotspot * 2);
  if (info.hbmColor && width > 0 && height > 0) {
    HDC screen = GetDC(nullptr);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = width;
    // A negative height asks for rows from the top down; the same header serves reading and
    // writing back, so the rows keep their order.
    bmi.bmiHeader.biHeight = -height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
    if (GetDIBits(screen, info.hbmColor, 0, static_cast<UINT>(height), pixels.data(), &bmi, DIB_RGB_COLORS)) {
      for (DWORD& p : pixels) {
        DWORD rgb = p & 0xFFFFFF;
        if (rgb == 0) continue;  // black stays black
        // Weighted brightness: pure red, 0xFF0000, gives 0.299 * 255, cut to 76, and so 0x4C4C4C.
        // The top byte is carried over unchanged below.
        auto grey = static_cast<DWORD>(0.299 * ((rgb >> 16) & 0xFF) + 0.587 * ((rgb >> 8) & 0xFF) + 0.114 * (rgb & 0xFF));
        p = (p & 0xFF000000) | (grey << 16) | (grey << 8) | grey;
      }
      BITMAP colourInfo{};
      GetObjectA(info.hbmColor, sizeof colourInfo, &colourInfo);
      // Made with the planes and depth of the original colour bitmap; SetDIBits converts the
      // 32-bit pixels to that.
      HBITMAP greyBitmap = CreateBitmap(width, height, colourInfo.bmPlanes, colourInfo.bmBitsPixel, nullptr);
      if (greyBitmap && SetDIBits(screen, greyBitmap, 0, static_cast<UINT>(height), pixels.data(), &bmi, DIB_RGB_COLORS)) {
        ICONINFO made = info;
        made.hbmColor = greyBitmap;
        // CreateIconIndirect copies the bitmaps, so the grey one and those from GetIconInfo are
        // all deleted afterwards.
        gray = CreateIconIndirect(&made);
      }
      if (greyBitmap) DeleteObject(greyBitmap);
    }
    ReleaseDC(nullptr, screen);
  }
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return gray;
}

// ---- attaching ----

void CSkinButton::PreSubclassWindow() {
  // The type must be read before ModifyStyle below overwrites it with BS_OWNERDRAW.
  UINT style = GetStyle();
  m_buttonType = style & 0x1F;
  // Only the check-box types: owner-draw, group and push-box buttons share bit 0x2.
  m_checkBoxMode = IsCheckBoxType(m_buttonType);
  if (m_buttonType == BS_DEFPUSHBUTTON) {
    // Owner-draw and default share the same type bits, so being the default button is remembered
    // in a flag instead.
    m_defaultButton = TRUE;
    m_buttonType = BS_PUSHBUTTON;
  }
  ModifyStyle(0x1F, BS_OWNERDRAW, SWP_FRAMECHANGED);
  CButton::PreSubclassWindow();
}

BOOL CSkinButton::PreTranslateMessage(MSG* msg) {
  InitToolTip();
  if (m_toolTip.m_hWnd) m_toolTip.RelayEvent(msg);
  if (msg->message == WM_LBUTTONDBLCLK) msg->message = WM_LBUTTONDOWN;  // a double click is two clicks
  return CButton::PreTranslateMessage(msg);
}

// ---- messages ----

void CSkinButton::EndHover() {
  // Repaints only when the hover really ends, so the handlers may call this freely.
  if (m_flat && m_hovering) {
    m_hovering = FALSE;
    Invalidate();
  }
}

BOOL CSkinButton::OnClicked() {
  SetFocus();
  if (m_checkBoxMode) {
    // Toggled before the parent is notified, so its click handler already reads the new state
    // through BM_GETCHECK.
    m_checked = !m_checked;
    Invalidate();
  }
  return FALSE;  // the parent gets the click too
}

void CSkinButton::OnMouseMove(UINT flags, CPoint point) {
  CButton::OnMouseMove(flags, point);
  // A button held down while not hovering means that the drag began elsewhere, so it must not
  // light this one up.
  if (((flags & MK_LBUTTON) && !m_hovering) || !m_flat) return;
  CPoint screen = point;
  ClientToScreen(&screen);
  // With the mouse captured, moves keep arriving from outside the button, so the window under the
  // pointer decides.
  HWND under = ::WindowFromPoint(screen);
  HWND active = m_trackWhileInactive ? m_hWnd : ::GetActiveWindow();
  if (under == m_hWnd && active) {
    if (m_hovering) return;
    m_hovering = TRUE;
    Invalidate();
    // A leave request is used up once WM_MOUSELEAVE arrives, so every new hover asks again.
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hWnd, 0};
    TrackMouseEvent(&track);
  } else {
    EndHover();
  }
}

LRESULT CSkinButton::OnMouseLeave(WPARAM, LPARAM) {
  EndHover();
  return 0;
}

void CSkinButton::OnKillFocus(CWnd* newWnd) {
  // Disabling takes the focus away before WM_ENABLE arrives: remember that it was ours.
  m_focusTakenByDisable = !newWnd && !IsWindowEnabled();
  CButton::OnKillFocus(newWnd);
  EndHover();
}

void CSkinButton::OnCancelMode() {
  CButton::OnCancelMode();
  EndHover();
}

void CSkinButton::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CButton::OnActivate(state, other, minimized);
  if (state == WA_INACTIVE) EndHover();
}

void CSkinButton::OnEnable(BOOL enable) {
  CButton::OnEnable(enable);
  if (enable) return;
  // Only a button that had the focus hands it on: typing elsewhere must not be interrupted.
  bool hadFocus = ::GetFocus() == m_hWnd || m_focusTakenByDisable;
  m_focusTakenByDisable = FALSE;
  if (hadFocus) {
    if (CWnd* parent = GetParent()) {
      // The search can end with no control or with this button itself; the parent then takes the
      // focus, so that it does not stay on a disabled window.
      HWND next = ::GetNextDlgTabItem(parent->m_hWnd, m_hWnd, FALSE);
      ::SetFocus(next && next != m_hWnd ? next : parent->m_hWnd);
    }
  }
  EndHover();
}

UINT CSkinButton::OnGetDlgCode() {
  UINT code = CButton::OnGetDlgCode();
  // Owner-draw hides the button's real type, so the dialog manager is told here whether it is the
  // default one.
  return code | (m_defaultButton ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

// A hollow brush leaves the background to DrawItem; being a stock object, it needs no deletion.
HBRUSH CSkinButton::CtlColor(CDC*, UINT) { return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)); }

void CSkinButton::OnSysColorChange() {
  CButton::OnSysColorChange();
  // Replaces all six colours, including those set through SetColor or ShadeColor.
  SetDefaultColors(TRUE);
}

LRESULT CSkinButton::OnSetStyle(WPARAM style, LPARAM redraw) {
  UINT type = static_cast<UINT>(style) & 0x1F;
  if (type == BS_DEFPUSHBUTTON) m_defaultButton = TRUE;
  else if (type == BS_PUSHBUTTON) m_defaultButton = FALSE;
  // The type bits are swapped for BS_OWNERDRAW, so BS_DEFPUSHBUTTON (1) goes on as 0xB; passed on
  // unchanged, it would end the owner drawing.
  return DefWindowProc(BM_SETSTYLE, (style & ~static_cast<WPARAM>(0x1F)) | BS_OWNERDRAW, redraw);
}

LRESULT CSkinButton::OnSetCheck(WPARAM check, LPARAM) {
  // There are only two states: BST_INDETERMINATE is stored as checked, and BM_GETCHECK then
  // answers 1.
  SetCheck(check == BST_CHECKED || check == BST_INDETERMINATE, TRUE);
  return 0;
}

LRESULT CSkinButton::OnGetCheck(WPARAM, LPARAM) { return m_checked; }

// ---- drawing ----

void CSkinButton::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  // A checked box keeps the pressed look after the mouse button is released.
  m_pressed = m_checkBoxMode ? ((item->itemState & ODS_SELECTED) || m_checked) : (item->itemState & ODS_SELECTED) != 0;
  m_focused = (item->itemState & ODS_FOCUS) != 0;
  m_disabled = (item->itemState & ODS_DISABLED) != 0;
  CRect rect(item->rcItem);
  dc->SetBkMode(TRANSPARENT);

  if (!m_flat && (m_focused || m_defaultButton)) {
    CBrush black(RGB(0, 0, 0));
    dc->FrameRect(&rect, &black);
    // The three-dimensional edge moves inside the black frame instead of covering it.
    rect.DeflateRect(1, 1);
  }
  DrawButtonBackground(dc, &rect);

  if (m_pressed) {
    if (!m_flat) {
      CBrush shadow(GetSysColor(COLOR_BTNSHADOW));
      dc->FrameRect(&rect, &shadow);
    } else if (m_drawFlatBorder) {
      DrawButtonBorder(dc, &rect);
    }
  } else if (!m_flat) {
    struct Line { int colour; POINT a, b, c; };
    // Light lines run along the left and top, dark ones along the bottom and right. LineTo leaves
    // out its last pixel, so the ends lie one past the edge: with a right edge of 100, the
    // highlight stops at 99. The dark lines come later and win the shared corners.
    const Line lines[] = {
        {COLOR_BTNHIGHLIGHT, {rect.left, rect.bottom - 1}, {rect.left, rect.top}, {rect.right, rect.top}},
        {COLOR_3DLIGHT, {rect.left + 1, rect.bottom - 1}, {rect.left + 1, rect.top + 1}, {rect.right, rect.top + 1}},
        {COLOR_3DDKSHADOW, {rect.left, rect.bottom - 1}, {rect.right - 1, rect.bottom - 1}, {rect.right - 1, rect.top - 1}},
        {COLOR_BTNSHADOW, {rect.left + 1, rect.bottom - 2}, {rect.right - 2, rect.bottom - 2}, {rect.right - 2, rect.top}},
    };
    for (const Line& line : lines) {
      CPen pen(PS_SOLID, 1, GetSysColor(line.colour));
      CPen* old = dc->SelectObject(&pen);
      dc->MoveTo(line.a.x, line.a.y);
      dc->LineTo(line.b.x, line.b.y);
      dc->LineTo(line.c.x, line.c.y);
      // The pen must be out of the device context before its destructor deletes it.
      dc->SelectObject(old);
    }
  } else if (m_hovering && m_drawFlatBorder) {
    DrawButtonBorder(dc, &rect);
  }

  CString caption = GetWindowText();
  // Starts from the full item rectangle, so the caption stays put when the black frame appears.
  // The icon goes first because placing it narrows this rectangle for the text.
  CRect captionRect(item->rcItem);
  if (m_iconIn.handle) DrawButtonIcon(dc, !caption.IsEmpty(), &item->rcItem, &captionRect, m_pressed, m_disabled);
  if (!caption.IsEmpty()) DrawButtonText(dc, caption, &item->rcItem, &captionRect, m_pressed, m_disabled);
  if (m_focused && (!m_flat || m_flatFocusRect)) {
    CRect focus = rect;
    focus.DeflateRect(3, 3);
    dc->DrawFocusRect(&focus);
  }
}

void CSkinButton::DrawButtonBackground(CDC* dc, CRect* rect) {
  // Hover and press win over focus, and focus over the normal colour.
  COLORREF colour = (m_hovering || m_pressed) ? m_colors[kBackHover] : m_focused ? m_colors[kBackFocus] : m_colors[kBackNormal];
  dc->FillSolidRect(rect, colour);
}

// Draws nothing here; an override can give the flat button a border while it is hovered or
// pressed.
DWORD CSkinButton::DrawButtonBorder(CDC*, CRect*) { return 0; }

CPoint CSkinButton::PlaceIcon(BOOL hasCaption, const RECT* itemRect, CRect* captionRect, BOOL pressed,
                              SIZE iconSize) const {
  CRect item(*itemRect);
  CPoint at;
  if (hasCaption) {
    at.x = item.left + m_iconMarginX;
    // With the margin of 3 and a 16-pixel icon in an item starting at 0, the icon covers 3 to 18
    // and the caption area begins at 19.
    captionRect->left += iconSize.cx + m_iconMarginX;
  } else {
    at.x = item.left + (item.Width() - iconSize.cx) / 2;
  }
  at.y = item.top + (item.Height() - iconSize.cy) / 2;
  // In check-box mode pressed can mean checked, which would leave the icon shifted for good.
  if (pressed && !m_checkBoxMode) at.Offset(m_pressedOffsetX, m_pressedOffsetY);
  return at;
}

void CSkinButton::DrawButtonIcon(CDC* dc, BOOL hasCaption, RECT* itemRect, CRect* captionRect, BOOL pressed,
                                 BOOL disabled) {
  // A check box shows the first icon when checked and ignores the hover; a push button shows it
  // while hovered or pressed.
  bool useIn = m_checkBoxMode ? pressed : (pressed || m_hovering);
  const Icon& icon = useIn || !m_iconOut.handle ? m_iconIn : m_iconOut;
  SIZE size{static_cast<LONG>(icon.width), static_cast<LONG>(icon.height)};
  CPoint at = PlaceIcon(hasCaption, itemRect, captionRect, pressed, size);
  dc->DrawState(at, CSize(size), icon.handle, disabled ? DSS_DISABLED : DSS_NORMAL);
}

void CSkinButton::DrawButtonText(CDC* dc, const char* caption, RECT*, CRect* captionRect, BOOL pressed, BOOL disabled) {
  if (pressed && !m_checkBoxMode) captionRect->OffsetRect(m_pressedOffsetX, m_pressedOffsetY);
  CRect measured = *captionRect;
  // Only measures: the wrapped text's size goes into the copy and nothing is drawn.
  dc->DrawText(caption, -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
  CRect centred = measured;
  // Moves the measured box to the caption area's corner and then by half the spare room: 41 pixels
  // of text in an area from 19 to 100 leave 40, so the text starts at 39.
  centred.OffsetRect(captionRect->left - measured.left + (captionRect->Width() - measured.Width()) / 2,
                     captionRect->top - measured.top + (captionRect->Height() - measured.Height()) / 2);
  if (disabled) {
    // Disabled text is drawn twice, a light copy one pixel down and right and then a dark one over
    // it, which looks engraved.
    centred.OffsetRect(1, 1);
    dc->SetTextColor(GetSysColor(COLOR_BTNHIGHLIGHT));
    dc->DrawText(caption, -1, &centred, DT_WORDBREAK | DT_CENTER);
    centred.OffsetRect(-1, -1);
    dc->SetTextColor(GetSysColor(COLOR_BTNSHADOW));
  } else {
    bool lit = m_hovering || pressed;
    dc->SetTextColor(lit ? m_colors[kTextHover] : m_colors[kTextNormal]);
    dc->SetBkColor(lit ? m_colors[kBackHover] : m_colors[kBackNormal]);
  }
  dc->DrawText(caption, -1, &centred, DT_WORDBREAK | DT_CENTER);
}
