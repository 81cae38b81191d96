// Dialog templates of the resource module turned into templates of child windows (dialog bars
// and form views sit inside their parent). Internal to the library.
#pragma once

#include <windows.h>

#include <vector>

// A copy of the template with the style of a hidden child window: the pop-up, caption, system
// menu, frame, border and visible bits go, WS_CHILD comes in. Empty when the resource module
// has no such template.
std::vector<BYTE> ChildDialogTemplate(UINT templateId);
