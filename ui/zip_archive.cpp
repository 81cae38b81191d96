/*
 * Reads zip archives through the unzip library. Calls on a handle check it, forward to its
 * ZipArchive and record the result as the last error. The archive works with the library's single
 * cursor: GoToEntry places it, and Describe and OpenCurrentEntry act on the entry under it, so
 * code that may have moved it must place it again. At most one entry stays open between calls, for
 * chunked extraction into memory; a successful find, a description or another extraction ends that
 * sequence. The latest description is cached until Close.
 */
#include "ui/zip_archive.h"

#include <unzip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "base/little_endian.h"
#include "ui/zip_entry_name.h"

namespace {

// One value for the whole process, shared by all handles. The ZipArchive methods only return their
// codes; the handle functions store them here through Report.
DWORD g_zipLastError = kZipOk;

DWORD Report(DWORD code) {
  g_zipLastError = code;
  return code;
}

unzFile Unz(void* p) { return static_cast<unzFile>(p); }

std::int32_t ClampSize(ZPOS64_T size) {
  // Anything beyond 2 GB can't be held by the 32-bit sizes of the record: mark it unusable.
  return size > static_cast<ZPOS64_T>(std::numeric_limits<std::int32_t>::max()) ? -1
                                                                                 : static_cast<std::int32_t>(size);
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The traditional PKWARE cipher, only as far as checking a password against the encryption header.
class PkwareKeys {
 public:
  // The password bytes stir the three keys before any header byte is deciphered, so an object
  // serves one password and one pass over the data.
  explicit PkwareKeys(const char* password) : m_table(get_crc_table()) {
    for (const char* p = password; *p; ++p) Update(static_cast<BYTE>(*p));
  }
  BYTE Decode(BYTE c) {
    const DWORD temp = (m_keys[2] & 0xFFFF) | 2;
    c = static_cast<BYTE>(c ^ (((temp * (temp ^ 1)) >> 8) & 0xFF));
    // The keys advance with the deciphered byte, not the encrypted one, so bytes must be decoded
    // in order from the first.
    Update(c);
    return c;
  }

 private:
  DWORD Crc(DWORD crc, BYTE b) const { return static_cast<DWORD>(m_table[(crc ^ b) & 0xFF]) ^ (crc >> 8); }
  void Update(BYTE c) {
    m_keys[0] = Crc(m_keys[0], c);
    m_keys[1] += m_keys[0] & 0xFF;
    m_keys[1] = m_keys[1] * 134775813u + 1;
    m_keys[2] = Crc(m_keys[2], static_cast<BYTE>(m_keys[1] >> 24));
  }
  const z_crc_t* m_table;
  DWORD m_keys[3] = {305419896u, 591751049u, 878082192u};
};

// The high byte of the version field names the system that wrote the entry and decides how the
// external attributes are read. For a Unix file of mode 0644 they are 0x81A40000: no directory
// bit, owner may write, so the result is 0x20. A directory of mode 0755 gives 0x41ED0000 and the
// result 0x30.
DWORD WindowsAttributes(const unz_file_info64& info) {
  const DWORD host = info.version >> 8;
  const DWORD ext = static_cast<DWORD>(info.external_fa);
  bool directory, archive, hidden, readOnly, system;
  if (host == 0 || host == 7 || host == 11 || host == 14) {  // MS-DOS-style attributes
    readOnly = ext & 0x01;
    hidden = ext & 0x02;
    system = ext & 0x04;
    directory = ext & 0x10;
    archive = ext & 0x20;
  } else {  // a Unix mode in the high 16 bits
    directory = ext & 0x40000000u;
    readOnly = !(ext & 0x00800000u);
    archive = true;
    hidden = system = false;
  }
  DWORD a = 0;
  if (directory) a |= 0x10;
  if (archive) a |= 0x20;
  if (hidden) a |= 0x2;
  if (readOnly) a |= 0x1;
  if (system) a |= 0x4;
  return a;
}

// Applies the times of an extended-timestamp ("UT") block of the local extra field; every read
// stays inside both the block and the field.
void ApplyExtendedTimestamp(const std::vector<BYTE>& field, ZipEntryInfo* entry) {
  const std::size_t length = field.size();
  if (length <= 4) return;
  std::size_t o = 0;
  // A block is a two-byte tag, a two-byte size and the data. The condition guarantees a complete
  // block header plus at least one more byte before anything is read.
  while (o + 4 < length) {
    const std::size_t dataSize = LoadLe16(&field[o + 2]);
    if (field[o] == 'U' && field[o + 1] == 'T') {
      const std::size_t end = std::min(length, o + 4 + dataSize);
      std::size_t p = o + 4;
      if (p >= end) return;
      const BYTE flags = field[p++];
      ZipFileTime* const targets[3] = {&entry->modifyTime, &entry->accessTime, &entry->creationTime};
      // Only times whose flag bit is set are stored, one after another, so the read position
      // advances only for those. Flags of 5 mean a modification time followed directly by a
      // creation time; the access time keeps the value it had.
      for (int bit = 0; bit < 3; ++bit) {
        if (!(flags & (1 << bit))) continue;
        if (p + 4 > end) return;
        *targets[bit] = ZipUnixTimeToFileTime(static_cast<std::int32_t>(LoadLe32(&field[p])));
        p += 4;
      }
      return;
    }
    // Other blocks are skipped by their stated size; an oversized one carries the offset past the
    // end and finishes the loop.
    o += 4 + dataSize;
  }
}

}  // namespace

DWORD ZipLastError() { return g_zipLastError; }
void SetZipLastError(DWORD code) { g_zipLastError = code; }

ZipArchive::~ZipArchive() { Close(); }

void ZipArchive::SetPassword(const char* password) { m_password = password ? password : ""; }

DWORD ZipArchive::Open(const void* source, DWORD size, int kind) {
  // An open archive must be closed before the object can be used for another source.
  if (m_unzip || m_openEntry != -1) return kZipErrAlreadyOpen;
  char cwd[260] = {};
  // The working folder is captured now, so a later change of directory doesn't redirect extracted
  // files. The added slash lets relative names simply be appended.
  m_rootFolder = ZipOsWorkingDirectory(cwd, sizeof cwd) ? cwd : "";
  if (!m_rootFolder.empty() && !IsSeparator(m_rootFolder.back())) m_rootFolder += '/';
  // The central directory sits at the end of an archive, so a handle that can't seek is refused
  // before a stream is made.
  if (kind == kZipKindHandle && ZipHandlePosition(ZipOsHandleFromArg(source)) < 0) return kZipErrNotSeekable;
  DWORD error = kZipOk;
  ZipStream* stream = ZipStreamOpen(source, size, kind, &error);
  if (!stream) return error;
  zlib_filefunc_def functions;
  FillZipStreamFunctions(&functions);
  // The library closes the stream itself when it refuses the data.
  unzFile u = unzOpen2(reinterpret_cast<const char*>(stream), &functions);
  if (!u) return kZipErrOpen;
  unz_global_info64 global;
  if (unzGetGlobalInfo64(u, &global) != UNZ_OK) {
    unzClose(u);
    return kZipErrOpen;
  }
  // The handle, stream and count are stored only after every step has succeeded, so a failed Open
  // leaves the archive closed and Open can be tried again.
  m_unzip = u;
  m_stream = stream;
  m_entryCount = static_cast<std::int32_t>(
      std::min<ZPOS64_T>(global.number_entry, static_cast<ZPOS64_T>(std::numeric_limits<std::int32_t>::max())));
  m_cachedIndex = -1;
  return kZipOk;
}

std::int32_t ZipArchive::CurrentIndex() const {
  unz_file_pos pos;
  if (unzGetFilePos(Unz(m_unzip), &pos) != UNZ_OK) return -1;
  return static_cast<std::int32_t>(pos.num_of_file);
}

DWORD ZipArchive::GoToEntry(std::int32_t index) {
  if (index < 0 || index >= m_entryCount) return kZipErrArgument;
  std::int32_t current = CurrentIndex();
  // The library only steps forwards. Going from entry 5 to 7 takes two steps; going from 7 to 5
  // returns to the first entry and takes five. An unknown position also starts again from the
  // first.
  if (current < 0 || index < current) {
    if (unzGoToFirstFile(Unz(m_unzip)) != UNZ_OK) return kZipErrArgument;
    current = 0;
  }
  while (current < index) {
    if (unzGoToNextFile(Unz(m_unzip)) != UNZ_OK) return kZipErrArgument;
    ++current;
  }
  return kZipOk;
}

void ZipArchive::CloseOpenEntry() {
  if (m_openEntry == -1) return;
  // The result is dropped because an entry abandoned halfway has no complete data whose checksum
  // could be judged.
  unzCloseCurrentFile(Unz(m_unzip));
  m_openEntry = -1;
}

DWORD ZipArchive::GetEntry(std::int32_t index, ZipEntryInfo* entry) {
  if (!m_unzip || !entry || index < -1 || index >= m_entryCount) return kZipErrArgument;
  // Asking for a description ends a chunked extraction: the next UnzipToMemory call for that entry
  // starts again from its first byte.
  CloseOpenEntry();
  // A cached answer leaves the cursor where it was, so callers can't rely on GetEntry to position
  // it.
  if (index != -1 && index == m_cachedIndex) {
    *entry = m_cached;
    return kZipOk;
  }
  if (index == -1) {
    *entry = ZipEntryInfo{};
    entry->index = m_entryCount;
    return kZipOk;
  }
  return Describe(index, entry);
}

DWORD ZipArchive::Describe(std::int32_t index, ZipEntryInfo* entry) {
  if (DWORD r = GoToEntry(index)) return r;
  unzFile u = Unz(m_unzip);
  unz_file_info64 info;
  char rawName[260] = {};
  // The library adds no terminator when a name fills the buffer. Passing one byte less than the
  // zeroed array keeps the name terminated.
  if (unzGetCurrentFileInfo64(u, &info, rawName, sizeof rawName - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
    return kZipErrLocalHeader;

  // The local extra field is only reachable through an open entry; raw mode needs no password.
  const int opened = unzOpenCurrentFile2(u, nullptr, nullptr, 1);
  if (opened != UNZ_OK) return opened == UNZ_BADZIPFILE ? kZipErrLocalHeader : kZipErrExtraField;
  std::vector<BYTE> extra;
  // With a null buffer the library returns the size of the local extra field; the second call
  // fetches it.
  const int extraSize = unzGetLocalExtrafield(u, nullptr, 0);
  if (extraSize > 0) {
    extra.resize(static_cast<std::size_t>(extraSize));
    if (unzGetLocalExtrafield(u, extra.data(), static_cast<unsigned>(extraSize)) != extraSize) {
      unzCloseCurrentFile(u);
      return kZipErrExtraField;
    }
  }
  unzCloseCurrentFile(u);

  ZipEntryInfo e;
  e.index = index;
  CleanZipEntryName(rawName, e.name, sizeof e.name);
  e.compressedSize = ClampSize(info.compressed_size);
  e.uncompressedSize = ClampSize(info.uncompressed_size);
  e.attributes = WindowsAttributes(info);
  // The high word holds the DOS date and the low word the time. Both are in local time, hence the
  // conversion to UTC.
  const ZipFileTime dosTime = ZipLocalFileTimeToUtc(ZipDosTimeToFileTime(
      static_cast<WORD>(info.dosDate >> 16), static_cast<WORD>(info.dosDate & 0xFFFF)));
  // The DOS time fills all three fields first, and the extended timestamp then replaces those it
  // carries. The other order would overwrite the more precise times.
  e.accessTime = e.creationTime = e.modifyTime = dosTime;
  ApplyExtendedTimestamp(extra, &e);

  // Reached only when everything was read, so a failed description never replaces the cached one.
  m_cached = e;
  m_cachedIndex = index;
  *entry = e;
  return kZipOk;
}

DWORD ZipArchive::FindEntry(const char* name, BOOL ignoreCase, std::int32_t* index, ZipEntryInfo* entry) {
  if (!m_unzip || !name) return kZipErrArgument;
  // The library takes 2 for ignoring case and 1 for an exact match. Names of 256 characters or
  // more count as not found. A miss clears the outputs but leaves an entry that is open for
  // chunked reading alone.
  if (std::strlen(name) >= 256 || unzLocateFile(Unz(m_unzip), name, ignoreCase ? 2 : 1) != UNZ_OK) {
    if (index) *index = -1;
    if (entry) *entry = ZipEntryInfo{};
    return kZipErrNotFound;
  }
  CloseOpenEntry();
  const std::int32_t found = CurrentIndex();
  if (index) *index = found;
  return entry ? GetEntry(found, entry) : kZipOk;
}

// The library itself never checks a password: compare the last byte of the deciphered
// encryption header with the byte the writer put there.
DWORD ZipArchive::CheckPassword(const unz_file_info64& info) {
  if (m_password.empty()) return kZipErrPassword;
  unzFile u = Unz(m_unzip);
  // Opened raw only to learn where the entry's data begins, then closed again before the stream is
  // read directly.
  if (unzOpenCurrentFile2(u, nullptr, nullptr, 1) != UNZ_OK) return kZipErrLocalHeader;
  const ZPOS64_T dataStart = unzGetCurrentFileZStreamPos64(u);
  unzCloseCurrentFile(u);
  BYTE header[12];
  if (dataStart > static_cast<ZPOS64_T>(std::numeric_limits<std::int32_t>::max()) ||
      ZipStreamSeek(m_stream, static_cast<std::int32_t>(dataStart), kZipSeekBegin) != 0 ||
      ZipStreamRead(header, 1, sizeof header, m_stream) != sizeof header)
    return kZipErrInflate;
  PkwareKeys keys(m_password.c_str());
  BYTE last = 0;
  // All 12 bytes have to pass through the cipher because each one changes the keys, though only
  // the last is compared.
  for (BYTE b : header) last = keys.Decode(b);
  // Flag bit 3 means the CRC follows the data and wasn't known when the header was written; the
  // check byte is then the high byte of the DOS time. A dosDate ending in 0x6C20 gives 0x6C.
  // Otherwise it is the top byte of the CRC.
  const BYTE expected = (info.flag & 0x8) ? static_cast<BYTE>((info.dosDate >> 8) & 0xFF)
                                          : static_cast<BYTE>(info.crc >> 24);
  return last == expected ? kZipOk : kZipErrPassword;
}

// Opens the entry under the cursor for reading. A password is passed only to an encrypted
// entry: given to a plain one, the library would decipher its data into garbage.
DWORD ZipArchive::OpenCurrentEntry() {
  unzFile u = Unz(m_unzip);
  unz_file_info64 info;
  if (unzGetCurrentFileInfo64(u, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return kZipErrLocalHeader;
  int r;
  // Bit 0 of the flags marks an encrypted entry.
  if (info.flag & 0x1) {
    if (DWORD check = CheckPassword(info)) return check;
    // The unzip code is built without its deciphering part: it refuses any password, so an
    // encrypted entry fails here rather than arriving as ciphertext.
    r = unzOpenCurrentFilePassword(u, m_password.c_str());
  } else {
    r = unzOpenCurrentFile(u);
  }
  if (r == UNZ_OK) return kZipOk;
  return r == UNZ_BADZIPFILE ? kZipErrLocalHeader : kZipErrInflate;
}

DWORD ZipArchive::Unzip(std::int32_t index, const void* target, DWORD size, int kind) {
  if (!m_unzip) return kZipErrArgument;
  // For this kind the target is written to, despite the const that the shared parameter type
  // imposes.
  if (kind == kZipKindMemory) return UnzipToMemory(index, const_cast<void*>(target), size);
  if (kind == kZipKindHandle || kind == kZipKindFile) return UnzipToOutput(index, target, kind);
  return kZipErrArgument;
}

DWORD ZipArchive::UnzipToMemory(std::int32_t index, void* buffer, DWORD size) {
  if (index < 0 || (!buffer && size > 0)) return kZipErrArgument;
  unzFile u = Unz(m_unzip);
  // Repeated calls with the same index continue where the last one stopped; a different index
  // abandons the open entry. With a 4096-byte buffer, an entry of 10000 bytes yields kZipMoreData
  // twice and then kZipOk with the last 1808 bytes. The number of bytes isn't returned, so the
  // caller needs the uncompressed size.
  if (index != m_openEntry) {
    CloseOpenEntry();
    if (DWORD r = GoToEntry(index)) return r;
    if (DWORD r = OpenCurrentEntry()) return r;
    m_openEntry = index;
  }
  // The library returns the count as an int, which limits one read to 0x7FFFFFFF bytes.
  const unsigned chunk = static_cast<unsigned>(std::min<DWORD>(size, 0x7FFFFFFFu));
  const int n = chunk ? unzReadCurrentFile(u, buffer, chunk) : 0;
  if (n >= 0 && unzeof(u) == 1) {
    // The CRC-32 is checked when the entry is closed: damaged data must not count as success.
    const int closed = unzCloseCurrentFile(u);
    m_openEntry = -1;
    return closed == UNZ_OK ? kZipOk : kZipErrInflate;
  }
  if (n > 0) return kZipMoreData;
  // Nothing was read and the end wasn't reached: either the data is bad or the caller offered no
  // room. The entry is closed, so a further call starts from the beginning. An empty entry never
  // gets here, since it is at its end at once.
  CloseOpenEntry();
  return size == 0 ? kZipErrArgument : kZipErrInflate;
}

DWORD ZipArchive::CopyEntryTo(ZipOsHandle out) {
  unzFile u = Unz(m_unzip);
  // Allocated at the first extraction and kept for later ones.
  if (!m_outputBuffer) {
    m_outputBuffer.reset(new (std::nothrow) BYTE[kZipOutputBufferSize]);
    if (!m_outputBuffer) return kZipErrInflate;
  }
  for (;;) {
    const int n = unzReadCurrentFile(u, m_outputBuffer.get(), kZipOutputBufferSize);
    if (n < 0) return kZipErrInflate;
    if (n > 0 && !ZipOsWriteAll(out, m_outputBuffer.get(), static_cast<std::uint32_t>(n))) return kZipErrWrite;
    if (unzeof(u) == 1) return kZipOk;
    // No data and no end of entry would otherwise repeat forever.
    if (n == 0) return kZipErrInflate;
  }
}

DWORD ZipArchive::UnzipToOutput(std::int32_t index, const void* target, int kind) {
  CloseOpenEntry();
  if (index < 0 || index >= m_entryCount) return kZipErrArgument;
  if (DWORD r = GoToEntry(index)) return r;
  ZipEntryInfo info;
  if (DWORD r = GetEntry(index, &info)) return r;
  if (DWORD r = GoToEntry(index)) return r;  // a cached description doesn't move the cursor

  std::string path;
  if (kind == kZipKindFile) {
    const char* name = static_cast<const char*>(target);
    // Every output lands below the root folder, whatever the name says.
    if (!IsConfinedZipPath(name)) return kZipErrArgument;
    std::string relative = name;
#if !defined(_WIN32)
    std::replace(relative.begin(), relative.end(), '\\', '/');
#endif
    // A directory entry has no data to write: the folder is made for a file target, while a handle
    // target just reports success.
    if (info.attributes & 0x10) {
      ZipEnsureDirectory(m_rootFolder.c_str(), relative.c_str());
      return kZipOk;
    }
    const std::size_t cut = relative.find_last_of("\\/");
    // For "a/b/c.txt" the folder is "a/b/"; a name without a separator leaves it empty, and only
    // the root folder is ensured.
    const std::string folder = cut == std::string::npos ? std::string() : relative.substr(0, cut + 1);
    ZipEnsureDirectory(m_rootFolder.c_str(), folder.c_str());
    path = m_rootFolder + relative;
  } else if (info.attributes & 0x10) {
    return kZipOk;
  }

  ZipOsHandle out = ZipOsHandleFromArg(target);
  if (kind == kZipKindFile) {
    out = ZipOsCreateForWrite(path.c_str(), info.attributes);
    if (out == ZIP_INVALID_OS_HANDLE) return kZipErrOpen;
  }
  DWORD r = OpenCurrentEntry();
  if (r == kZipOk) {
    r = CopyEntryTo(out);
    const int closed = unzCloseCurrentFile(Unz(m_unzip));
    if (r == kZipOk && closed != UNZ_OK) r = kZipErrInflate;  // CRC-32 mismatch
  }
  // The times are set through the handle, so this must come before it is closed. A handle passed
  // in by the caller stays open.
  if (r == kZipOk) ZipOsSetTimes(out, info.creationTime, info.accessTime, info.modifyTime);
  if (kind == kZipKindFile) {
    ZipOsClose(out);
    if (r != kZipOk) ZipOsDeleteFile(path.c_str());  // no half-written file is left behind
  }
  return r;
}

DWORD ZipArchive::Close() {
  if (!m_unzip) return kZipOk;
  CloseOpenEntry();
  // This also closes the stream, which is why m_stream is only cleared below and never closed
  // separately.
  unzClose(Unz(m_unzip));
  m_unzip = nullptr;
  m_stream = nullptr;
  m_entryCount = 0;
  m_cachedIndex = -1;
  return kZipOk;
}

// Works by recursion and reports no result, so a folder that couldn't be made shows up only when a
// file is created in it. The base is put directly before the path and must therefore end in a
// separator.
void ZipEnsureDirectory(const char* base, const char* path) {
  std::string root;
  if (base) {
    root.assign(base, std::min<std::size_t>(std::strlen(base), 259));
    std::string folder = root;
    if (!folder.empty() && IsSeparator(folder.back())) folder.pop_back();
    if (!folder.empty() && !ZipFileExists(folder.c_str())) ZipOsMakeDirectory(folder.c_str());
  }
  if (!path || !*path) return;
  std::string p = path;
  while (!p.empty() && IsSeparator(p.back())) p.pop_back();  // "a/b/" names the folder a/b
  const std::size_t cut = p.find_last_of("\\/");
  // Parents come first: "a/b/c" makes a, then a/b, then a/b/c. A separator at position 0 has no
  // parent to make, which ends the recursion.
  if (cut != std::string::npos && cut > 0) ZipEnsureDirectory(base, p.substr(0, cut).c_str());
  std::string full = root + p;
  if (full.size() > 259) full.resize(259);
  if (!full.empty() && !ZipFileExists(full.c_str())) ZipOsMakeDirectory(full.c_str());
}

namespace {
DWORD CheckHandle(ZipHandle* handle) {
  if (!handle || !handle->archive) return kZipErrArgument;
  if (handle->kind != 1) return kZipErrHandleKind;
  return kZipOk;
}
}  // namespace

// Returns null on failure, with the reason left in ZipLastError. On success the caller owns the
// handle and gives it back through CloseZipArchive.
ZipHandle* CreateZipArchive(const void* source, DWORD size, int sourceKind, const char* password) {
  auto* archive = new (std::nothrow) ZipArchive;
  auto* handle = new (std::nothrow) ZipHandle;
  // Either allocation may have failed alone; deleting a null pointer does nothing, so both can be
  // deleted here.
  if (!archive || !handle) {
    delete archive;
    delete handle;
    Report(kZipErrArgument);
    return nullptr;
  }
  archive->SetPassword(password);
  const DWORD r = archive->Open(source, size, sourceKind);
  Report(r);
  if (r != kZipOk) {
    delete archive;
    delete handle;
    return nullptr;
  }
  handle->archive = archive;
  return handle;
}

ZipHandle* OpenZipArchive(const char* fileName, const char* password) {
  return CreateZipArchive(fileName, 0, kZipKindFile, password);
}

DWORD FindZipEntry(ZipHandle* handle, const char* name, BOOL ignoreCase, std::int32_t* index, ZipEntryInfo* entry) {
  if (DWORD r = CheckHandle(handle)) return Report(r);
  return Report(handle->archive->FindEntry(name, ignoreCase, index, entry));
}

DWORD GetZipEntry(ZipHandle* handle, std::int32_t index, ZipEntryInfo* entry) {
  if (DWORD r = CheckHandle(handle)) return Report(r);
  return Report(handle->archive->GetEntry(index, entry));
}

DWORD UnzipZipEntry(ZipHandle* handle, std::int32_t index, const void* target, DWORD size, int targetKind) {
  if (DWORD r = CheckHandle(handle)) return Report(r);
  return Report(handle->archive->Unzip(index, target, size, targetKind));
}

// Call again with the same index as long as the result is kZipMoreData.
DWORD ExtractZipEntry(ZipHandle* handle, std::int32_t index, void* buffer, DWORD size) {
  return UnzipZipEntry(handle, index, buffer, size, kZipKindMemory);
}

DWORD CloseZipArchive(ZipHandle* handle) {
  if (DWORD r = CheckHandle(handle)) return Report(r);
  const DWORD r = handle->archive->Close();
  // The handle and its archive go together, whatever Close returned; the pointer must not be used
  // afterwards.
  delete handle->archive;
  delete handle;
  return Report(r);
}
