/*
 * Wraps the file calls under the zip reader, once over Win32 and once over POSIX, behind the same
 * signatures. Reads and seeks return a 64-bit count or position with -1 for failure; most other
 * calls report plain success or failure. The position helper at the end is shared and works
 * through whichever seek was compiled.
 */
#include "ui/zip_os_file.h"

#include <cstring>

#if defined(_WIN32)

ZipOsHandle ZipOsOpenForRead(const char* path) {
  return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

ZipOsHandle ZipOsCreateForWrite(const char* path, DWORD attributes) {
  // Only these four attribute bits reach the new file; when none is left, FILE_ATTRIBUTE_NORMAL
  // stands in for 0.
  attributes &= FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
  return CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                     attributes ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr);
}

void ZipOsClose(ZipOsHandle h) {
  if (h != ZIP_INVALID_OS_HANDLE) CloseHandle(h);
}

// At the end of the file the read succeeds with 0 bytes, so 0 means the end and -1 a failure.
std::int64_t ZipOsRead(ZipOsHandle h, void* buffer, std::uint32_t size) {
  DWORD got = 0;
  if (!ReadFile(h, buffer, size, &got, nullptr)) return -1;
  return got;
}

bool ZipOsWriteAll(ZipOsHandle h, const void* buffer, std::uint32_t size) {
  DWORD written = 0;
  return WriteFile(h, buffer, size, &written, nullptr) && written == size;
}

std::int64_t ZipOsSeek(ZipOsHandle h, std::int64_t offset, int whence) {
  LARGE_INTEGER move, now;
  move.QuadPart = offset;
  if (!SetFilePointerEx(h, move, &now, static_cast<DWORD>(whence))) return -1;
  return now.QuadPart;
}

bool ZipOsSetTimes(ZipOsHandle h, const ZipFileTime& creation, const ZipFileTime& access,
                   const ZipFileTime& modification) {
  return SetFileTime(h, &creation, &access, &modification) != 0;
}

// DeleteFileA refuses read-only files, hence the attribute reset first. Its result is ignored;
// only the delete decides the return value.
bool ZipOsDeleteFile(const char* path) {
  SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);  // a read-only entry is written read-only
  return DeleteFileA(path) != 0;
}

bool ZipOsMakeDirectory(const char* path) { return CreateDirectoryA(path, nullptr) != 0; }

bool ZipOsWorkingDirectory(char* buffer, std::uint32_t size) {
  const DWORD n = GetCurrentDirectoryA(size, buffer);
  // When the buffer is too small, the call returns the size it needs, which is not below size; 0
  // means it failed.
  return n > 0 && n < size;
}

BOOL ZipFileExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

#else

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {
// Rebases 1601 ticks of 100 ns to the Unix epoch. Division truncates toward zero, so times before
// 1970 need the borrow below: -1 tick gives 0 s and -100 ns, which becomes -1 s and 999999900 ns,
// as tv_nsec must not be negative.
timespec ToTimespec(const ZipFileTime& t) {
  const std::uint64_t ticks = ZipFileTimeTicks(t);
  const std::int64_t unixTicks = static_cast<std::int64_t>(ticks) - 116444736000000000LL;
  timespec ts;
  ts.tv_sec = static_cast<time_t>(unixTicks / 10000000);
  ts.tv_nsec = static_cast<long>((unixTicks % 10000000) * 100);
  if (ts.tv_nsec < 0) {
    ts.tv_nsec += 1000000000L;
    ts.tv_sec -= 1;
  }
  return ts;
}
}  // namespace

ZipOsHandle ZipOsOpenForRead(const char* path) { return ::open(path, O_RDONLY | O_CLOEXEC); }

ZipOsHandle ZipOsCreateForWrite(const char* path, DWORD attributes) {
  // The mode applies only when the file is created and doesn't limit this descriptor, so a 0444
  // file can still be filled through it.
  const mode_t mode = (attributes & 0x1) ? 0444 : 0644;  // FILE_ATTRIBUTE_READONLY
  return ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
}

void ZipOsClose(ZipOsHandle h) {
  if (h >= 0) ::close(static_cast<int>(h));
}

std::int64_t ZipOsRead(ZipOsHandle h, void* buffer, std::uint32_t size) {
  return ::read(static_cast<int>(h), buffer, size);
}

bool ZipOsWriteAll(ZipOsHandle h, const void* buffer, std::uint32_t size) {
  const char* p = static_cast<const char*>(buffer);
  // One write may take only part of the data, so the loop goes on with the rest. A result of 0
  // counts as failure, or the loop might never end.
  while (size > 0) {
    const ssize_t n = ::write(static_cast<int>(h), p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::uint32_t>(n);
  }
  return true;
}

std::int64_t ZipOsSeek(ZipOsHandle h, std::int64_t offset, int whence) {
  const int w = whence == kZipSeekBegin ? SEEK_SET : whence == kZipSeekCurrent ? SEEK_CUR : SEEK_END;
  return ::lseek(static_cast<int>(h), static_cast<off_t>(offset), w);
}

// The creation time is ignored, since futimens sets only access and modification times.
bool ZipOsSetTimes(ZipOsHandle h, const ZipFileTime&, const ZipFileTime& access,
                   const ZipFileTime& modification) {
  const timespec times[2] = {ToTimespec(access), ToTimespec(modification)};
  return ::futimens(static_cast<int>(h), times) == 0;
}

bool ZipOsDeleteFile(const char* path) { return ::unlink(path) == 0; }

bool ZipOsMakeDirectory(const char* path) { return ::mkdir(path, 0755) == 0; }

bool ZipOsWorkingDirectory(char* buffer, std::uint32_t size) { return ::getcwd(buffer, size) != nullptr; }

// Directories count as existing too, and a symbolic link counts only if its target exists.
BOOL ZipFileExists(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0;
}

#endif

std::int64_t ZipHandlePosition(ZipOsHandle h) { return ZipOsSeek(h, 0, kZipSeekCurrent); }
