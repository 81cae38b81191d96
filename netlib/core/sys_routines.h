// Small free routines of the network library shared by the whole client.
#pragma once

#include "platform/compat/wintypes.h"

#include <cstddef>
#include <string>

// floor(log2 n); 0 for n <= 1.
int HighBitIndex(int n);
// 2 to the power n; 1 for n <= 0.
int PowerOfTwo(int n);

// Fills the buffer with random bytes from the system. 0 when the system could not give them.
BOOL FillRandomBytes(void* buffer, int count);

// When the buffer (at least 31 bytes) holds the empty text, writes 30 random lower-case hex
// digits and a NUL into it and returns 1; otherwise leaves it alone and returns 0.
BOOL MakeUniqueIdIfEmpty(char* buffer);

// strncpy into a destination of destinationSize bytes that never writes past it: length -1
// copies the whole source with its NUL (cut to fit, still ended by a NUL); any other length
// copies as strncpy does (no NUL when the source is that long, zero bytes up to the length
// otherwise), at most destinationSize bytes. Nothing when a pointer is null or the size is 0.
void CopyStringN(size_t destinationSize, char* destination, const char* source, int length);

// Two lower-case hex digits per byte appended to text; nothing for a count of 0 or less.
void AppendHex(const BYTE* bytes, int count, std::string& text);

// Path parts for ComposePath.
enum PathParts : int { PATH_DRIVE = 1, PATH_DIRECTORY = 2, PATH_NAME = 4, PATH_EXTENSION = 8 };
// The chosen parts of the path ("C:", "\\dir\\", "name", ".ext"), in that order: flags 3 give
// the folder of a file with its trailing backslash, flags 12 its name with the extension.
std::string ComposePath(const std::string& path, int flags);

// Bits of the operating-system mask; a mask below OS_NT4 means a system outside the NT family.
enum OsFlags : DWORD {
  OS_WIN32S = 0x1, OS_WIN95 = 0x2, OS_WIN98 = 0x4, OS_WINME = 0x8,
  OS_NT4 = 0x10, OS_NT50 = 0x20, OS_NT51 = 0x40, OS_NT60 = 0x80, OS_NT61 = 0x100, OS_NT62 = 0x200,
  OS_NT_ABOVE6 = 0x10000000,
  OS_NT_WORKSTATION = 0x20000, OS_NT_DOMAIN_CONTROLLER = 0x80000, OS_NT_SERVER = 0x40000,
  OS_NT_WORKSTATION_REGISTRY = 0x10000,
};
// What the system said about its version. platform: 0 Win32s, 1 the 9x family, 2 NT.
struct OsVersion {
  DWORD platform;
  DWORD major;
  DWORD minor;
  bool hasProductType;  // the extended information could be read
  BYTE productType;     // 1 workstation, 2 domain controller, 3 server
  const char* registryProductType;  // ProductType of ProductOptions when only the plain form was read
};
DWORD ClassifyOsVersion(const OsVersion& version);
