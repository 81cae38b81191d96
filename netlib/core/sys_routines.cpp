/*
 * Independent helpers for small number work, random bytes and ids, bounded text copying, path
 * splitting and classifying a system version. Random bytes flow through FillRandomBytes, which
 * asks an installed replacement source or else the platform's routine, and MakeUniqueIdIfEmpty
 * builds its text from them. That replaceable source is the only state shared between calls; the
 * other helpers work from their arguments alone.
 */
#include "netlib/core/sys_routines.h"

#include "base/text_utils.h"
#include "netlib/core/test_seams.h"

#include <atomic>
#include <cstring>
#include <random>

BOOL SystemRandomBytes(void* buffer, int count);  // per platform

namespace {
std::atomic<RandomBytesSource> g_randomSource{nullptr};
}

// Counts the halvings until 1 is left: 10 goes to 5, 2 and 1, which gives 3.
int HighBitIndex(int n) {
  int bits = 0;
  while (n > 1) {
    n /= 2;
    ++bits;
  }
  return bits;
}

// With a 32-bit int, n must not exceed 30, since 2 to the power 31 no longer fits.
int PowerOfTwo(int n) {
  int value = 1;
  for (int i = 0; i < n; ++i) value *= 2;
  return value;
}

void SetRandomBytesSource(RandomBytesSource source) { g_randomSource.store(source); }

BOOL FillRandomBytes(void* buffer, int count) {
  if (!buffer || count < 0) return FALSE;
  // Loaded once, so the test and the call below use the same pointer even if another thread
  // replaces the source in between.
  RandomBytesSource source = g_randomSource.load();
  return source ? source(buffer, count) : SystemRandomBytes(buffer, count);
}

BOOL MakeUniqueIdIfEmpty(char* buffer) {
  if (!buffer || buffer[0] != '\0') return FALSE;
  unsigned char bytes[32];
  if (!FillRandomBytes(bytes, sizeof bytes)) {
    // Never build the id from unfilled bytes: fall back to the C++ library's device.
    std::random_device device;
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(device());
  }
  static const char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 15; ++i) {  // 30 of the 64 digits
    // The high half of each byte comes first: 0x3f becomes "3f". Fifteen bytes fill positions 0 to
    // 29.
    buffer[2 * i] = kHex[bytes[i] >> 4];
    buffer[2 * i + 1] = kHex[bytes[i] & 15];
  }
  buffer[30] = '\0';
  return TRUE;
}

void CopyStringN(size_t destinationSize, char* destination, const char* source, int length) {
  if (!destination || !source || destinationSize == 0) return;
  if (length == -1) {
    size_t n = std::strlen(source);
    // The size is known not to be 0, so the subtraction cannot wrap. A destination of 4 bytes
    // receives "abc" and a NUL from "abcdef".
    if (n > destinationSize - 1) n = destinationSize - 1;
    std::memcpy(destination, source, n);
    destination[n] = '\0';
    return;
  }
  if (length <= 0) return;
  // Here the text may end without a NUL: length 2 copies just "ab" from "abcdef" and leaves the
  // rest of the destination alone. Length 3 with the source "a" writes 'a' and two zero bytes.
  size_t limit = static_cast<size_t>(length) < destinationSize ? static_cast<size_t>(length) : destinationSize;
  size_t i = 0;
  for (; i < limit && source[i]; ++i) destination[i] = source[i];
  for (; i < limit; ++i) destination[i] = '\0';
}

void AppendHex(const BYTE* bytes, int count, std::string& text) {
  static const char kDigits[] = "0123456789abcdef";
  if (count <= 0) return;
  // Grown once and filled in place: the server logs kilobytes of it per message.
  size_t at = text.size();
  text.resize(at + 2 * static_cast<size_t>(count));
  char* out = text.data() + at;
  for (int i = 0; i < count; ++i) {
    *out++ = kDigits[bytes[i] >> 4];
    *out++ = kDigits[bytes[i] & 15];
  }
}

// Splits first, then joins the chosen parts. "C:\dir\app.exe" gives "C:", "\dir\", "app" and
// ".exe", so flags 12 return "app.exe".
std::string ComposePath(const std::string& path, int flags) {
  std::string drive, directory, name, extension;
  size_t start = 0;
  if (path.size() >= 2 && path[1] == ':') {
    drive = path.substr(0, 2);
    start = 2;
  }
  size_t slash = path.find_last_of("\\/");
  size_t nameStart = start;
  // A slash can stand before start, as in "/:x", where it is at 0 and start is 2. Without the
  // second test the length passed to substr would wrap.
  if (slash != std::string::npos && slash >= start) {
    directory = path.substr(start, slash + 1 - start);
    nameStart = slash + 1;
  }
  std::string file = path.substr(nameStart);
  // Searched in the file name only, so a dot in a folder name does not count. The last dot wins:
  // "a.tar.gz" splits into "a.tar" and ".gz", and ".cfg" is all extension with an empty name.
  size_t dot = file.find_last_of('.');
  if (dot != std::string::npos) {
    name = file.substr(0, dot);
    extension = file.substr(dot);
  } else {
    name = file;
  }
  std::string out;
  if (flags & PATH_DRIVE) out += drive;
  if (flags & PATH_DIRECTORY) out += directory;
  if (flags & PATH_NAME) out += name;
  if (flags & PATH_EXTENSION) out += extension;
  return out;
}

namespace {
bool SameTextIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (Lower(*a) != Lower(*b)) return false;
  // The loop stops at the first NUL, so this is true only if both texts end together; "WINNT" and
  // "WINNTX" differ here.
  return *a == *b;
}
}  // namespace

DWORD ClassifyOsVersion(const OsVersion& v) {
  DWORD flags = 0;
  if (v.platform == 0) return OS_WIN32S;
  if (v.platform == 1) {
    if (v.major == 4 && v.minor == 0) flags = OS_WIN95;
    else if (v.major == 4 && v.minor == 10) flags = OS_WIN98;
    else if (v.major == 4 && v.minor == 90) flags = OS_WINME;
    return flags;
  }
  if (v.platform != 2) return 0;
  if (v.major <= 4) flags = OS_NT4;
  else if (v.major == 5 && v.minor == 0) flags = OS_NT50;
  else if (v.major == 5 && v.minor == 1) flags = OS_NT51;
  else if (v.major == 6 && v.minor == 0) flags = OS_NT60;
  else if (v.major == 6 && v.minor == 1) flags = OS_NT61;
  else if (v.major == 6 && v.minor == 2) flags = OS_NT62;
  else if (v.major > 6) flags = OS_NT_ABOVE6;
  // The product type adds a bit to the version bit: version 6.1 with type 1 gives 0x100 | 0x20000
  // = 0x20100. The registry text is consulted only without the extended information, and its
  // "WINNT" sets a separate bit, so a caller asking for a workstation has to test both.
  if (v.hasProductType) {
    if (v.productType == 1) flags |= OS_NT_WORKSTATION;
    else if (v.productType == 2) flags |= OS_NT_DOMAIN_CONTROLLER;
    else if (v.productType == 3) flags |= OS_NT_SERVER;
  } else if (v.registryProductType) {
    if (SameTextIgnoringCase(v.registryProductType, "WINNT")) flags |= OS_NT_WORKSTATION_REGISTRY;
    else if (SameTextIgnoringCase(v.registryProductType, "SERVERNT")) flags |= OS_NT_SERVER;
  }
  return flags;
}
