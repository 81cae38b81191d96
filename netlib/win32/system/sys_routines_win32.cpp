/*
 * Asks Windows about the version, network adapters, program folder and paths. The functions share
 * no state and need no order among themselves; results go to the caller's variables or come back
 * as the return value.
 */
#include "netlib/win32/system/sys_routines_win32.h"

#include "base/program_folder.h"
#include "netlib/core/sys_routines.h"

#include <iphlpapi.h>

#include <cstring>
#include <vector>

BOOL GetOSFlags(DWORD& flags) {
  flags = 0;
  OSVERSIONINFOEXA extended = {};
  extended.dwOSVersionInfoSize = sizeof extended;
  OsVersion version = {};
  // Declared out here because version keeps a pointer to it until ClassifyOsVersion has run.
  char registryType[32] = "";
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  // A system that does not know the extended structure refuses its size. The plain one is then
  // used, and the product type comes from the registry.
  if (GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&extended))) {
    version = {extended.dwPlatformId, extended.dwMajorVersion, extended.dwMinorVersion, true,
               extended.wProductType, nullptr};
  } else {
    OSVERSIONINFOA plain = {};
    plain.dwOSVersionInfoSize = sizeof plain;
    if (!GetVersionExA(&plain)) return FALSE;
#pragma GCC diagnostic pop
    version = {plain.dwPlatformId, plain.dwMajorVersion, plain.dwMinorVersion, false, 0, nullptr};
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\ProductOptions", 0,
                      KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
      DWORD size = sizeof registryType - 1, type = 0;
      if (RegQueryValueExA(key, "ProductType", nullptr, &type, reinterpret_cast<BYTE*>(registryType), &size) ==
              ERROR_SUCCESS &&
          type == REG_SZ) {
        // Registry strings may lack their terminator. At most 31 bytes are read into the 32, so
        // index 31 is always free for it.
        registryType[size < sizeof registryType ? size : sizeof registryType - 1] = '\0';
        version.registryProductType = registryType;
      }
      RegCloseKey(key);
    }
  }
  flags = ClassifyOsVersion(version);
  return TRUE;
}

int GetEthernetMacAddresses(BYTE* out, size_t outSize) {
  ULONG size = 0;
  // Without a buffer the call only reports the size needed, so ERROR_BUFFER_OVERFLOW is the
  // expected answer. A machine with no adapters gives another code and ends in -1.
  if (GetAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW || size == 0) return -1;
  std::vector<BYTE> block(size);
  auto* adapters = reinterpret_cast<IP_ADAPTER_INFO*>(block.data());
  if (GetAdaptersInfo(adapters, &size) != ERROR_SUCCESS) return -1;
  int count = 0;
  size_t used = 0;
  for (IP_ADAPTER_INFO* a = adapters; a; a = a->Next) {
    if (a->Type != MIB_IF_TYPE_ETHERNET) continue;
    size_t length = a->AddressLength < sizeof a->Address ? a->AddressLength : sizeof a->Address;
    // The subtraction cannot wrap, as used never passes outSize. With 16 bytes and 6-byte
    // addresses, two fit; the third finds 4 bytes left and the count stays 2.
    if (!out || length > outSize - used) break;  // the caller's buffer is full
    std::memcpy(out + used, a->Address, length);
    used += length;
    ++count;
  }
  return count;
}

BOOL GetModuleDirectory(std::string& out) {
  out = ProgramFolder();
  return TRUE;
}

BOOL PathExists(const char* path, BOOL wantDirectory) {
  if (!path) return FALSE;
  WIN32_FIND_DATAA found;
  // FindFirstFileA does not find a path that ends with a backslash, so a folder must be passed
  // without one.
  HANDLE h = FindFirstFileA(path, &found);
  if (h == INVALID_HANDLE_VALUE) return FALSE;
  FindClose(h);
  bool isDirectory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return wantDirectory ? isDirectory : !isDirectory;
}
