/*
 * Checks names taken from a skin before they are joined to its folder, and splits and tests paths,
 * by text and file attributes alone.
 */
#include "standins/skinlib/detail/skin_files.h"

#include <cstring>

namespace skinlib {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

bool IsNameInsideFolder(const char* name) {
  if (name == nullptr) return false;
  const size_t length = strnlen(name, MAX_PATH);
  if (length == 0 || length >= MAX_PATH || IsSeparator(name[0])) return false;
  size_t componentStart = 0;
  // Runs up to and including the terminator, so that the last component is checked too: in "a/.."
  // the ".." is found at i = 4.
  for (size_t i = 0; i <= length; ++i) {
    const char c = name[i];
    if (c == '\0' || IsSeparator(c)) {
      if (i - componentStart == 2 && name[componentStart] == '.' && name[componentStart + 1] == '.')
        return false;
      componentStart = i + 1;
      continue;
    }
    if (c == ':') return false;
    if (IsDBCSLeadByte(static_cast<BYTE>(c))) {
      // A lead byte just before the terminator has no second half; skipping over it would step
      // past the end of the name.
      if (name[i + 1] == '\0') return false;
      ++i;
    }
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  // One past the last separator seen: "C:\skin\skin.ini" gives 8, hence "C:\skin\".
  size_t end = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsSeparator(path[i]))
      end = i + 1;
    else if (IsDBCSLeadByte(static_cast<BYTE>(path[i])))
      ++i;
  }
  return path.substr(0, end);
}

bool IsExistingFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string FileInFolder(const std::string& folder, const char* name) {
  if (!IsNameInsideFolder(name)) return {};
  std::string path = folder + name;
  if (path.size() >= MAX_PATH) return {};
  return path;
}

}  // namespace skinlib
