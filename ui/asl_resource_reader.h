// Hands out whole files by name, from a folder or from one zip archive, as blocks in memory.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/compat/wintypes.h"

namespace ASL {

// One file in memory: its bytes followed by one zero byte, so that a text can be used as a string.
class ASLFileData {
 public:
  // Takes ownership of bytes (size + 1 of them, allocated with new[]).
  ASLFileData(const char* name, BYTE* bytes, std::int32_t size);
  ASLFileData(const ASLFileData&) = delete;
  ASLFileData& operator=(const ASLFileData&) = delete;

  const char* Name() const { return m_name; }
  std::int32_t Size() const { return m_size; }
  const BYTE* Bytes() const { return m_bytes.get(); }

 private:
  char m_name[260];
  std::int32_t m_size;
  std::unique_ptr<BYTE[]> m_bytes;
};

class ASLResourceReader {
 public:
  // Larger files or entries are refused rather than allocated.
  static constexpr std::int32_t kMaxFileSize = 64 * 1024 * 1024;

  ASLResourceReader();
  // Later Open calls read from this archive. An empty password means none.
  void SetArchive(const char* archivePath, const char* password);
  // A new block owned by the caller; throws ASLFileException (code 1) on failure.
  ASLFileData* Open(const char* name);

 private:
  ASLFileData* OpenFromArchive(const char* name);
  ASLFileData* OpenFromFolder(const char* name);

  char m_baseFolder[260];
  char m_archivePath[260];
  char m_archivePassword[260];
};

}  // namespace ASL

// A copy of path up to and including its last backslash (or slash), allocated with malloc; the
// caller frees it with free. No separator gives the empty text.
char* GetDirectoryPart(const char* path);
