// Result codes of the zip reader: every entry point returns one and leaves it in ZipLastError.
#pragma once

#include "platform/compat/wintypes.h"

enum : DWORD {
  kZipOk = 0,
  kZipErrOpen = 0x200,          // archive can't be opened, isn't a zip archive, or output file can't be made
  kZipErrWrite = 0x400,         // writing an output file failed
  kZipErrNotFound = 0x500,      // no entry of that name
  kZipMoreData = 0x600,         // memory extraction filled the buffer; more data follows
  kZipErrLocalHeader = 0x700,   // the local header doesn't match the central directory
  kZipErrExtraField = 0x800,    // seeking to or reading the local extra field failed
  kZipErrPassword = 0x1000,     // wrong (or missing) password
  kZipErrArgument = 0x10000,    // no handle, index out of range, bad kind, unsafe target path
  kZipErrHandleKind = 0x80000,  // handle of the wrong kind
  kZipErrAlreadyOpen = 0x1000000,
  kZipErrNotSeekable = 0x2000000,
  kZipErrInflate = 0x5000000,   // damaged data: inflating failed, the entry ended early or its CRC-32 is wrong
};

// The result of the last call into the reader (one process-wide value).
DWORD ZipLastError();
void SetZipLastError(DWORD code);
