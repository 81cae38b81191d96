// The skin library "vaZedu.dll" as the client sees it: three functions by name and eight by
// ordinal only. The client links the import library (target trud::skinlib), which binds the
// names below to the library's ordinals, so no name of the ordinal functions is in the DLL.
//
// A skin is a folder holding "skin.ini". What the library reads from it:
//   [Bitmaps]   NAME=FILE   a 24- or 32-bit .bmp in the skin folder (sub-folders allowed,
//                           no "..", no drive, no leading backslash) for skinppGetBitmapRes(NAME);
//                           NAME is at most 63 characters, looked up ignoring case
//   *.ico                   icon files in the skin folder, asked for by file name (ordinal 24)
// Every other section of skin.ini belongs to the program.
//
// For tests, the library records its calls: when the environment variable TRUD_SKINLIB_LOG
// names a file, every call appends a line "ORDINAL NAME ARGS" (named exports: "NAME ARGS"),
// handles as eight hex digits, e.g. "3 SkinLibLoad C:\bin\skins\skin1\skin.ini 1" or
// "39 SkinLibWindowHiding 0001005A". A picture that the program deleted although the library
// owns it is noticed at its next lookup and recorded as a line starting with "!".
#pragma once

#include <windows.h>

#ifdef SKINLIB_BUILDING
#define SKINLIB_API extern "C"
#else
#define SKINLIB_API extern "C" __declspec(dllimport)
#endif

// The frame's notice that its caption's skin button was pressed: sent (never posted) to the
// window registered with SkinLibRegisterFrame; wParam is a const RECT* with the button in
// frame-window coordinates, lParam 0.
#define WM_SKIN_BUTTON 0x0724

// SkinLibRegisterFrame's flag for the caption's skin button.
#define SKINLIB_FRAME_SKIN_BUTTON 0x80

// For tests, from inside or outside the process: the registered window message of this name
// (RegisterWindowMessageA), posted to a frame registered with the skin button, presses that
// button as a click on it would, so the frame gets WM_SKIN_BUTTON with the button's RECT. The
// program press_skin_button.exe posts it to a window given by handle or title.
#define SKINLIB_PRESS_BUTTON_MESSAGE "vaZedu.PressSkinButton"

// --- by name ---------------------------------------------------------------------------------

// The current skin's bitmap of that name, or null when the skin has none (or none is loaded).
// The library owns it: the caller never deletes it, and fetches it again after a skin switch,
// which deletes the pictures of the skin before.
SKINLIB_API HBITMAP WINAPI skinppGetBitmapRes(LPCSTR name);

// The dialog erases its own background (erase non-zero) or leaves it to the library (zero).
// FALSE for a handle that is no window.
SKINLIB_API BOOL WINAPI skinppSetDialogEraseBkgnd(HWND dialog, BOOL erase);

// The off-screen context holding what the view has just copied to the screen. FALSE for a
// handle that is no window or a context that is no device context.
SKINLIB_API BOOL WINAPI skinppSetBackgroundDC(HWND view, HDC background);

// --- by ordinal only ---------------------------------------------------------------------------

// Ordinal 2: unloads the skin: its pictures are deleted and registered frames lose the skin button.
SKINLIB_API void WINAPI SkinLibUnload(void);

// Ordinal 3: loads the skin whose skin.ini is given (full path, shorter than MAX_PATH). A skin
// loaded before is replaced. flags is reserved (the program passes 1). FALSE when the file
// does not exist; the skin loaded before, if any, then stays.
SKINLIB_API BOOL WINAPI SkinLibLoad(LPCSTR skinIniPath, int flags);

// Ordinal 4: TRUE while a skin is loaded. The program never needs it: it knows from its own
// skin manager whether it loaded one.
SKINLIB_API BOOL WINAPI SkinLibIsLoaded(void);

// Ordinal 5: switches to another skin while running; as SkinLibLoad, and the frames are repainted.
SKINLIB_API BOOL WINAPI SkinLibSwitch(LPCSTR skinIniPath, int flags);

// Ordinal 12: registers the frame window. With SKINLIB_FRAME_SKIN_BUTTON the frame's caption
// shows the skin button, and pressing it sends WM_SKIN_BUTTON to the frame. FALSE for a handle
// that is no window of this process. The registration ends with the window or with SkinLibUnload.
SKINLIB_API BOOL WINAPI SkinLibRegisterFrame(HWND frame, DWORD flags);

// Ordinal 24: a new icon loaded from that file of the current skin's folder, in the file's own
// size; the caller owns it (DestroyIcon). Null when no skin is loaded or the file is missing,
// unreadable or not a plain name inside the skin folder.
SKINLIB_API HICON WINAPI SkinLibLoadIcon(LPCSTR iconFileName);

// Ordinal 37: whether the library should draw the window (skin non-zero) or leave it to the
// program (zero). This library draws only the frame's caption button, so it only checks the
// window: FALSE for a handle that is no window.
SKINLIB_API BOOL WINAPI SkinLibSetWindowSkin(HWND window, BOOL skin);

// Ordinal 39: the program is about to hide the window. FALSE for a handle that is no window.
SKINLIB_API BOOL WINAPI SkinLibWindowHiding(HWND window);
