// The byte source under the unzip code: an open file handle, a named file or a memory block.
#pragma once

#include <cstdint>

#include "platform/compat/wintypes.h"
#include "ui/zip_os_file.h"

struct zlib_filefunc_def_s;

// Source kinds (for opening) and target kinds (for extracting).
enum : int { kZipKindHandle = 1, kZipKindFile = 2, kZipKindMemory = 3 };

struct ZipStream {
  BYTE fileBacked = 0;
  BYTE seekable = 0;
  ZipOsHandle handle = ZIP_INVALID_OS_HANDLE;
  DWORD readError = 0;
  std::int32_t startOffset = 0;  // every position counts from here
  BYTE ownsHandle = 0;
  const BYTE* memoryBase = nullptr;
  std::int32_t memorySize = 0;
  std::int32_t memoryPosition = 0;
};

// source: a ZipOsHandle (kind 1, see ZipOsHandleToArg), a file name (kind 2) or the memory block
// of size bytes (kind 3). On failure *error gets the result code.
ZipStream* ZipStreamOpen(const void* source, DWORD size, int kind, DWORD* error);
int ZipStreamClose(ZipStream* stream);
DWORD ZipStreamRead(void* buffer, DWORD itemSize, DWORD count, ZipStream* stream);
std::int32_t ZipStreamTell(ZipStream* stream);
// 0 on success. Memory seeks that would leave the block fail and leave the position alone.
int ZipStreamSeek(ZipStream* stream, std::int32_t offset, int origin);
BOOL ZipStreamError(ZipStream* stream);

// The unzip library's I/O callbacks over a ZipStream: open the archive with the stream itself
// passed as the "file name".
void FillZipStreamFunctions(zlib_filefunc_def_s* functions);
