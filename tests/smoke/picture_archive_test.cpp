// libpng and minizip, as the client links them, read what they are given.
#include <gtest/gtest.h>
#include <png.h>
#include <unzip.h>
#include <zip.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/test_paths.h"

namespace {

// Writes an RGBA picture in which pixel (x, y) has red 10x and green 10y, so a reader can tell
// from the colour which pixel it got. The values wrap at 256, so they stay distinct only up to 26
// columns or rows.
bool WritePng(const std::string& path, int w, int h) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here with a nonzero value, so this must be set before
  // the calls that write.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<size_t>(w) * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      row[4 * x] = static_cast<png_byte>(x * 10);
      row[4 * x + 1] = static_cast<png_byte>(y * 10);
      row[4 * x + 2] = 0x40;
      row[4 * x + 3] = 0xFF;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only now, so a failed close counts as a failed write.
  return std::fclose(f) == 0;
}

}  // namespace

TEST(Libraries, PngIsReadBack) {
  const std::string path = ArtifactPath("smoke-picture.png");
  ASSERT_TRUE(WritePng(path, 7, 5));

  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // A libpng error in the calls below comes back to this line and fails the assertion.
  ASSERT_EQ(setjmp(png_jmpbuf(png)), 0);
  png_init_io(png, f);
  png_read_info(png, info);
  EXPECT_EQ(png_get_image_width(png, info), 7u);
  EXPECT_EQ(png_get_image_height(png, info), 5u);
  EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_RGBA);
  std::vector<png_byte> row(7 * 4);
  // Each read overwrites the buffer, so after three reads it holds row 2: pixel 6 has red 6 * 10
  // and green 2 * 10.
  for (int y = 0; y < 3; ++y) png_read_row(png, row.data(), nullptr);
  EXPECT_EQ(row[4 * 6], 60);  // red of pixel (6, 2)
  EXPECT_EQ(row[4 * 6 + 1], 20);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
}

TEST(Libraries, ZipEntryIsReadBack) {
  const std::string path = ArtifactPath("smoke-archive.zip");
  const std::string content(5000, 'x');
  zipFile z = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(z, nullptr);
  zip_fileinfo fi{};
  ASSERT_EQ(zipOpenNewFileInZip(z, "PX_Z.BMP", &fi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9), ZIP_OK);
  ASSERT_EQ(zipWriteInFileInZip(z, content.data(), static_cast<unsigned>(content.size())), ZIP_OK);
  ASSERT_EQ(zipCloseFileInZip(z), ZIP_OK);
  // Closing writes the archive's central directory, without which unzOpen could not find the
  // entry.
  ASSERT_EQ(zipClose(z, nullptr), ZIP_OK);

  unzFile u = unzOpen(path.c_str());
  ASSERT_NE(u, nullptr);
  ASSERT_EQ(unzLocateFile(u, "px_z.bmp", 2 /* ignore case */), UNZ_OK);
  ASSERT_EQ(unzOpenCurrentFile(u), UNZ_OK);
  // Larger than the entry, so surplus bytes would show up as a count above 5000.
  std::vector<char> data(6000);
  int got = unzReadCurrentFile(u, data.data(), static_cast<unsigned>(data.size()));
  EXPECT_EQ(got, 5000);
  EXPECT_EQ(std::string(data.data(), 5000), content);
  // The CRC is compared only once the whole entry has been read, as it has been above.
  EXPECT_EQ(unzCloseCurrentFile(u), UNZ_OK);  // CRC checked here
  unzClose(u);
}
