// The library's exported functions. None lets an exception out to its caller.
#include "platform/closed_api/skinlib_api.h"

#include "standins/skinlib/detail/call_log.h"
#include "standins/skinlib/detail/caption_button.h"
#include "standins/skinlib/detail/push_button_skin.h"
#include "standins/skinlib/detail/skin_state.h"

namespace {

skinlib::SkinState& Skin() { return skinlib::TheSkin(); }

// Runs the body and turns an exception into the given failure value. Result is named explicitly
// where the failure value alone would give the wrong type, as with nullptr or FALSE.
template <typename Result, typename Body>
Result Guarded(Result failure, Body body) {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

// Keeps a null argument from reaching a %s in the log format.
const char* Text(const char* text) { return text ? text : "(null)"; }

using skinlib::HandleText;
using skinlib::LogCall;

bool IsDeviceContext(HDC dc) {
  // GetObjectType gives 0 for a handle that is not a GDI object, which ends in the default branch.
  switch (GetObjectType(dc)) {
    case OBJ_DC:
    case OBJ_MEMDC:
    case OBJ_ENHMETADC:
    case OBJ_METADC:
      return true;
    default:
      return false;
  }
}

}  // namespace

SKINLIB_API HBITMAP WINAPI skinppGetBitmapRes(LPCSTR name) {
  LogCall("skinppGetBitmapRes %.80s", Text(name));
  return Guarded<HBITMAP>(nullptr, [&] { return Skin().Bitmap(name); });
}

// Records the call and reports whether the window exists; the erase flag is logged but not kept.
SKINLIB_API BOOL WINAPI skinppSetDialogEraseBkgnd(HWND dialog, BOOL erase) {
  char window[16];
  LogCall("skinppSetDialogEraseBkgnd %s %d", HandleText(dialog, window), erase);
  return IsWindow(dialog) ? TRUE : FALSE;
}

// Nothing is drawn or stored: the answer just tells whether both handles are of the right kind.
SKINLIB_API BOOL WINAPI skinppSetBackgroundDC(HWND view, HDC background) {
  char window[16], dc[16];
  LogCall("skinppSetBackgroundDC %s %s", HandleText(view, window), HandleText(background, dc));
  return IsWindow(view) && IsDeviceContext(background) ? TRUE : FALSE;
}

SKINLIB_API void WINAPI SkinLibUnload(void) {
  LogCall("2 SkinLibUnload");
  Guarded(0, [] {
    // Frames go first, while the skin is still loaded. Push buttons stay hooked, but once the skin
    // is empty they find no picture and ButtonProc leaves the painting to the system.
    skinlib::UnregisterFrames();
    Skin().Unload();
    return 0;
  });
}

// The flags are only logged. No window is repainted here, unlike in SkinLibSwitch.
SKINLIB_API BOOL WINAPI SkinLibLoad(LPCSTR skinIniPath, int flags) {
  LogCall("3 SkinLibLoad %.300s %d", Text(skinIniPath), flags);
  return Guarded<BOOL>(FALSE, [&] { return Skin().Load(skinIniPath) ? TRUE : FALSE; });
}

SKINLIB_API BOOL WINAPI SkinLibIsLoaded(void) {
  LogCall("4 SkinLibIsLoaded");
  return Guarded<BOOL>(FALSE, [] { return Skin().IsLoaded() ? TRUE : FALSE; });
}

SKINLIB_API BOOL WINAPI SkinLibSwitch(LPCSTR skinIniPath, int flags) {
  LogCall("5 SkinLibSwitch %.300s %d", Text(skinIniPath), flags);
  return Guarded<BOOL>(FALSE, [&] {
    // Must come before the repaints, which ask for the new pictures. On failure the old skin stays
    // and nothing is redrawn.
    if (!Skin().Load(skinIniPath)) return FALSE;
    skinlib::RepaintFrames();
    skinlib::SkinThreadPushButtons();
    return TRUE;
  });
}

SKINLIB_API BOOL WINAPI SkinLibRegisterFrame(HWND frame, DWORD flags) {
  char window[16];
  LogCall("12 SkinLibRegisterFrame %s %lX", HandleText(frame, window), static_cast<unsigned long>(flags));
  return Guarded<BOOL>(FALSE, [&] {
    if (!skinlib::RegisterFrame(frame, flags)) return FALSE;
    // Reaches only the child buttons that exist at this moment.
    skinlib::SkinPushButtons(frame);
    return TRUE;
  });
}

// Each call makes a new icon, which the caller has to destroy.
SKINLIB_API HICON WINAPI SkinLibLoadIcon(LPCSTR iconFileName) {
  LogCall("24 SkinLibLoadIcon %.300s", Text(iconFileName));
  return Guarded<HICON>(nullptr, [&] { return Skin().LoadIcon(iconFileName); });
}

// Only logs the request and checks the window; no skinning is switched on or off.
SKINLIB_API BOOL WINAPI SkinLibSetWindowSkin(HWND window, BOOL skin) {
  char text[16];
  LogCall("37 SkinLibSetWindowSkin %s %d", HandleText(window, text), skin);
  return IsWindow(window) ? TRUE : FALSE;
}

SKINLIB_API BOOL WINAPI SkinLibWindowHiding(HWND window) {
  char text[16];
  LogCall("39 SkinLibWindowHiding %s", HandleText(window, text));
  return IsWindow(window) ? TRUE : FALSE;
}
