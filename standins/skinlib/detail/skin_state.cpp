/*
 * Holds the current skin as an ini path plus its folder, and loads pictures from it on demand into
 * two caches, one by name and one by control id. The public methods take the lock themselves, and
 * the private helpers rely on it being held. Loading another skin or unloading deletes the cached
 * pictures, so a handle obtained earlier does not outlive its skin.
 */
#include "standins/skinlib/detail/skin_state.h"

#include <cstring>

#include "standins/skinlib/detail/call_log.h"
#include "standins/skinlib/detail/skin_files.h"

namespace skinlib {
namespace {

constexpr char kBitmapSection[] = "Bitmaps";
constexpr size_t kMaxBitmapName = 63;

// Holds the critical section for a scope, so that early returns and exceptions release it too.
class Guard {
 public:
  explicit Guard(CRITICAL_SECTION& lock) : m_lock(lock) { EnterCriticalSection(&m_lock); }
  ~Guard() { LeaveCriticalSection(&m_lock); }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  CRITICAL_SECTION& m_lock;
};

// The cache key of a picture name: lower case (double-byte aware), or empty for an unusable name.
std::string BitmapKey(const char* name) {
  if (name == nullptr) return {};
  // Looks one character past the limit to tell a name of 63, which is accepted, from a longer one,
  // without reading further.
  const size_t length = strnlen(name, kMaxBitmapName + 1);
  if (length == 0 || length > kMaxBitmapName) return {};
  std::string key(name, length);
  CharLowerBuffA(key.data(), static_cast<DWORD>(key.size()));
  return key;
}

}  // namespace

SkinState::SkinState() { InitializeCriticalSection(&m_lock); }

SkinState::~SkinState() {
  DeleteBitmaps();
  DeleteCriticalSection(&m_lock);
}

bool SkinState::Load(const char* skinIniPath) {
  if (skinIniPath == nullptr) return false;
  const size_t length = strnlen(skinIniPath, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  const std::string path(skinIniPath, length);
  if (!IsExistingFile(path)) return false;
  // Everything that can refuse the path comes before this point, so a failed load leaves the old
  // skin and its pictures in place.
  Guard guard(m_lock);
  DeleteBitmaps();
  m_iniPath = path;
  m_folder = FolderOf(path);
  return true;
}

void SkinState::Unload() {
  Guard guard(m_lock);
  DeleteBitmaps();
  m_iniPath.clear();
  m_folder.clear();
}

bool SkinState::IsLoaded() {
  Guard guard(m_lock);
  return !m_iniPath.empty();
}

HBITMAP SkinState::Bitmap(const char* name) {
  const std::string key = BitmapKey(name);
  if (key.empty()) return nullptr;
  Guard guard(m_lock);
  if (m_iniPath.empty()) return nullptr;
  const auto found = m_bitmaps.find(key);
  if (found != m_bitmaps.end()) {
    if (GetObjectType(found->second) == OBJ_BITMAP) return found->second;
    // The pictures are the library's: a caller deleted one. Say so in the record, for the
    // tests that look for it, and hand out a fresh copy.
    LogCall("! the picture %s handed out before was deleted by the program", key.c_str());
    m_bitmaps.erase(found);
  }
  HBITMAP bitmap = LoadBitmapFile(key);
  // Failures are not cached here: a name without a picture is looked up in the ini again on the
  // next call.
  if (bitmap != nullptr) m_bitmaps.emplace(key, bitmap);
  return bitmap;
}

HBITMAP SkinState::LoadBitmapFile(const std::string& key) {
  char file[MAX_PATH] = {};
  const DWORD copied = GetPrivateProfileStringA(kBitmapSection, key.c_str(), "", file, MAX_PATH,
                                                m_iniPath.c_str());
  // The call returns the buffer size less one when it cuts the value, so 259 is taken as cut and
  // 258 characters is the longest accepted.
  if (copied == 0 || copied >= MAX_PATH - 1) return nullptr;  // none, or cut short
  const std::string path = FileInFolder(m_folder, file);
  if (path.empty()) return nullptr;
  return static_cast<HBITMAP>(
      LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

HICON SkinState::LoadIcon(const char* fileName) {
  std::string path;
  {
    // The lock covers just the reading of the skin's fields; the file is read after it is
    // released, which works because the icon is not cached.
    Guard guard(m_lock);
    if (m_iniPath.empty()) return nullptr;
    path = FileInFolder(m_folder, fileName);
  }
  if (path.empty() || !IsExistingFile(path)) return nullptr;
  return static_cast<HICON>(LoadImageA(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
}

HBITMAP SkinState::PushButtonPicture(int controlId) {
  Guard guard(m_lock);
  if (m_iniPath.empty()) return nullptr;
  const auto found = m_buttonPictures.find(controlId);
  // A null entry counts as found: it records that this button has no picture.
  if (found != m_buttonPictures.end()) return found->second;
  char file[MAX_PATH] = {};
  const DWORD copied = GetPrivateProfileStringA("PushButtons", std::to_string(controlId).c_str(), "", file, MAX_PATH,
                                                m_iniPath.c_str());
  HBITMAP picture = nullptr;
  if (copied > 0 && copied < MAX_PATH - 1) {
    const std::string path = FileInFolder(m_folder, file);
    if (!path.empty())
      picture = static_cast<HBITMAP>(
          LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  }
  // Failures are stored as well, because the buttons ask on each paint and would otherwise read
  // the ini each time.
  m_buttonPictures.emplace(controlId, picture);
  return picture;
}

void SkinState::DeleteBitmaps() {
  for (const auto& entry : m_bitmaps) DeleteObject(entry.second);
  m_bitmaps.clear();
  for (const auto& entry : m_buttonPictures)
    if (entry.second) DeleteObject(entry.second);
  m_buttonPictures.clear();
}

// Built on the first call; the language makes that first construction thread-safe.
SkinState& TheSkin() {
  static SkinState skin;
  return skin;
}

}  // namespace skinlib
