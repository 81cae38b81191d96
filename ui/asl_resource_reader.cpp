/*
 * Loads a whole file into one zero-ended block, and cuts the folder part out of a path. Open picks
 * the source: once SetArchive has stored a path, names are looked up in that zip, otherwise in the
 * folder. Both routes check the size against kMaxFileSize before allocating, hold the block in a
 * unique_ptr until it is completely filled, and then pass it to a new ASLFileData. The failures
 * they detect become an ASLFileException with the open-failed code.
 */
#include "ui/asl_resource_reader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "ui/asl_exception.h"
#include "ui/zip_archive.h"
#include "ui/zip_entry_name.h"

namespace ASL {

namespace {
void CopyCut(char* out, std::size_t size, const char* text) { std::snprintf(out, size, "%s", text ? text : ""); }

// The extra byte holds the closing zero, so even a size of 0 allocates one byte. Running out of
// memory gives null here, which the callers turn into an ASLFileException.
BYTE* AllocateBlock(std::int32_t size) { return new (std::nothrow) BYTE[static_cast<std::size_t>(size) + 1]; }

#if defined(_WIN32)
constexpr char kPathSeparator = '\\', kOtherSeparator = '/';
#else
constexpr char kPathSeparator = '/', kOtherSeparator = '\\';
#endif

// Closes the archive on every way out of OpenFromArchive.
struct ArchiveCloser {
  ZipHandle* handle;
  ~ArchiveCloser() { CloseZipArchive(handle); }
};
}  // namespace

ASLFileData::ASLFileData(const char* name, BYTE* bytes, std::int32_t size) : m_size(size), m_bytes(bytes) {
  CopyCut(m_name, sizeof m_name, name);
}

ASLResourceReader::ASLResourceReader() : m_baseFolder{}, m_archivePath{}, m_archivePassword{} {}

void ASLResourceReader::SetArchive(const char* archivePath, const char* password) {
  CopyCut(m_archivePath, sizeof m_archivePath, archivePath);
  CopyCut(m_archivePassword, sizeof m_archivePassword, password);
}

ASLFileData* ASLResourceReader::Open(const char* name) {
  if (!name) name = "";
  return m_archivePath[0] ? OpenFromArchive(name) : OpenFromFolder(name);
}

ASLFileData* ASLResourceReader::OpenFromArchive(const char* name) {
  std::string entryName = name;
  for (char& c : entryName)
    if (c == '\\') c = '/';  // entry names use forward slashes

  // An empty password is no password: given to a plain entry it would garble it.
  ZipHandle* handle = OpenZipArchive(m_archivePath, m_archivePassword[0] ? m_archivePassword : nullptr);
  if (!handle) throw ASLFileException(m_archivePath, ASLFileException::kOpenFailed);
  // Declared right after the null check, so the throws below also close the archive.
  ArchiveCloser closer{handle};

  std::int32_t index = -1;
  ZipEntryInfo entry;
  if (FindZipEntry(handle, entryName.c_str(), TRUE, &index, &entry) != kZipOk || index < 0)
    throw ASLFileException(name, ASLFileException::kOpenFailed);
  // The size comes from the archive: never allocate on its word alone.
  const std::int32_t size = entry.uncompressedSize;
  if (size < 0 || size > kMaxFileSize) throw ASLFileException(name, ASLFileException::kOpenFailed);
  std::unique_ptr<BYTE[]> buffer(AllocateBlock(size));
  if (!buffer) throw ASLFileException(name, ASLFileException::kOpenFailed);
  // Success means the whole entry arrived, inflated and deciphered with a matching CRC-32.
  if (ExtractZipEntry(handle, index, buffer.get(), static_cast<DWORD>(size)) != kZipOk)
    throw ASLFileException(name, ASLFileException::kOpenFailed);
  buffer[static_cast<std::size_t>(size)] = 0;
  return new ASLFileData(name, buffer.release(), size);
}

ASLFileData* ASLResourceReader::OpenFromFolder(const char* name) {
  std::string path = std::string(m_baseFolder) + name;
  for (char& c : path)
    if (c == kOtherSeparator) c = kPathSeparator;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw ASLFileException(name, ASLFileException::kOpenFailed);
  std::unique_ptr<BYTE[]> buffer;
  // A failed seek leaves -1 here and a failed ftell returns -1, so the one range check below
  // catches both.
  long length = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
  bool ok = length >= 0 && length <= kMaxFileSize && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    buffer.reset(AllocateBlock(static_cast<std::int32_t>(length)));
    // An empty file passes: 0 bytes are asked for and 0 arrive, giving a block with just the
    // closing zero.
    ok = buffer && std::fread(buffer.get(), 1, static_cast<std::size_t>(length), f) == static_cast<std::size_t>(length);
  }
  // Closed before the result is looked at, since the throw below would otherwise leave the file
  // open.
  std::fclose(f);
  if (!ok) throw ASLFileException(name, ASLFileException::kOpenFailed);
  buffer[static_cast<std::size_t>(length)] = 0;
  return new ASLFileData(name, buffer.release(), static_cast<std::int32_t>(length));
}

}  // namespace ASL

char* GetDirectoryPart(const char* path) {
  if (!path) path = "";
  const char* cut = nullptr;
  for (const char* p = path; *p; ++p) {
    // The test of p[1] keeps a lead byte at the very end of the text from carrying the scan past
    // the terminator.
    if (IsGbkLeadByte(static_cast<unsigned char>(*p)) && p[1]) {
      ++p;  // a trail byte may look like a backslash
    } else if (*p == '\\' || *p == '/') {
      cut = p + 1;
    }
  }
  // For "ui/a.bmp" cut points at the "a", so n is 3 and "ui/" is copied; without a separator n is
  // 0.
  const std::size_t n = cut ? static_cast<std::size_t>(cut - path) : 0;
  char* out = static_cast<char*>(std::malloc(n + 1));
  if (!out) return nullptr;
  std::memcpy(out, path, n);
  out[n] = '\0';
  return out;
}
