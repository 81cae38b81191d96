/*
 * Settles the machine identifier from the adapters first, then from the hall's ini, and makes one
 * up last. GetProcessMachineId runs that search once and afterwards hands out copies of the
 * result.
 */
#include "framework/win32/util/machine_id.h"

#include "base/split_bar.h"
#include "framework/win32/util/hall_paths.h"
#include "framework/win32/test_seams.h"
#include "netlib/core/sys_routines.h"
#include "netlib/win32/system/sys_routines_win32.h"

#include <windows.h>

#include <cstring>
#include <mutex>

namespace {
EthernetAddressSource g_addressSource = nullptr;
}  // namespace

void SetEthernetAddressSourceForTesting(EthernetAddressSource source) { g_addressSource = source; }

void GetMachineId(char (&out)[kMachineIdSize]) {
  out[0] = '\0';
  const std::string ini = HallIniPath();
  BYTE addresses[kEthernetAddressBlockSize] = {};
  const EthernetAddressSource source = g_addressSource ? g_addressSource : GetEthernetMacAddresses;
  // Both 0 addresses and -1 (no list) lead to the ini.
  if (source(addresses, sizeof addresses) > 0) {
    MachineIdFromAddresses(addresses, out);
  } else if (!ini.empty()) {
    ::GetPrivateProfileStringA("SYSTEM", "UniqueID", "", out, kMachineIdSize, ini.c_str());
  }
  TrimSpaces(out);
  // Only a newly made identifier is written back, so that the next search without an adapter finds
  // it again.
  if (MakeUniqueIdIfEmpty(out) && !ini.empty()) ::WritePrivateProfileStringA("SYSTEM", "UniqueID", out, ini.c_str());
}

void GetProcessMachineId(char (&out)[kMachineIdSize]) {
  static char id[kMachineIdSize];
  static std::once_flag made;
  // Threads that arrive during the first call wait here, so none copies a half-written id.
  std::call_once(made, [] { GetMachineId(id); });
  std::memcpy(out, id, sizeof id);
}
