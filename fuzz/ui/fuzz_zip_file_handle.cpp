// Any bytes as a zip archive read through a file handle, each entry extracted into an open
// handle (the reader's file paths, as the skin's archive takes them).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "ui/zip_archive.h"
#include "ui/zip_os_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string base = "/tmp/trud_fuzz_zip_" + std::to_string(getpid());
  const std::string archive = base + ".zip", output = base + ".out";
  FILE* file = std::fopen(archive.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  ZipOsHandle in = ZipOsOpenForRead(archive.c_str());
  if (in == ZIP_INVALID_OS_HANDLE) return 0;
  ZipHandle* h = CreateZipArchive(ZipOsHandleToArg(in), 0, kZipKindHandle, size % 3 ? nullptr : "pw");
  if (h) {
    ZipEntryInfo info;
    if (GetZipEntry(h, -1, &info) == kZipOk) {
      const std::int32_t count = info.index < 16 ? info.index : 16;
      for (std::int32_t i = 0; i < count; ++i) {
        if (GetZipEntry(h, i, &info) != kZipOk || info.uncompressedSize > (4 << 20)) continue;
        ZipOsHandle out = ZipOsCreateForWrite(output.c_str(), 0);
        if (out == ZIP_INVALID_OS_HANDLE) continue;
        UnzipZipEntry(h, i, ZipOsHandleToArg(out), 0, 1);
        ZipOsClose(out);
      }
    }
    CloseZipArchive(h);
  }
  ZipOsClose(in);
  std::remove(output.c_str());
  std::remove(archive.c_str());
  return 0;
}
