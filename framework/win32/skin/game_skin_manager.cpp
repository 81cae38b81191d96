/*
 * Keeps one chosen skin.ini path and answers the questions about the skin by reading that file on
 * each call, so a newly chosen skin counts at once. LoadSkin takes the choice from the game's ini
 * file, fills the skin list and hands the path to the skin library; SetSkin changes the choice and
 * stores it but loads nothing. An empty path means no skin, which HasSkin tests. The skin menu,
 * the current index and GetListedSkin work from the list, so EnumSkins has to run before them.
 */
#include "framework/win32/skin/game_skin_manager.h"

#include <string>

#include "base/program_folder.h"
#include "base/text_utils.h"
#include "framework/util/rgb_text.h"
#include "netlib/core/sys_routines.h"
#include "netlib/core/text_log.h"
#include "resources/resource_ids.h"
#include "platform/closed_api/skinlib_api.h"
#include "ui/bitmap_menu.h"

namespace {

constexpr char kSkinIniName[] = "skin.ini";
constexpr char kDefaultSkinName[] = "方案";
// Buffers of the profile reads, each one more than the longest text read.
constexpr DWORD kPathBuffer = 260;
constexpr DWORD kNameBuffer = 256;
constexpr DWORD kValueBuffer = 258;

bool IsExistingFile(const char* path) {
  const DWORD attributes = ::GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

CString ProfileString(const char* section, const char* key, const char* fallback, DWORD bufferSize,
                      const char* iniPath) {
  std::string buffer(bufferSize, '\0');
  const DWORD length =
      ::GetPrivateProfileStringA(section, key, fallback, buffer.data(), bufferSize, iniPath);
  // The call returns the length without the terminator, so this cuts the zero padding off: a name
  // of 4 characters leaves 4 of the 256.
  buffer.resize(length < bufferSize ? length : bufferSize - 1);
  return CString(buffer);
}

// A single folder name: not empty, not "." or "..", no separator or drive colon (double-byte
// characters stepped over, their second byte may be a backslash).
bool IsPlainFolderName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '\\' || c == '/' || c == ':') return false;
    if (::IsDBCSLeadByte(static_cast<BYTE>(c))) {
      // A lead byte at the end would pair with the backslash that follows the name in the path, so
      // such a name is refused.
      if (i + 1 >= name.size()) return false;
      ++i;
    }
  }
  return true;
}

}  // namespace

// A null or empty path leaves its member empty, and ExeDir or GameIniPath then works out the
// default at its next use and keeps it.
void CGameSkinManager::SetProgramPaths(const char* exeDir, const char* gameIniPath) {
  m_exeDir = exeDir ? exeDir : "";
  m_gameIni = gameIniPath ? gameIniPath : "";
}

const CString& CGameSkinManager::ExeDir() const {
  if (m_exeDir.IsEmpty()) m_exeDir = ProgramFolder().c_str();
  return m_exeDir;
}

const CString& CGameSkinManager::GameIniPath() const {
  if (m_gameIni.IsEmpty()) {
    char program[MAX_PATH + 1] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, program, MAX_PATH);
    // A path that fills the buffer may come back without a terminator; the array has one extra
    // byte for it.
    program[length < MAX_PATH ? length : MAX_PATH] = '\0';
    m_gameIni = (ExeDir() + ComposePath(program, PATH_NAME).c_str()) + ".ini";
  }
  return m_gameIni;
}

CString CGameSkinManager::GetSkinsDir() const { return ExeDir() + "skins\\"; }

CString CGameSkinManager::GetDefaultSkinPath() const { return GetSkinsDir() + "skin1\\" + kSkinIniName; }

bool CGameSkinManager::IsInSkinsFolder(const char* skinIniPath) const {
  if (!skinIniPath) return false;
  const std::string path = skinIniPath;
  const std::string folder = GetSkinsDir().str();
  const std::string tail = std::string("\\") + kSkinIniName;
  // Leaves at least one character for the name and keeps the lengths below from wrapping. With the
  // folder "C:\G\skins\" (11) and the tail "\skin.ini" (9), "C:\G\skins\blue\skin.ini" (24) leaves
  // the 4 of "blue".
  if (path.size() <= folder.size() + tail.size()) return false;
  // Compares text, not files: letter case is ignored, but the same folder spelled another way,
  // such as with forward slashes, does not match.
  if (::lstrcmpiA(path.substr(0, folder.size()).c_str(), folder.c_str()) != 0) return false;
  if (::lstrcmpiA(path.substr(path.size() - tail.size()).c_str(), tail.c_str()) != 0) return false;
  return IsPlainFolderName(path.substr(folder.size(), path.size() - folder.size() - tail.size()));
}

