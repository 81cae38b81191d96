#include "netlib/core/sys_routines.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Opened once for the whole process: a server draws a round id for every round, and opening the
// device each time cost more than the rules of the round. The descriptor is only read, so threads
// share it safely.
int RandomDevice() {
  static const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  return fd;
}

}  // namespace

BOOL SystemRandomBytes(void* buffer, int count) {
  const int fd = RandomDevice();
  if (fd < 0 || count < 0) return FALSE;
  unsigned char* out = static_cast<unsigned char*>(buffer);
  size_t left = static_cast<size_t>(count);
  while (left > 0) {
    const ssize_t got = ::read(fd, out, left);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return FALSE;
    out += got;
    left -= static_cast<size_t>(got);
  }
  return TRUE;
}
