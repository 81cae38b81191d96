// The skins of the client: sub-folders of "skins\" in the program's folder that hold a
// "skin.ini". The manager finds them, remembers the chosen one in the game's ini file
// (section SKIN, key Path), loads and unloads it through the skin library, builds the skin
// menu and answers the program's questions about the chosen skin.ini. With no skin chosen
// every reader gives its default.
#pragma once

#include <windows.h>

#include <map>

#include "platform/classlib/classlib.h"

// Command ids of the skin menu: the web page of further skins, and skin i as first + i (the
// frame takes the ids up to the last choosable one).
constexpr UINT kSkinMenuMoreSkins = 20000;
constexpr UINT kSkinMenuFirstSkin = 20001;
constexpr UINT kSkinMenuLastChoosable = 20064;

class CGameSkinManager {
 public:
  CGameSkinManager() = default;
  virtual ~CGameSkinManager() = default;
  CGameSkinManager(const CGameSkinManager&) = delete;
  CGameSkinManager& operator=(const CGameSkinManager&) = delete;

  // Chooses the skin (the ini file's one when it is a skin.ini of the skins folder, else the
  // default skin, else none), lists the skins and loads the chosen one; the library's answer.
  virtual BOOL LoadSkin();
  // Unloads a loaded skin; then no skin is chosen.
  virtual void UnloadSkin();
  // Lists every sub-folder of the skins folder that holds a skin.ini, as index 0, 1, ...
  virtual void EnumSkins();
  // The skin becomes the chosen one and is written to the game's ini file.
  virtual void SetSkin(const char* skinIniPath);
  virtual BOOL HasSkin() const;
  virtual BOOL IsCurrentSkin(const char* skinIniPath) const;  // ignoring case
  virtual int GetCurrentSkinIndex() const;                     // -1 when none
  // Shows the skin menu right-aligned at x with its top at y; the chosen command, 0 for none.
  virtual UINT ShowSkinMenu(int x, int y, CWnd* owner);
  virtual CString GetSkinIniPath() const;
  // The chosen skin's drive and folder, ending with a backslash.
  virtual CString GetSkinDir() const;
  virtual CString GetJpgResourcePath(const char* key) const;
  virtual CString GetBitmapResourcePath(const char* key) const;
  // SKIN / Name of that skin.ini.
  virtual CString GetSkinName(const char* skinIniPath) const;
  // "skin.ico" beside that skin.ini in its own size, owned by the caller; null when missing.
  virtual HICON LoadSkinIcon(const char* skinIniPath) const;
  virtual COLORREF ReadColor(const char* section, const char* key, COLORREF fallback) const;
  virtual int GetDlgBarBkLeftWidth() const;
  virtual int GetAdvertLeft() const;
  virtual int GetAdvertTop() const;
  virtual int GetButtonWidth() const;
  virtual int GetButtonHeight() const;
  virtual int GetSplitterWidth() const;
  virtual int GetSplitterHeight() const;
  // LeftIn, LeftOut, RightIn, RightOut.
  virtual void GetFrameColors(COLORREF colours[4]) const;

  // Where the manager works: the program's folder (ending with a backslash) and the game's ini
  // file. The application sets them before LoadSkin; unset, they are the running program's
  // folder and its name with ".ini".
  void SetProgramPaths(const char* exeDir, const char* gameIniPath);
  CString GetSkinsDir() const;        // "skins\" of the program's folder
  CString GetDefaultSkinPath() const;  // "skins\skin1\skin.ini" of the program's folder

  // The skin list: its size, and the skin.ini path of an index (empty when there is none).
  int GetSkinCount() const { return static_cast<int>(m_skinList.size()); }
  CString GetListedSkin(int index) const;

  // The skin that the frame is about to switch to.
  void SetPendingSkin(const char* skinIniPath) { m_pendingSkin = skinIniPath ? skinIniPath : ""; }
  const CString& GetPendingSkin() const { return m_pendingSkin; }

 protected:
  // An integer of the chosen skin.ini; the default with no skin chosen.
  int ReadInt(const char* section, const char* key, int fallback) const;
  // The chosen skin's folder followed by the trimmed value of section / key.
  CString ResourcePath(const char* section, const char* key) const;
  // True for a skin.ini path of the form "<skins folder><name>\skin.ini".
  bool IsInSkinsFolder(const char* skinIniPath) const;

  CString m_currentSkin;
  CString m_pendingSkin;
  std::map<int, CString> m_skinList;

 private:
  const CString& ExeDir() const;
  const CString& GameIniPath() const;

  mutable CString m_exeDir;
  mutable CString m_gameIni;
};
