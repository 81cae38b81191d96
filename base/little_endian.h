// Little-endian loads and stores of 16- and 32-bit fields, whatever the machine's own order:
// the wire format, record layouts and the file formats read (BMP, zip) are all little-endian.
// The pointers need no alignment.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define TRUD_LITTLE_ENDIAN_HOST 1
#else
#define TRUD_LITTLE_ENDIAN_HOST 0
#endif

inline std::uint16_t LoadLe16(const void* at) {
  const unsigned char* p = static_cast<const unsigned char*>(at);
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

inline std::uint32_t LoadLe32(const void* at) {
  std::uint32_t v;
  if (TRUD_LITTLE_ENDIAN_HOST) {
    std::memcpy(&v, at, 4);  // one load
  } else {
    const unsigned char* p = static_cast<const unsigned char*>(at);
    v = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
  }
  return v;
}

inline std::int32_t LoadLeInt32(const void* at) { return static_cast<std::int32_t>(LoadLe32(at)); }

inline void StoreLe32(void* at, std::uint32_t v) {
  if (TRUD_LITTLE_ENDIAN_HOST) {
    std::memcpy(at, &v, 4);
  } else {
    unsigned char* p = static_cast<unsigned char*>(at);
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
  }
}
