/*
 * Puts the skin's pictures on standard push buttons by replacing their window procedure.
 * SkinPushButtons walks all the descendants of a window, and SkinOne hooks those that qualify,
 * keeping the former procedure in a window property. ButtonProc reads that property for each
 * message, forwards what it does not answer itself and paints over what the system draws. The
 * picture is looked up again at each paint, so a skin switch needs no new hook on a hooked button,
 * just a repaint.
 */
#include "standins/skinlib/detail/push_button_skin.h"

#include "standins/skinlib/detail/skin_state.h"

namespace skinlib {
namespace {

constexpr char kProcProperty[] = "skinlib.button.proc";
constexpr char kHoverProperty[] = "skinlib.button.hover";
constexpr int kFrames = 4;  // normal, hover, pressed, disabled

bool IsPushButton(HWND window) {
  char name[16] = {};
  if (!GetClassNameA(window, name, sizeof name) || lstrcmpiA(name, "Button") != 0) return false;
  // The type is a number in the low style bits, not a set of flags, so it is masked out and
  // compared whole; check boxes, radio buttons and owner-drawn buttons fail here.
  const LONG type = GetWindowLongA(window, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

HBITMAP PictureOf(HWND button) { return TheSkin().PushButtonPicture(GetDlgCtrlID(button)); }

int FrameOf(HWND button) {
  // The order of the tests is the priority: disabled beats pressed, and pressed beats hover.
  if (!IsWindowEnabled(button)) return 3;
  if (SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED) return 2;
  return GetPropA(button, kHoverProperty) ? 1 : 0;
}

// The frame for the button's state, stretched over its client area; false without a picture.
bool DrawButton(HWND button, HDC dc) {
  HBITMAP picture = PictureOf(button);
  BITMAP info{};
  if (!picture || !GetObjectA(picture, sizeof info, &info) || info.bmWidth < kFrames) return false;
  RECT client;
  GetClientRect(button, &client);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, picture);
  // Rounds down: a picture 90 pixels wide gives frames of 22, and its last 2 columns are not
  // shown. The width check above keeps this from being 0.
  const int frameWidth = info.bmWidth / kFrames;
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, 0, 0, client.right, client.bottom, memory, FrameOf(button) * frameWidth, 0, frameWidth,
             info.bmHeight, SRCCOPY);
  // The picture is the skin's and is shared; it must leave this context, because a bitmap can be
  // selected into just one at a time.
  SelectObject(memory, old);
  DeleteDC(memory);
  return true;
}

void Redraw(HWND button) {
  HDC dc = GetDC(button);
  if (!dc) return;
  DrawButton(button, dc);
  ReleaseDC(button, dc);
}

LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  auto original = reinterpret_cast<WNDPROC>(GetPropA(button, kProcProperty));
  if (!original) return DefWindowProcA(button, message, wParam, lParam);
  try {
    switch (message) {
      case WM_PAINT:
        // Tested before BeginPaint, which would validate the update region and leave the system's
        // own painting with nothing to draw.
        if (PictureOf(button)) {
          PAINTSTRUCT paint;
          HDC dc = BeginPaint(button, &paint);
          DrawButton(button, dc);
          EndPaint(button, &paint);
          return 0;
        }
        break;
      case WM_ERASEBKGND:
        if (PictureOf(button)) return 1;
        break;
      case WM_MOUSEMOVE:
        if (!GetPropA(button, kHoverProperty)) {
          SetPropA(button, kHoverProperty, reinterpret_cast<HANDLE>(1));
          // TME_LEAVE works once: WM_MOUSELEAVE ends the tracking and clears the property, so the
          // next move asks again.
          TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, button, 0};
          TrackMouseEvent(&track);
          InvalidateRect(button, nullptr, FALSE);
        }
        break;
      case WM_MOUSELEAVE:
        RemovePropA(button, kHoverProperty);
        InvalidateRect(button, nullptr, FALSE);
        break;
      case WM_NCDESTROY: {
        RemovePropA(button, kHoverProperty);
        RemovePropA(button, kProcProperty);
        SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        return CallWindowProcA(original, button, message, wParam, lParam);
      }
      default:
        break;
    }
    const LRESULT result = CallWindowProcA(original, button, message, wParam, lParam);
    // The system's button paints its face straight away on these; the picture goes over it.
    switch (message) {
      case BM_SETSTATE:
      case BM_SETSTYLE:
      case WM_ENABLE:
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_SETTEXT:
        // The call above may have destroyed the button, for instance when a click closes its
        // dialog.
        if (IsWindow(button) && IsWindowVisible(button)) Redraw(button);
        break;
      default:
        break;
    }
    return result;
  } catch (...) {
    return 0;
  }
}

BOOL CALLBACK SkinOne(HWND window, LPARAM) {
  if (!IsPushButton(window)) return TRUE;
  // Hooking twice would store ButtonProc as its own former procedure, and forwarding would never
  // end.
  if (GetPropA(window, kProcProperty)) {
    InvalidateRect(window, nullptr, TRUE);
    return TRUE;
  }
  if (!PictureOf(window)) return TRUE;
  const LONG_PTR original = GetWindowLongPtrA(window, GWLP_WNDPROC);
  if (!original) return TRUE;
  // Stored before the swap, since ButtonProc without it falls back to DefWindowProcA.
  SetPropA(window, kProcProperty, reinterpret_cast<HANDLE>(original));
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ButtonProc));
  InvalidateRect(window, nullptr, TRUE);
  return TRUE;
}

BOOL CALLBACK SkinTopLevel(HWND window, LPARAM) {
  SkinPushButtons(window);
  return TRUE;
}

}  // namespace

void SkinPushButtons(HWND window) {
  if (!IsWindow(window) || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) return;
  EnumChildWindows(window, &SkinOne, 0);
}

void SkinThreadPushButtons() { EnumThreadWindows(GetCurrentThreadId(), &SkinTopLevel, 0); }

}  // namespace skinlib
