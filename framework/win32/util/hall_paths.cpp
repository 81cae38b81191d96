/*
 * Builds the hall's paths as a chain: the ini names the program, the program gives the folder, and
 * the folder gives the host list. Nothing is cached, so a change to the ini or to the test folder
 * shows on the next call.
 */
#include "framework/win32/util/hall_paths.h"

#include "framework/win32/test_seams.h"
#include "netlib/core/sys_routines.h"

#include <windows.h>

namespace {
std::string g_testFolder;
bool g_useTestFolder = false;
}  // namespace

std::string HallIniPath() {
  std::string folder;
  if (g_useTestFolder) {
    folder = g_testFolder;
  } else {
    char buffer[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryA(buffer, MAX_PATH);
    // The call returns 0 on failure and the size needed when the buffer is too small, so neither
    // leaves a usable path.
    if (length == 0 || length >= MAX_PATH) return std::string();
    folder.assign(buffer, length);
  }
  return folder + "\\fenq.ini";
}

void SetHallIniFolderForTesting(const char* folder) {
  g_useTestFolder = folder != nullptr;
  g_testFolder = folder ? folder : "";
}

CString GetHallExePath() {
  const std::string ini = HallIniPath();
  if (ini.empty()) return CString();
  char path[MAX_PATH + 1] = {};
  ::GetPrivateProfileStringA("SYSTEM", "ExePath", "", path, sizeof path, ini.c_str());
  return CString(path);
}

CString GetHallDir() {
  const CString exePath = GetHallExePath();
  if (exePath.IsEmpty()) return CString();
  return CString(ComposePath(exePath.str(), PATH_DRIVE | PATH_DIRECTORY));
}

CString GetAdvertDomainFile() { return GetHallDir() + "Share\\advert\\domain.dat"; }
