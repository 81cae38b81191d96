#include "netlib/core/sys_routines.h"

#include <rpc.h>

#include <cstring>

// Random bytes from successive new UUIDs, 16 bytes each, the last one cut to what is left.
BOOL SystemRandomBytes(void* buffer, int count) {
  auto* out = static_cast<unsigned char*>(buffer);
  while (count > 0) {
    UUID uuid;
    if (UuidCreate(&uuid) == RPC_S_UUID_NO_ADDRESS) return FALSE;
    int n = count < 16 ? count : 16;
    std::memcpy(out, &uuid, static_cast<size_t>(n));
    out += n;
    count -= n;
  }
  return TRUE;
}
