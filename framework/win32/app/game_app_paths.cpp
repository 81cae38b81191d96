// CGameApp: the paths of the client's files and folders and its web addresses.
#include "framework/win32/app/game_app.h"

#include "framework/win32/skin/game_skin_manager.h"
#include "framework/win32/util/hall_paths.h"
#include "netlib/win32/system/sys_routines_win32.h"
#include "base/split_bar.h"

namespace {
CString ProfileText(const char* section, const char* key, const CString& file) {
  char value[261] = {};
  ::GetPrivateProfileStringA(section, key, "", value, sizeof value, file);
  return value;
}
}  // namespace

CString CGameApp::GetExeDir() const {
  std::string folder;
  GetModuleDirectory(folder);
  return CString(folder);
}

CString CGameApp::GetTempDir() const {
  const CString folder = GetExeDir() + "temp\\";
  ::CreateDirectoryA(folder, nullptr);
  return folder;
}

CString CGameApp::GetGameIniPath() const {
  CString path;
  path.Format("%s%s.ini", static_cast<const char*>(GetExeDir()), static_cast<const char*>(m_gameName));
  return path;
}

CString CGameApp::GetSkinPath() const {
  // The manager's choice, checked at start-up: the stored path may name a file outside the skins
  // folder. The manager is the game's, reached through its non-const accessor.
  if (CGameSkinManager* skins = const_cast<CGameApp*>(this)->GetSkinManager()) return skins->GetSkinIniPath();
  return ProfileText("SKIN", "Path", GetGameIniPath());
}

CString CGameApp::GetHallIniPath() const {
  CString path;
  path.Format("%s%s.ini", static_cast<const char*>(GetHallDir()), "ZazuVude");
  return path;
}

CString CGameApp::GetPortraitDir() const { return GetHallDir() + "Share\\Image\\portrait\\"; }

CString CGameApp::GetMoreSkinsUrl() {
  CString address;
  address.Format("%sskin/%s/", GetSharedSettings().webHome.c_str(), static_cast<const char*>(m_gameName));
  return address;
}

CString CGameApp::GetAdvertUrl() const {
  CString configured = ProfileText("ADVERT", "WWW3", GetGameIniPath());
  TrimSpaces(configured.GetBuffer(configured.GetLength()));
  configured.ReleaseBuffer();
  if (!configured.IsEmpty()) return configured;
  CString address;
  address.Format("%s/advert/window/%d/kv.htm", static_cast<const char*>(RoomText(m_room.Room().webBase)), GetGameId());
  return address;
}
