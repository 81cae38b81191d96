// The loaded skin: its skin.ini, its folder and the pictures handed out so far.
#pragma once

#include <windows.h>

#include <map>
#include <string>

namespace skinlib {

class SkinState {
 public:
  SkinState();
  ~SkinState();
  SkinState(const SkinState&) = delete;
  SkinState& operator=(const SkinState&) = delete;

  // Replaces the current skin with the one of that skin.ini; false (and nothing changes) when
  // the path is unusable or names no file.
  bool Load(const char* skinIniPath);
  void Unload();
  bool IsLoaded();

  // The skin's bitmap of that name, loaded on first use and kept until the skin changes.
  HBITMAP Bitmap(const char* name);
  // A new icon from that file of the skin folder; the caller owns it.
  HICON LoadIcon(const char* fileName);
  // The picture of the push button with that control id ([PushButtons] id=file: four frames
  // side by side, normal, hover, pressed, disabled), kept until the skin changes; null when the
  // skin names none.
  HBITMAP PushButtonPicture(int controlId);

 private:
  void DeleteBitmaps();  // the lock is held
  HBITMAP LoadBitmapFile(const std::string& key);  // the lock is held

  CRITICAL_SECTION m_lock;
  std::string m_iniPath;  // empty: no skin
  std::string m_folder;
  std::map<std::string, HBITMAP> m_bitmaps;  // by lower-case name; only pictures found
  std::map<int, HBITMAP> m_buttonPictures;    // by control id; null for a button without one
};

// The library's one skin.
SkinState& TheSkin();

}  // namespace skinlib
