#include "standins/skinlib/detail/skin_state.h"

#include <cstring>

#include "standins/skinlib/detail/skin_files.h"

namespace skinlib {
namespace {

constexpr char kBitmapSection[] = "Bitmaps";
constexpr size_t kMaxBitmapName = 63;

class Guard {
 public:
  explicit Guard(CRITICAL_SECTION& lock) : lock_(lock) { EnterCriticalSection(&lock_); }
  ~Guard() { LeaveCriticalSection(&lock_); }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  CRITICAL_SECTION& lock_;
};

// The cache key of a picture name: lower case (double-byte aware), or empty for an unusable name.
std::string BitmapKey(const char* name) {
  if (name == nullptr) return {};
  const size_t length = strnlen(name, kMaxBitmapName + 1);
  if (length == 0 || length > kMaxBitmapName) return {};
  std::string key(name, length);
  CharLowerBuffA(key.data(), static_cast<DWORD>(key.size()));
  return key;
}

}  // namespace

SkinState::SkinState() { InitializeCriticalSection(&lock_); }

SkinState::~SkinState() {
  DeleteBitmaps();
  DeleteCriticalSection(&lock_);
}

bool SkinState::Load(const char* skinIniPath) {
  if (skinIniPath == nullptr) return false;
  const size_t length = strnlen(skinIniPath, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  const std::string path(skinIniPath, length);
  if (!IsExistingFile(path)) return false;
  Guard guard(lock_);
  DeleteBitmaps();
  iniPath_ = path;
  folder_ = FolderOf(path);
  return true;
}

void SkinState::Unload() {
  Guard guard(lock_);
  DeleteBitmaps();
  iniPath_.clear();
  folder_.clear();
}

bool SkinState::IsLoaded() {
  Guard guard(lock_);
  return !iniPath_.empty();
}

HBITMAP SkinState::Bitmap(const char* name) {
  const std::string key = BitmapKey(name);
  if (key.empty()) return nullptr;
  Guard guard(lock_);
  if (iniPath_.empty()) return nullptr;
  const auto found = bitmaps_.find(key);
  if (found != bitmaps_.end()) return found->second;
  HBITMAP bitmap = LoadBitmapFile(key);
  if (bitmap != nullptr) bitmaps_.emplace(key, bitmap);
  return bitmap;
}

HBITMAP SkinState::LoadBitmapFile(const std::string& key) {
  char file[MAX_PATH] = {};
  const DWORD copied = GetPrivateProfileStringA(kBitmapSection, key.c_str(), "", file, MAX_PATH,
                                                iniPath_.c_str());
  if (copied == 0 || copied >= MAX_PATH - 1) return nullptr;  // none, or cut short
  const std::string path = FileInFolder(folder_, file);
  if (path.empty()) return nullptr;
  return static_cast<HBITMAP>(
      LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

HICON SkinState::LoadIcon(const char* fileName) {
  std::string path;
  {
    Guard guard(lock_);
    if (iniPath_.empty()) return nullptr;
    path = FileInFolder(folder_, fileName);
  }
  if (path.empty() || !IsExistingFile(path)) return nullptr;
  return static_cast<HICON>(LoadImageA(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
}

void SkinState::DeleteBitmaps() {
  for (const auto& entry : bitmaps_) DeleteObject(entry.second);
  bitmaps_.clear();
}

}  // namespace skinlib