BOOL CGameSkinManager::LoadSkin() {
  const CString chosen = ProfileString("SKIN", "Path", "", kPathBuffer, GameIniPath());
  // Only a skin of the program's own skins folder is taken: the library would load a
  // skin.ini from anywhere. A file elsewhere is passed over for this run but left in the ini
  // file, as a chosen skin is; only a choice that names no file is replaced there.
  const CString fallback = GetDefaultSkinPath();
  const bool fallbackExists = IsExistingFile(fallback);
  if (IsExistingFile(chosen)) {
    if (IsInSkinsFolder(chosen)) {
      m_currentSkin = chosen;
    } else {
      LogPrintf("skin: %.259s is not a skin.ini of the skins folder: the default skin instead",
                static_cast<const char*>(chosen));
      m_currentSkin = fallbackExists ? fallback : CString();
    }
  } else if (fallbackExists) {
    // Goes through SetSkin so that the default also replaces the useless choice in the ini file.
    SetSkin(fallback);
  } else {
    m_currentSkin.Empty();
  }
  // Runs before the check below, so the skin menu has its entries even when no skin could be
  // chosen.
  EnumSkins();
  if (!HasSkin()) return FALSE;
  return SkinLibLoad(m_currentSkin, 1);
}

// Clears the path only in memory. The ini file keeps the choice, so a later LoadSkin finds it
// again, and a second call here does nothing.
void CGameSkinManager::UnloadSkin() {
  if (!HasSkin()) return;
  SkinLibUnload();
  m_currentSkin.Empty();
}

void CGameSkinManager::EnumSkins() {
  m_skinList.clear();
  const CString folder = GetSkinsDir();
  WIN32_FIND_DATAA entry;
  HANDLE search = ::FindFirstFileA(folder + "*.*", &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  int index = 0;
  do {
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) continue;
    const std::string name = entry.cFileName;
    if (name == "." || name == "..") continue;
    const CString path = folder + name.c_str() + "\\" + kSkinIniName;
    // The index grows only for a folder that holds a skin.ini, so the list has no gaps; its order
    // is the one in which the search returns the folders.
    if (IsExistingFile(path)) m_skinList[index++] = path;
  } while (::FindNextFileA(search, &entry));
  ::FindClose(search);
}

void CGameSkinManager::SetSkin(const char* skinIniPath) {
  m_currentSkin = skinIniPath ? skinIniPath : "";
  ::WritePrivateProfileStringA("SKIN", "Path", m_currentSkin, GameIniPath());
}

BOOL CGameSkinManager::HasSkin() const { return !m_currentSkin.IsEmpty(); }

BOOL CGameSkinManager::IsCurrentSkin(const char* skinIniPath) const {
  return m_currentSkin.CompareNoCase(skinIniPath ? skinIniPath : "") == 0;
}

// Gives -1 also when a skin is chosen but its path is not in the list.
int CGameSkinManager::GetCurrentSkinIndex() const {
  for (const auto& [index, path] : m_skinList) {
    if (IsCurrentSkin(path)) return index;
  }
  return -1;
}

CString CGameSkinManager::GetListedSkin(int index) const {
  const auto found = m_skinList.find(index);
  return found == m_skinList.end() ? CString() : found->second;
}

UINT CGameSkinManager::ShowSkinMenu(int x, int y, CWnd* owner) {
  if (!owner || !owner->m_hWnd) {
    // The popup needs a window of this thread to report to.
    CWinThread* thread = AfxGetThread();
    owner = thread ? thread->m_pMainWnd : nullptr;
    if (!owner || !owner->m_hWnd) return 0;
  }
  CBitmapMenu menu;
  if (!menu.LoadMenuById(IDR_SKIN_MENU)) return 0;
  auto* popup = dynamic_cast<CBitmapMenu*>(menu.GetSubMenu(0));
  if (!popup) return 0;
  for (const auto& [index, path] : m_skinList) {
    const UINT checked = IsCurrentSkin(path) ? MF_CHECKED : MF_UNCHECKED;
    // The command id carries the list index: index 2 becomes 20003, and index 63 becomes 20064,
    // the last choosable id.
    popup->AppendMenu(MF_STRING | checked, kSkinMenuFirstSkin + index, GetSkinName(path));
  }
  if (!m_skinList.empty()) popup->AppendMenu(MF_SEPARATOR);
  popup->DeleteMenu(IDM_SKIN_PLACEHOLDER, MF_BYCOMMAND);
  popup->AppendMenu(MF_STRING, kSkinMenuMoreSkins, "更多皮肤...");
  // TPM_RETURNCMD makes the call return the chosen id instead of sending the owner a command, so
  // the caller must act on the result; closing the menu without a choice gives 0.
  const BOOL chosen = popup->TrackPopupMenu(TPM_RIGHTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, x, y, owner);
  menu.DestroyMenu();
  return chosen > 0 ? static_cast<UINT>(chosen) : 0;
}

