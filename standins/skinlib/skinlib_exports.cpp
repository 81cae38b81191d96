// The library's exported functions. None lets an exception out to its caller.
#include "standins/skinlib/skinlib_api.h"

#include "standins/skinlib/detail/caption_button.h"
#include "standins/skinlib/detail/skin_state.h"

namespace {

skinlib::SkinState& Skin() {
  static skinlib::SkinState skin;
  return skin;
}

template <typename Result, typename Body>
Result Guarded(Result failure, Body body) {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

bool IsDeviceContext(HDC dc) {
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
  return Guarded<HBITMAP>(nullptr, [&] { return Skin().Bitmap(name); });
}

SKINLIB_API BOOL WINAPI skinppSetDialogEraseBkgnd(HWND dialog, BOOL) {
  return IsWindow(dialog) ? TRUE : FALSE;
}

SKINLIB_API BOOL WINAPI skinppSetBackgroundDC(HWND view, HDC background) {
  return IsWindow(view) && IsDeviceContext(background) ? TRUE : FALSE;
}

SKINLIB_API void WINAPI SkinLibUnload(void) {
  Guarded(0, [] {
    skinlib::UnregisterFrames();
    Skin().Unload();
    return 0;
  });
}

SKINLIB_API BOOL WINAPI SkinLibLoad(LPCSTR skinIniPath, int) {
  return Guarded<BOOL>(FALSE, [&] { return Skin().Load(skinIniPath) ? TRUE : FALSE; });
}

SKINLIB_API BOOL WINAPI SkinLibIsLoaded(void) {
  return Guarded<BOOL>(FALSE, [] { return Skin().IsLoaded() ? TRUE : FALSE; });
}

SKINLIB_API BOOL WINAPI SkinLibSwitch(LPCSTR skinIniPath, int) {
  return Guarded<BOOL>(FALSE, [&] {
    if (!Skin().Load(skinIniPath)) return FALSE;
    skinlib::RepaintFrames();
    return TRUE;
  });
}

SKINLIB_API BOOL WINAPI SkinLibRegisterFrame(HWND frame, DWORD flags) {
  return Guarded<BOOL>(FALSE, [&] { return skinlib::RegisterFrame(frame, flags) ? TRUE : FALSE; });
}

SKINLIB_API HICON WINAPI SkinLibLoadIcon(LPCSTR iconFileName) {
  return Guarded<HICON>(nullptr, [&] { return Skin().LoadIcon(iconFileName); });
}

SKINLIB_API BOOL WINAPI SkinLibSetWindowSkin(HWND window, BOOL) {
  return IsWindow(window) ? TRUE : FALSE;
}

SKINLIB_API BOOL WINAPI SkinLibWindowHiding(HWND window) {
  return IsWindow(window) ? TRUE : FALSE;
}
