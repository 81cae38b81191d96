// Any bytes as a zip archive in memory: describe, find and extract every entry (chunked).
#include <cstdint>
#include <vector>

#include "ui/zip_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ZipHandle* h = CreateZipArchive(data, static_cast<DWORD>(size), kZipKindMemory, size % 2 ? "pw" : nullptr);
  if (!h) return 0;
  ZipEntryInfo info;
  if (GetZipEntry(h, -1, &info) == kZipOk) {
    const std::int32_t count = info.index < 32 ? info.index : 32;
    std::vector<BYTE> chunk(4096);
    for (std::int32_t i = 0; i < count; ++i) {
      if (GetZipEntry(h, i, &info) != kZipOk) continue;
      std::int32_t found = -1;
      FindZipEntry(h, info.name, TRUE, &found, nullptr);
      // At most 1 MB of each entry: a small archive can inflate to far more.
      for (int calls = 0; calls < 256; ++calls)
        if (ExtractZipEntry(h, i, chunk.data(), static_cast<DWORD>(chunk.size())) != kZipMoreData) break;
    }
  }
  CloseZipArchive(h);
  return 0;
}
