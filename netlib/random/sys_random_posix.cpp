#include "netlib/core/sys_routines.h"

#include <cstdio>

BOOL SystemRandomBytes(void* buffer, int count) {
  FILE* f = std::fopen("/dev/urandom", "rb");
  if (!f) return FALSE;
  std::setvbuf(f, nullptr, _IONBF, 0);  // read the bytes asked for, not a whole buffer of them
  size_t got = std::fread(buffer, 1, static_cast<size_t>(count), f);
  std::fclose(f);
  return got == static_cast<size_t>(count) ? TRUE : FALSE;
}
