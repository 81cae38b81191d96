/*
 * Makes bitmaps and zip archives for tests and gives them temp folders and whole-file reads and
 * writes. MakeBmp fills a zeroed buffer at fixed offsets, while MakeZip has minizip write a real
 * file in a TempFolder and reads it back before the folder goes. The zip writer and the file
 * helpers throw std::runtime_error, so that a test stops instead of going on with half a fixture.
 */
#include "tests/support/ui_fixtures.h"

#include <zip.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#if defined(_WIN32)
#include <process.h>
#define TEST_GETPID _getpid
#else
#include <unistd.h>
#define TEST_GETPID getpid
#endif

namespace {
void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<BYTE>(v);
  b[at + 1] = static_cast<BYTE>(v >> 8);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}
}  // namespace

// Header fields are written as the fixture gives them. Rows stay zero when there are no pixels,
// and also for depths other than 8, 24 and 32, which the switch below does not fill.
Bytes MakeBmp(const BmpFixture& f) {
  // Behind a 40-byte header the three colour masks are a table of their own, 12 bytes long; a
  // longer header holds them itself, at the same offset 54.
  const std::size_t masks = (f.compression == 3 && f.infoSize == 40) ? 12 : 0;
  const std::size_t tables = 14 + f.infoSize + masks + 4 * f.palette.size();
  const std::size_t dataOffset = tables + f.gapBeforeRows;
  // Rows are rounded up to whole 32-bit units: 3 pixels of 24 bits are 72 bits and take 12 bytes,
  // 5 pixels of 4 bits are 20 bits and take 4.
  const std::size_t stride = ((static_cast<std::size_t>(f.width) * f.bitsPerPixel + 31) / 32) * 4;
  Bytes b(dataOffset + stride * f.height, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<std::uint32_t>(b.size()));
  Put32(b, 10, static_cast<std::uint32_t>(dataOffset));
  Put32(b, 14, f.infoSize);
  Put32(b, 18, static_cast<std::uint32_t>(f.width));
  Put32(b, 22, static_cast<std::uint32_t>(f.topDown ? -f.height : f.height));
  Put16(b, 26, 1);
  Put16(b, 28, f.bitsPerPixel);
  Put32(b, 30, f.compression);
  Put32(b, 34, static_cast<std::uint32_t>(stride * f.height));
  Put32(b, 46, f.colorsUsed);
  if (f.compression == 3) {
    Put32(b, 54, 0x00FF0000);
    Put32(b, 58, 0x0000FF00);
    Put32(b, 62, 0x000000FF);
  }
  for (std::size_t i = 0; i < f.palette.size(); ++i) Put32(b, 14 + f.infoSize + masks + 4 * i, f.palette[i]);
  for (std::int32_t y = 0; y < f.height; ++y) {
    // The fixture lists the top row first, the file the bottom row unless topDown is set: with
    // height 2, picture row 0 goes to file row 1.
    const std::int32_t fileRow = f.topDown ? y : f.height - 1 - y;
    BYTE* row = &b[dataOffset + stride * fileRow];
    for (std::int32_t x = 0; x < f.width && !f.pixels.empty(); ++x) {
      // A pixel list that is not empty but too short throws std::out_of_range here.
      const std::uint32_t p = f.pixels.at(static_cast<std::size_t>(y) * f.width + x);
      switch (f.bitsPerPixel) {
        case 8: row[x] = static_cast<BYTE>(p); break;
        case 24:
          row[3 * x] = static_cast<BYTE>(p);
          row[3 * x + 1] = static_cast<BYTE>(p >> 8);
          row[3 * x + 2] = static_cast<BYTE>(p >> 16);
          break;
        case 32:
          for (int i = 0; i < 4; ++i) row[4 * x + i] = static_cast<BYTE>(p >> (8 * i));
          break;
        default: break;
      }
    }
  }
  return b;
}

Bytes MakeZip(const std::vector<ZipFixtureEntry>& entries) {
  TempFolder folder("zipfixture");
  const std::string path = folder.File("fixture.zip");
  zipFile z = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  if (!z) throw std::runtime_error("zipOpen failed");
  for (const ZipFixtureEntry& e : entries) {
    zip_fileinfo info{};
    info.dosDate = e.dosDate;
    info.external_fa = e.externalAttributes;
    // minizip wants the checksum beforehand for an entry with a password, as it goes into the
    // encryption header.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size()));
    // The extra field goes into the local header alone, not the central directory. Negative window
    // bits ask for raw deflate data, the form a zip holds.
    if (zipOpenNewFileInZip4(z, e.name.c_str(), &info, e.localExtra.empty() ? nullptr : e.localExtra.data(),
                             static_cast<uInt>(e.localExtra.size()), nullptr, 0, nullptr,
                             e.deflate ? Z_DEFLATED : 0, e.deflate ? 9 : 0, 0, -MAX_WBITS, 8,
                             Z_DEFAULT_STRATEGY, e.password, crc, e.versionMadeBy, 0) != ZIP_OK ||
        zipWriteInFileInZip(z, e.data.data(), static_cast<unsigned>(e.data.size())) != ZIP_OK ||
        zipCloseFileInZip(z) != ZIP_OK)
      throw std::runtime_error("writing a zip entry failed");
  }
  // Closing writes the central directory; until then the file is no complete archive.
  if (zipClose(z, nullptr) != ZIP_OK) throw std::runtime_error("zipClose failed");
  return ReadFile(path);
}

TempFolder::TempFolder(const std::string& name) {
  static int counter = 0;
  m_path = std::filesystem::temp_directory_path() /
           ("trud-ui-" + std::to_string(TEST_GETPID()) + "-" + std::to_string(++counter) + "-" + name);
  // An earlier process may have had the same id and left a folder of this name behind.
  std::filesystem::remove_all(m_path);
  std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // A test may have taken rights away, which would block the removal. The folder's own come first,
  // as it must be readable to be walked.
  std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(m_path, ec))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, ec);
  std::filesystem::remove_all(m_path, ec);
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// npos is the largest size_t, so a caller has to rule it out before adding to the result.
std::size_t FindBytes(const Bytes& bytes, const std::string& text) {
  const auto it = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
  return it == bytes.end() ? std::string::npos : static_cast<std::size_t>(it - bytes.begin());
}
