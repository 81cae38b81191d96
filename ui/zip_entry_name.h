// Entry names and extraction targets: what an archive says is never trusted as a path.
#pragma once

#include <cstddef>

// Cleans an entry name into out (outSize bytes, zero-terminated): drive letters, leading slashes
// and every part up to a "..\" or "../" are dropped, and a GBK double-byte character is never cut.
void CleanZipEntryName(const char* name, char* out, std::size_t outSize);

// True when path names a place inside the folder it is relative to: not empty, not absolute,
// no drive or stream colon, no ".." part (either slash separates parts).
bool IsConfinedZipPath(const char* path);

// GBK lead bytes (code page 936).
inline bool IsGbkLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
