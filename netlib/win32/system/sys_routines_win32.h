// System routines that need Win32: the Windows version, the Ethernet addresses of the machine,
// the program's folder and a path lookup.
#pragma once

#include "platform/compat/wintypes.h"

#include <cstddef>
#include <string>

// The OsFlags mask of the running system (sys_routines.h); 0 when no version could be read.
BOOL GetOSFlags(DWORD& flags);
// Appends the hardware address of every Ethernet adapter, in the system's order, as long as it
// fits in the outSize bytes of out. The number of addresses written, or -1 when the adapter
// list cannot be had.
int GetEthernetMacAddresses(BYTE* out, size_t outSize);
// The drive and folder of the running program, ending with a backslash.
BOOL GetModuleDirectory(std::string& out);
// The path (which may hold wildcards: the first match decides) exists and is a directory
// (wantDirectory) or is not one.
BOOL PathExists(const char* path, BOOL wantDirectory);
