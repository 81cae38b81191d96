/*
 * Converts between DOS, Unix and FILETIME forms of time. DOS fields become a day count and then
 * Unix seconds, and both kinds of input end in the same shift to 1601 and scaling to 100 ns ticks.
 * Zone correction is a separate step, with one version for each platform.
 */
#include "ui/zip_time.h"

#include <ctime>

namespace {
constexpr std::uint64_t kTicksPerSecond = 10000000ULL;
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600LL;

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day last. 1970-01-01 becomes year 1969 with
  // era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 gives 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

ZipFileTime FromUnixSeconds(std::int64_t seconds) {
  return MakeZipFileTime(static_cast<std::uint64_t>(seconds + kSecondsFrom1601To1970) * kTicksPerSecond);
}
}  // namespace

ZipFileTime MakeZipFileTime(std::uint64_t ticks) {
  ZipFileTime t;
  t.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  t.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return t;
}

std::uint64_t ZipFileTimeTicks(const ZipFileTime& t) {
  return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

ZipFileTime ZipUnixTimeToFileTime(std::int32_t t) { return FromUnixSeconds(t); }

ZipFileTime ZipDosTimeToFileTime(WORD date, WORD time) {
  // The date packs day, month and years since 1980 from the low bits up: 0x5821 is 2024-01-01. The
  // time counts seconds in steps of two.
  const unsigned day = date & 0x1F, month = (date >> 5) & 0x0F, year = 1980 + (date >> 9);
  const unsigned hours = time >> 11, minutes = (time >> 5) & 0x3F, seconds = 2 * (time & 0x1F);
  // Day and month 0 occur in careless archives; count them as the first.
  const std::int64_t days = DaysFromCivil(year, month ? month : 1, day ? day : 1);
  return FromUnixSeconds(days * 86400 + hours * 3600 + minutes * 60 + seconds);
}

#if defined(_WIN32)
ZipFileTime ZipLocalFileTimeToUtc(const ZipFileTime& local) {
  FILETIME utc;
  // If the conversion fails, the input comes back unchanged.
  if (!LocalFileTimeToFileTime(&local, &utc)) return local;
  return utc;
}
#else
ZipFileTime ZipLocalFileTimeToUtc(const ZipFileTime& local) {
  // Whole seconds only: the division drops any fraction. gmtime_r then splits the value without
  // applying a zone.
  const std::int64_t asIfUtc =
      static_cast<std::int64_t>(ZipFileTimeTicks(local) / kTicksPerSecond) - kSecondsFrom1601To1970;
  const std::time_t t = static_cast<std::time_t>(asIfUtc);
  std::tm utcParts{};
  if (!gmtime_r(&t, &utcParts)) return local;
  // Lets mktime decide whether daylight saving held on that date. Where local time is two hours
  // ahead of UTC, 12:00 becomes 10:00.
  utcParts.tm_isdst = -1;
  const std::time_t utc = std::mktime(&utcParts);  // reads the parts as local time
  if (utc == static_cast<std::time_t>(-1)) return local;
  return FromUnixSeconds(static_cast<std::int64_t>(utc));
}
#endif
