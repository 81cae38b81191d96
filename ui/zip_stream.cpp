/*
 * Gives the unzip library one way to read from a handle, a named file or a memory block. Opening
 * picks the backing once, and fileBacked then steers each read, tell and seek to the system calls
 * or to the block's own position. The callbacks at the end adapt these functions to the library's
 * I/O table. Closing deletes the stream, also when the library does it through its callback, so
 * the pointer must not be used afterwards.
 */
#include "ui/zip_stream.h"

#include <ioapi.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "ui/zip_result.h"

ZipStream* ZipStreamOpen(const void* source, DWORD size, int kind, DWORD* error) {
  *error = kZipOk;
  if (kind != kZipKindHandle && kind != kZipKindFile && kind != kZipKindMemory) {
    *error = kZipErrArgument;
    return nullptr;
  }
  // A null source is allowed for a handle because file descriptor 0 travels as a null pointer.
  if (kind != kZipKindHandle && !source) {
    *error = kZipErrArgument;
    return nullptr;
  }
  // Memory size and position are kept as signed 32-bit values, so a block may have at most
  // 2147483647 bytes.
  if (kind == kZipKindMemory && size > static_cast<DWORD>(std::numeric_limits<std::int32_t>::max())) {
    *error = kZipErrArgument;
    return nullptr;
  }
  ZipStream* s = new (std::nothrow) ZipStream;
  if (!s) {
    *error = kZipErrArgument;
    return nullptr;
  }
  if (kind == kZipKindMemory) {
    // The block is referenced, not copied, so it must stay valid and unchanged in place until the
    // stream is closed.
    s->memoryBase = static_cast<const BYTE*>(source);
    s->memorySize = static_cast<std::int32_t>(size);
    s->seekable = 1;
    return s;
  }
  s->fileBacked = 1;
  if (kind == kZipKindHandle) {
    // ownsHandle stays 0 here, so closing the stream leaves the caller's handle open.
    s->handle = ZipOsHandleFromArg(source);
  } else {
    s->handle = ZipOsOpenForRead(static_cast<const char*>(source));
    if (s->handle == ZIP_INVALID_OS_HANDLE) {
      delete s;
      *error = kZipErrOpen;
      return nullptr;
    }
    s->ownsHandle = 1;
  }
  // The archive begins wherever the handle stands now: at position 100, tell reports 0 and a seek
  // to 20 from the start goes to 120. If the position can't be read, as with a pipe, opening still
  // succeeds but the stream is not seekable.
  const std::int64_t position = ZipHandlePosition(s->handle);
  if (position >= 0 && position <= std::numeric_limits<std::int32_t>::max()) {
    s->seekable = 1;
    s->startOffset = static_cast<std::int32_t>(position);
  }
  return s;
}

int ZipStreamClose(ZipStream* stream) {
  if (!stream) return -1;
  if (stream->fileBacked && stream->ownsHandle) ZipOsClose(stream->handle);
  delete stream;
  return 0;
}

DWORD ZipStreamRead(void* buffer, DWORD itemSize, DWORD count, ZipStream* stream) {
  if (!stream || itemSize == 0) return 0;
  const std::uint64_t wanted = static_cast<std::uint64_t>(itemSize) * count;
  if (stream->fileBacked) {
    if (wanted > 0xFFFFFFFFu) return 0;
    const std::int64_t got = ZipOsRead(stream->handle, buffer, static_cast<std::uint32_t>(wanted));
    if (got < 0) {
      // A failed read returns 0 just like the end of the file; this flag tells them apart, and no
      // later read clears it.
      stream->readError = 1;
      return 0;
    }
    return static_cast<DWORD>(static_cast<std::uint64_t>(got) / itemSize);
  }
  const std::int32_t left = stream->memorySize - stream->memoryPosition;
  if (left <= 0) return 0;
  // Only whole items are copied: with 10 bytes left and itemSize 4, up to 2 items are returned and
  // the position moves by 8 at most.
  const DWORD items = static_cast<DWORD>(std::min<std::uint64_t>(wanted, static_cast<std::uint64_t>(left)) / itemSize);
  const std::size_t bytes = static_cast<std::size_t>(items) * itemSize;
  std::memcpy(buffer, stream->memoryBase + stream->memoryPosition, bytes);
  stream->memoryPosition += static_cast<std::int32_t>(bytes);
  return items;
}