CString CGameSkinManager::GetSkinIniPath() const { return m_currentSkin; }

CString CGameSkinManager::GetSkinDir() const {
  return CString(ComposePath(m_currentSkin.str(), PATH_DRIVE | PATH_DIRECTORY));
}

// The value is taken relative to the skin's folder: "bar.bmp" in "C:\G\skins\blue\skin.ini" gives
// "C:\G\skins\blue\bar.bmp". A missing key gives the folder alone, so a result that is not empty
// does not prove that a file exists.
CString CGameSkinManager::ResourcePath(const char* section, const char* key) const {
  if (!HasSkin()) return GetSkinDir();
  const CString value = ProfileString(section, key, "", kValueBuffer, m_currentSkin);
  return GetSkinDir() + std::string(Trim(value.str())).c_str();
}

CString CGameSkinManager::GetJpgResourcePath(const char* key) const { return ResourcePath("JPGResource", key); }

CString CGameSkinManager::GetBitmapResourcePath(const char* key) const {
  return ResourcePath("BitmapResource", key);
}

// An empty path, a missing file and a missing Name key all give the same default name.
CString CGameSkinManager::GetSkinName(const char* skinIniPath) const {
  if (!skinIniPath || !*skinIniPath) return CString(kDefaultSkinName);
  return ProfileString("SKIN", "Name", kDefaultSkinName, kNameBuffer, skinIniPath);
}

HICON CGameSkinManager::LoadSkinIcon(const char* skinIniPath) const {
  if (!skinIniPath) return nullptr;
  const std::string icon = ComposePath(skinIniPath, PATH_DRIVE | PATH_DIRECTORY) + "skin.ico";
  if (!IsExistingFile(icon.c_str())) return nullptr;
  // Zero sizes without LR_DEFAULTSIZE keep the icon's own size.
  return static_cast<HICON>(::LoadImageA(nullptr, icon.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
}

// The fallback covers three cases here, no skin, a missing key and a blank value, and is passed on
// to ParseRgb for the text it reads.
COLORREF CGameSkinManager::ReadColor(const char* section, const char* key, COLORREF fallback) const {
  if (!HasSkin()) return fallback;
  const CString value = ProfileString(section, key, "", kValueBuffer, m_currentSkin);
  const std::string trimmed(Trim(value.str()));
  if (trimmed.empty()) return fallback;
  return ParseRgb(trimmed.c_str(), fallback);
}

// The fallback stands in for a missing key only; a value that does not start with a number reads
// as 0.
int CGameSkinManager::ReadInt(const char* section, const char* key, int fallback) const {
  if (!HasSkin()) return fallback;
  return static_cast<int>(::GetPrivateProfileIntA(section, key, fallback, m_currentSkin));
}

int CGameSkinManager::GetDlgBarBkLeftWidth() const { return ReadInt("BitmapResource", "DlgBarBKLeftWidth", 0); }
int CGameSkinManager::GetAdvertLeft() const { return ReadInt("DLGBAR", "AdvertLeft", 3); }
int CGameSkinManager::GetAdvertTop() const { return ReadInt("DLGBAR", "AdvertTop", 3); }
int CGameSkinManager::GetButtonWidth() const { return ReadInt("DLGBAR", "BTNWidth", 0); }
int CGameSkinManager::GetButtonHeight() const { return ReadInt("DLGBAR", "BTNHeight", 0); }
int CGameSkinManager::GetSplitterWidth() const { return ReadInt("SPLITTER", "VerWidth", 8); }
int CGameSkinManager::GetSplitterHeight() const { return ReadInt("SPLITTER", "HorHeight", 6); }

// The caller provides room for four colours. Each one falls back by itself, so a skin may set just
// some of them.
void CGameSkinManager::GetFrameColors(COLORREF colours[4]) const {
  colours[0] = ReadColor("FRAMECOLOR", "LeftIn", RGB(0, 0, 0));
  colours[1] = ReadColor("FRAMECOLOR", "LeftOut", RGB(128, 128, 128));
  colours[2] = ReadColor("FRAMECOLOR", "RightIn", RGB(212, 208, 200));
  colours[3] = ReadColor("FRAMECOLOR", "RightOut", RGB(255, 255, 255));
}
