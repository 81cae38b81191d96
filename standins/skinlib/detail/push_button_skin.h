// Push buttons drawn from the skin: every push button under a window whose control id the skin
// names in [PushButtons] shows the frame of its picture for its state (normal, hover, pressed,
// disabled) in place of the system's face; the button keeps its own behaviour.
#pragma once

#include <windows.h>

namespace skinlib {

// Subclasses the push buttons under the window that the current skin gives a picture and that
// are not skinned yet, and repaints the skinned ones (after a skin switch).
void SkinPushButtons(HWND window);
// SkinPushButtons for every top-level window of the calling thread.
void SkinThreadPushButtons();

}  // namespace skinlib
