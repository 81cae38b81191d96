/*
 * Adds a button to the captions of registered windows by subclassing them. RegisterFrame installs
 * FrameProc, which paints the button over the caption and turns hits on it into WM_SKIN_BUTTON for
 * the frame. Painting, hit testing and pressing all take the rectangle from SkinButtonRect, so
 * they agree on where the button is and do nothing when there is no room for it. A locked list of
 * the frames, shared by all threads, lets them be repainted or released together.
 */
#include "standins/skinlib/detail/caption_button.h"

#include <commctrl.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/closed_api/skinlib_api.h"

namespace skinlib {
namespace {

constexpr UINT_PTR kSubclassId = 0x5B1;

std::mutex framesLock;
std::vector<HWND> frames;

void Remember(HWND frame) {
  std::lock_guard<std::mutex> guard(framesLock);
  if (std::find(frames.begin(), frames.end(), frame) == frames.end()) frames.push_back(frame);
}

void Forget(HWND frame) {
  std::lock_guard<std::mutex> guard(framesLock);
  frames.erase(std::remove(frames.begin(), frames.end(), frame), frames.end());
}

// Returns a copy so that callers walk the frames without holding the lock. UnregisterFrames calls
// Forget during its walk, and Forget takes the same lock.
std::vector<HWND> Frames() {
  std::lock_guard<std::mutex> guard(framesLock);
  return frames;
}

void RepaintFrame(HWND frame) {
  RedrawWindow(frame, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

void DrawSkinButton(HWND frame, bool pressed) {
  RECT button;
  if (!SkinButtonRect(frame, &button)) return;
  // A window DC has its origin at the window's top left corner, the same origin SkinButtonRect
  // uses.
  HDC dc = GetWindowDC(frame);
  if (dc == nullptr) return;
  DrawFrameControl(dc, &button, DFC_SCROLL, DFCS_SCROLLDOWN | (pressed ? DFCS_PUSHED : 0));
  ReleaseDC(frame, dc);
}

bool HitsSkinButton(HWND frame, LPARAM screenPoint) {
  RECT button, window;
  if (!SkinButtonRect(frame, &button) || !GetWindowRect(frame, &window)) return false;
  // The casts to short keep the sign, since screen coordinates are negative on a monitor left of
  // or above the primary one.
  const POINT point = {static_cast<short>(LOWORD(screenPoint)) - window.left,
                       static_cast<short>(HIWORD(screenPoint)) - window.top};
  return PtInRect(&button, point) != FALSE;
}

// Pressing the button tells the frame at once, as a menu button does: the frame drops its menu
// below the rectangle while the button shows pressed.
void PressSkinButton(HWND frame) {
  RECT button;
  if (!SkinButtonRect(frame, &button)) return;
  DrawSkinButton(frame, true);
  // SendMessageA returns only after the frame has handled the message, so the pointer to the local
  // rectangle is valid just for that time.
  SendMessageA(frame, WM_SKIN_BUTTON, reinterpret_cast<WPARAM>(&button), 0);
  // The frame may have been destroyed while it handled the message.
  if (IsWindow(frame)) DrawSkinButton(frame, false);
}

LRESULT CALLBACK FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR flags);

UINT PressButtonMessage() {
  static const UINT message = RegisterWindowMessageA(SKINLIB_PRESS_BUTTON_MESSAGE);
  return message;
}

LRESULT HandleFrameMessage(HWND frame, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR flags) {
  // This is the last message a window receives, so the frame leaves the list and the subclass
  // comes off here, whatever the flags.
  if (message == WM_NCDESTROY) {
    Forget(frame);
    RemoveWindowSubclass(frame, FrameProc, kSubclassId);
    return DefSubclassProc(frame, message, wParam, lParam);
  }
  if ((flags & SKINLIB_FRAME_SKIN_BUTTON) == 0) return DefSubclassProc(frame, message, wParam, lParam);
  // RegisterWindowMessageA returns 0 on failure, and the test for 0 keeps WM_NULL from then
  // counting as a press.
  if (message != 0 && message == PressButtonMessage()) {
    PressSkinButton(frame);
    return 1;
  }
  switch (message) {
    case WM_NCHITTEST:
      // The system passes this hit code back as wParam of the button messages below, which is how
      // they recognise the button.
      if (HitsSkinButton(frame, lParam)) return kHitSkinButton;
      break;
    case WM_NCLBUTTONDOWN:
    // The second of two quick clicks arrives as a double click, so it has to count as a press too.
    case WM_NCLBUTTONDBLCLK:
      if (wParam == static_cast<WPARAM>(kHitSkinButton)) {
        PressSkinButton(frame);
        return 0;
      }
      break;
    case WM_NCPAINT:
    case WM_NCACTIVATE:
    case WM_SETTEXT: {
      // The default handling may redraw the caption, so it runs first and the button is painted
      // over its result.
      const LRESULT result = DefSubclassProc(frame, message, wParam, lParam);
      DrawSkinButton(frame, false);
      return result;
    }
    default:
      break;
  }
  return DefSubclassProc(frame, message, wParam, lParam);
}

LRESULT CALLBACK FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR flags) {
  // No exception may unwind into the system's message dispatch.
  try {
    return HandleFrameMessage(frame, message, wParam, lParam, flags);
  } catch (...) {
    return DefSubclassProc(frame, message, wParam, lParam);
  }
}

}  // namespace

// Computes the button in window coordinates, left of the system buttons. With a width of 400,
// frames of 4, a caption metric of 23 and three system buttons of 18, caption is 22 and side 18;
// right is 400 - 4 - 54 - 4 = 338, left 320, top 6 and bottom 24. On false the rectangle is not
// written.
bool SkinButtonRect(HWND window, RECT* button) {
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  const LONG exStyle = GetWindowLongA(window, GWL_EXSTYLE);
  RECT bounds;
  // WS_CAPTION consists of two style bits, so both must be compared; a window with just a border
  // has one of them.
  if ((style & WS_CAPTION) != WS_CAPTION || IsIconic(window) || !GetWindowRect(window, &bounds))
    return false;
  const bool thick = (style & WS_THICKFRAME) != 0;
  const bool tool = (exStyle & WS_EX_TOOLWINDOW) != 0;
  const int frameX = GetSystemMetrics(thick ? SM_CXSIZEFRAME : SM_CXFIXEDFRAME);
  const int frameY = GetSystemMetrics(thick ? SM_CYSIZEFRAME : SM_CYFIXEDFRAME);
  const int caption = GetSystemMetrics(tool ? SM_CYSMCAPTION : SM_CYCAPTION) - 1;
  const int systemButtonWidth = GetSystemMetrics(tool ? SM_CXSMSIZE : SM_CXSIZE);
  int systemButtons = 0;
  if (style & WS_SYSMENU) {
    systemButtons = 1;
    // Either box alone makes the system show both buttons, one of them disabled, so two are added.
    if (!tool && (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)))
      systemButtons += 2;
    else if (exStyle & WS_EX_CONTEXTHELP)
      systemButtons += 1;
  }
  const int side = caption - 4;
  const int right = (bounds.right - bounds.left) - frameX - systemButtons * systemButtonWidth - 4;
  const int left = right - side;
  // Keep clear of the caption's icon.
  if (side < 8 || left < frameX + caption + 2) return false;
  button->left = left;
  button->top = frameY + 2;
  button->right = right;
  button->bottom = frameY + 2 + side;
  return true;
}

bool RegisterFrame(HWND frame, DWORD flags) {
  DWORD process = 0;
  // Window subclassing does not work across threads, so only a live window of the calling thread
  // is accepted.
  if (!IsWindow(frame) || GetWindowThreadProcessId(frame, &process) != GetCurrentThreadId() ||
      process != GetCurrentProcessId())
    return false;
  // Registering a frame again with the same procedure and id just replaces its flags, and Remember
  // does not list it twice.
  if (!SetWindowSubclass(frame, FrameProc, kSubclassId, flags)) return false;
  Remember(frame);
  RepaintFrame(frame);
  return true;
}

void UnregisterFrames() {
  for (HWND frame : Frames()) {
    DWORD process = 0;
    // The subclass can only be removed on the window's own thread, so frames of other threads stay
    // registered.
    if (GetWindowThreadProcessId(frame, &process) != GetCurrentThreadId()) continue;
    RemoveWindowSubclass(frame, FrameProc, kSubclassId);
    Forget(frame);
    RepaintFrame(frame);
  }
}

void RepaintFrames() {
  for (HWND frame : Frames()) RepaintFrame(frame);
}

}  // namespace skinlib
