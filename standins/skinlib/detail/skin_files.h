// File names and paths inside a skin folder. Paths are ANSI (GBK) texts: every scan steps over
// double-byte characters, whose second byte may be a backslash.
#pragma once

#include <windows.h>

#include <string>

namespace skinlib {

// True for a relative name that stays inside its folder: not empty, shorter than MAX_PATH,
// no drive or stream colon, no leading separator, no ".." component, no broken double-byte
// character at the end.
bool IsNameInsideFolder(const char* name);

// The folder of a file path, with its trailing separator; empty when the path has none.
std::string FolderOf(const std::string& path);

// True when the path names an existing file (not a folder).
bool IsExistingFile(const std::string& path);

// folder + name when the name stays inside the folder and the whole fits in MAX_PATH; else empty.
std::string FileInFolder(const std::string& folder, const char* name);

}  // namespace skinlib
