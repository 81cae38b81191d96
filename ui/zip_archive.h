// A small handle-based reader of zip archives over the unzip library: open an archive from a
// file handle, a file name or a memory block, find and describe entries, and extract them into
// memory (whole or in chunks), into a file under the working folder, or into an open handle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/compat/wintypes.h"
#include "ui/zip_result.h"
#include "ui/zip_stream.h"
#include "ui/zip_time.h"

struct unz_file_info64_s;

struct ZipEntryInfo {
  std::int32_t index = -1;   // position in the central directory; for a request of -1 the entry count
  char name[260] = {};       // cleaned (see CleanZipEntryName)
  DWORD attributes = 0;      // Windows file attributes
  ZipFileTime accessTime = {};
  ZipFileTime creationTime = {};
  ZipFileTime modifyTime = {};
  std::int32_t compressedSize = 0;
  std::int32_t uncompressedSize = 0;
};

class ZipArchive {
 public:
  ZipArchive() = default;
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // password: null or empty for none; it is used only for encrypted entries.
  void SetPassword(const char* password);

  DWORD Open(const void* source, DWORD size, int kind);
  DWORD GetEntry(std::int32_t index, ZipEntryInfo* entry);
  DWORD FindEntry(const char* name, BOOL ignoreCase, std::int32_t* index, ZipEntryInfo* entry);
  DWORD Unzip(std::int32_t index, const void* target, DWORD size, int kind);
  DWORD Close();

 private:
  DWORD GoToEntry(std::int32_t index);
  DWORD Describe(std::int32_t index, ZipEntryInfo* entry);
  DWORD OpenCurrentEntry();
  void CloseOpenEntry();
  DWORD UnzipToMemory(std::int32_t index, void* buffer, DWORD size);
  DWORD UnzipToOutput(std::int32_t index, const void* target, int kind);
  DWORD CopyEntryTo(ZipOsHandle out);
  DWORD CheckPassword(const unz_file_info64_s& info);
  std::int32_t CurrentIndex() const;

  void* m_unzip = nullptr;         // the library's archive handle
  std::int32_t m_entryCount = 0;
  std::int32_t m_openEntry = -1;   // entry held open for chunked extraction into memory
  ZipEntryInfo m_cached;
  std::int32_t m_cachedIndex = -1;
  std::string m_password;
  std::unique_ptr<BYTE[]> m_outputBuffer;
  std::string m_rootFolder;        // working folder at opening, ending in a slash
  ZipStream* m_stream = nullptr;   // owned by the library's handle while open
};

struct ZipHandle {
  std::int32_t kind = 1;  // 1: an archive opened for reading
  ZipArchive* archive = nullptr;
};

// Size of the reused buffer of extractions into files and handles.
constexpr DWORD kZipOutputBufferSize = 16384;

ZipHandle* CreateZipArchive(const void* source, DWORD size, int sourceKind, const char* password);
ZipHandle* OpenZipArchive(const char* fileName, const char* password);
DWORD FindZipEntry(ZipHandle* handle, const char* name, BOOL ignoreCase, std::int32_t* index,
                   ZipEntryInfo* entry);
// Describes entry index (-1: only the entry count, in entry->index).
DWORD GetZipEntry(ZipHandle* handle, std::int32_t index, ZipEntryInfo* entry);
// targetKind 1: target is a ZipOsHandle (ZipOsHandleToArg); 2: a file name relative to the
// working folder at opening time; 3: a memory buffer of size bytes.
DWORD UnzipZipEntry(ZipHandle* handle, std::int32_t index, const void* target, DWORD size, int targetKind);
DWORD ExtractZipEntry(ZipHandle* handle, std::int32_t index, void* buffer, DWORD size);
DWORD CloseZipArchive(ZipHandle* handle);

// Makes base (when given) and then every folder of path below it.
void ZipEnsureDirectory(const char* base, const char* path);
