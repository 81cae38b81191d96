// The skin button in a registered frame's caption: drawn after the system's own non-client
// painting, left of the caption's system buttons, and reported to the frame with WM_SKIN_BUTTON.
#pragma once

#include <windows.h>

namespace skinlib {

// The hit-test code the frame answers for the skin button.
constexpr LRESULT kHitSkinButton = HTOBJECT;

// Subclasses the frame (on its own thread); false for no window or a window of another thread.
bool RegisterFrame(HWND frame, DWORD flags);
// Removes the subclass from every frame registered on the calling thread and repaints them.
void UnregisterFrames();
// Repaints the non-client area of every registered frame.
void RepaintFrames();

// The skin button of a window in window coordinates; false when the window has none (no
// caption, minimised, or too narrow).
bool SkinButtonRect(HWND window, RECT* button);

}  // namespace skinlib
