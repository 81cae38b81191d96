// File times of zip entries: DOS date and time, Unix times of the "UT" extra field, FILETIME.
#pragma once

#include <cstdint>

#include "platform/compat/wintypes.h"

#if defined(_WIN32)
using ZipFileTime = FILETIME;
#else
// 100-nanosecond intervals since 1601-01-01, laid out like FILETIME.
struct ZipFileTime {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
#endif
static_assert(sizeof(ZipFileTime) == 8);

ZipFileTime MakeZipFileTime(std::uint64_t ticks);
std::uint64_t ZipFileTimeTicks(const ZipFileTime& t);

// t: seconds since 1970-01-01 UTC.
ZipFileTime ZipUnixTimeToFileTime(std::int32_t t);
// The DOS date and time as they stand (no time zone applied).
ZipFileTime ZipDosTimeToFileTime(WORD date, WORD time);
// Takes a FILETIME of local time to UTC.
ZipFileTime ZipLocalFileTimeToUtc(const ZipFileTime& local);
