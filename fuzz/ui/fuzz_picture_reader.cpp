// Any bytes as the skin's picture archive: the picture reader hands out named files from it,
// or refuses with its exception.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "ui/asl_exception.h"
#include "ui/asl_resource_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string archive = "/tmp/trud_fuzz_px_" + std::to_string(getpid()) + ".zip";
  FILE* file = std::fopen(archive.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  ASL::ASLResourceReader reader;
  reader.SetArchive(archive.c_str(), size % 2 ? "" : "pw");
  for (const char* name : {"px_z.bmp", "a.bmp", "dir\\b.txt", ""}) {
    try {
      std::unique_ptr<ASL::ASLFileData> picture(reader.Open(name));
      if (picture && picture->Bytes()[picture->Size()] != 0) __builtin_trap();
    } catch (const ASL::ASLException&) {
    }
  }
  std::remove(archive.c_str());
  return 0;
}
