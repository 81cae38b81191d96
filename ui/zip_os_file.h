// The few file-system calls under the zip reader, on Win32 and natively, so that the reader
// itself stays portable (and can be tested and fuzzed on Linux).
#pragma once

#include <cstdint>

#include "platform/compat/wintypes.h"
#include "ui/zip_time.h"

#if defined(_WIN32)
using ZipOsHandle = HANDLE;
#define ZIP_INVALID_OS_HANDLE INVALID_HANDLE_VALUE
#else
using ZipOsHandle = std::intptr_t;  // a file descriptor
#define ZIP_INVALID_OS_HANDLE (static_cast<ZipOsHandle>(-1))
#endif

// Handles travel through the entry points as untyped pointers (source and target kind 1).
inline const void* ZipOsHandleToArg(ZipOsHandle h) { return reinterpret_cast<const void*>(h); }
inline ZipOsHandle ZipOsHandleFromArg(const void* p) {
  return reinterpret_cast<ZipOsHandle>(const_cast<void*>(p));
}

// Whence values, the same numbers as FILE_BEGIN, FILE_CURRENT and FILE_END.
enum : int { kZipSeekBegin = 0, kZipSeekCurrent = 1, kZipSeekEnd = 2 };

ZipOsHandle ZipOsOpenForRead(const char* path);
// Creates (or truncates) a file for writing; attributes are Windows file attributes.
ZipOsHandle ZipOsCreateForWrite(const char* path, DWORD attributes);
void ZipOsClose(ZipOsHandle h);
// Bytes read, or -1 when the read failed.
std::int64_t ZipOsRead(ZipOsHandle h, void* buffer, std::uint32_t size);
bool ZipOsWriteAll(ZipOsHandle h, const void* buffer, std::uint32_t size);
// The new position from the file's start, or -1.
std::int64_t ZipOsSeek(ZipOsHandle h, std::int64_t offset, int whence);
bool ZipOsSetTimes(ZipOsHandle h, const ZipFileTime& creation, const ZipFileTime& access,
                   const ZipFileTime& modification);
bool ZipOsDeleteFile(const char* path);
bool ZipOsMakeDirectory(const char* path);
// The process's working directory into buffer (size bytes); false when it doesn't fit.
bool ZipOsWorkingDirectory(char* buffer, std::uint32_t size);

// The handle's position (a move of 0 from the current one); -1 when it can't be read.
std::int64_t ZipHandlePosition(ZipOsHandle h);
BOOL ZipFileExists(const char* path);