std::int32_t ZipStreamTell(ZipStream* stream) {
  if (!stream) return -1;
  if (!stream->fileBacked) return stream->memoryPosition;
  // A stream that can't seek reports 0, not an error; -1 is kept for a null stream, a failed query
  // or a position too large for 32 bits.
  if (!stream->seekable) return 0;
  const std::int64_t position = ZipHandlePosition(stream->handle);
  if (position < 0) return -1;
  const std::int64_t relative = position - stream->startOffset;
  if (relative > std::numeric_limits<std::int32_t>::max()) return -1;
  return static_cast<std::int32_t>(relative);
}

// Besides 0 and -1, a file-backed stream returns 29 when it can't seek and 19 for an unknown
// origin, so callers should test for nonzero rather than for -1.
int ZipStreamSeek(ZipStream* stream, std::int32_t offset, int origin) {
  if (!stream) return -1;
  if (stream->fileBacked) {
    if (!stream->seekable) return 29;
    std::int64_t result;
    switch (origin) {
      case kZipSeekBegin:
        // Only seeks from the start need startOffset added; the other two origins are already
        // relative to the real file.
        result = ZipOsSeek(stream->handle, static_cast<std::int64_t>(stream->startOffset) + offset, kZipSeekBegin);
        break;
      case kZipSeekCurrent:
      case kZipSeekEnd:
        result = ZipOsSeek(stream->handle, offset, origin);
        break;
      default:
        return 19;
    }
    return result < 0 ? -1 : 0;
  }
  // The 64-bit sum can't overflow. In a block of 100 bytes, -22 from the end gives 78; 100 itself
  // is allowed and means the end, where reads return 0.
  std::int64_t target;
  switch (origin) {
    case kZipSeekBegin: target = offset; break;
    case kZipSeekCurrent: target = static_cast<std::int64_t>(stream->memoryPosition) + offset; break;
    case kZipSeekEnd: target = static_cast<std::int64_t>(stream->memorySize) + offset; break;
    default: return 0;
  }
  if (target < 0 || target > stream->memorySize) return -1;
  stream->memoryPosition = static_cast<std::int32_t>(target);
  return 0;
}

BOOL ZipStreamError(ZipStream* stream) { return stream && stream->fileBacked && stream->readError; }

namespace {
// What is returned here comes back as the stream argument of the other callbacks, so no real file
// is opened.
voidpf ZCALLBACK OpenCallback(voidpf, const char* filename, int) {
  return const_cast<char*>(filename);  // the ZipStream itself
}
uLong ZCALLBACK ReadCallback(voidpf, voidpf stream, void* buf, uLong size) {
  // uLong can be 64 bits wide; without the cap the cast to DWORD would keep only the low bits,
  // turning 0x100000000 into 0. An item size of 1 makes the item count a byte count.
  if (size > 0xFFFFFFFFul) size = 0xFFFFFFFFul;
  return ZipStreamRead(buf, 1, static_cast<DWORD>(size), static_cast<ZipStream*>(stream));
}
// Streams are read-only: reporting 0 bytes written makes a write fail.
uLong ZCALLBACK WriteCallback(voidpf, voidpf, const void*, uLong) { return 0; }
long ZCALLBACK TellCallback(voidpf, voidpf stream) { return ZipStreamTell(static_cast<ZipStream*>(stream)); }
long ZCALLBACK SeekCallback(voidpf, voidpf stream, uLong offset, int origin) {
  // The library only moves forward from a start or the end; nothing beyond 2 GB is an archive of ours.
  if (offset > static_cast<uLong>(std::numeric_limits<std::int32_t>::max())) return -1;
  // The library's origin numbers equal the kZipSeek values, so origin passes through unchanged.
  return ZipStreamSeek(static_cast<ZipStream*>(stream), static_cast<std::int32_t>(offset), origin);
}
int ZCALLBACK CloseCallback(voidpf, voidpf stream) { return ZipStreamClose(static_cast<ZipStream*>(stream)); }
int ZCALLBACK ErrorCallback(voidpf, voidpf stream) { return ZipStreamError(static_cast<ZipStream*>(stream)); }
}  // namespace

void FillZipStreamFunctions(zlib_filefunc_def_s* f) {
  f->zopen_file = OpenCallback;
  f->zread_file = ReadCallback;
  f->zwrite_file = WriteCallback;
  f->ztell_file = TellCallback;
  f->zseek_file = SeekCallback;
  f->zclose_file = CloseCallback;
  f->zerror_file = ErrorCallback;
  f->opaque = nullptr;
}
