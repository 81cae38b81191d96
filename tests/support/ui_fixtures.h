// Small pictures, archives and folders that the picture and archive tests make for themselves.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/compat/wintypes.h"

using Bytes = std::vector<BYTE>;

struct BmpFixture {
  std::int32_t width = 1;
  std::int32_t height = 1;   // the picture's height; topDown stores it negated
  WORD bitsPerPixel = 24;
  bool topDown = false;
  std::uint32_t infoSize = 40;
  std::uint32_t compression = 0;  // 3: BI_BITFIELDS with the plain 32-bit masks
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB, all written
  std::uint32_t colorsUsed = 0;
  std::uint32_t gapBeforeRows = 0;     // bytes between the tables and the rows (the data offset says so)
  std::vector<std::uint32_t> pixels;   // top row first; palette indices, or 0xAARRGGBB
};
Bytes MakeBmp(const BmpFixture& f);

struct ZipFixtureEntry {
  ZipFixtureEntry(std::string n, std::string d, bool compress = true)
      : name(std::move(n)), data(std::move(d)), deflate(compress) {}
  std::string name;
  std::string data;
  bool deflate = true;
  std::uint32_t dosDate = 0x00210000;  // 1980-01-01 00:00
  std::uint32_t externalAttributes = 0;
  std::uint32_t versionMadeBy = 0;     // high byte: host system
  Bytes localExtra;
  const char* password = nullptr;
};
// Writes the archive with the unzip library's companion writer and returns its bytes.
Bytes MakeZip(const std::vector<ZipFixtureEntry>& entries);

// A fresh folder under the temp folder, removed with everything in it at the end.
class TempFolder {
 public:
  explicit TempFolder(const std::string& name);
  ~TempFolder();
  const std::filesystem::path& Path() const { return m_path; }
  std::string File(const std::string& name) const { return (m_path / name).string(); }

 private:
  std::filesystem::path m_path;
};

void WriteFile(const std::string& path, const Bytes& bytes);
Bytes ReadFile(const std::string& path);
// Offset of the first occurrence of text in bytes (the test's own archives), or npos.
std::size_t FindBytes(const Bytes& bytes, const std::string& text);
