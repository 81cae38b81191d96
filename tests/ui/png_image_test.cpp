// PNG pictures: read from files of each kind, drawn stretched into a memory bitmap, and files that
// are no PNG refused.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/screen_capture.h"
#include "ui/png_image.h"

namespace {

// GetTempPathA returns a folder that already ends in a backslash, so the name follows it directly.
// The process id keeps test programs that run at the same time off each other's files, and each
// test passes its own name.
std::string TempFile(const char* name) {
  char folder[MAX_PATH] = {};
  ::GetTempPathA(MAX_PATH, folder);
  return std::string(folder) + name + std::to_string(::GetCurrentProcessId()) + ".png";
}

// A 2 x 1 picture with a colour type of libpng's, written with libpng.
bool WritePng(const std::string& path, int colourType, const std::vector<png_byte>& row, int width) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // setjmp returns 0 on the first pass. If a later libpng call fails, it jumps back here with a
  // nonzero value, so this one block frees both structs and closes the file for every step below.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  // Eight bits a channel and a height of 1, so one png_write_row is the whole picture and the row
  // must hold width times channels bytes: for a width of 2 that is 6 for RGB, 8 with alpha and 2
  // for grey.
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), 1, 8, colourType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

// The picture drawn into a w x h bitmap filled with the background colour first.
ScreenImage DrawInto(const CPngImage& image, int w, int h, COLORREF background) {
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  // Made from the screen DC, because a new memory DC holds a monochrome bitmap and a bitmap
  // compatible with it would lose the colours.
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, w, h);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  HBRUSH brush = ::CreateSolidBrush(background);
  RECT all{0, 0, w, h};
  ::FillRect(dc, &all, brush);
  ::DeleteObject(brush);
  image.Draw(dc, all);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  // The bitmap has left its DC by now. GDI neither selects a bitmap into a second DC nor reads its
  // bits with GetDIBits while it is still selected.
  ScreenImage pixels = ReadPixels(bitmap);
  ::DeleteObject(bitmap);
  return pixels;
}

TEST(PngImageTest, AColourPictureIsStretchedIntoTheRectangle) {
  const std::string path = TempFile("rgb");
  ASSERT_TRUE(WritePng(path, PNG_COLOR_TYPE_RGB, {255, 0, 0, 0, 0, 255}, 2));
  CPngImage image;
  ASSERT_TRUE(image.Load(path.c_str()));
  EXPECT_EQ(image.GetWidth(), 2);
  EXPECT_EQ(image.GetHeight(), 1);
  EXPECT_FALSE(image.HasAlpha());
  const ScreenImage drawn = DrawInto(image, 40, 10, RGB(0, 255, 0));
  // Each source pixel covers 20 of the 40 columns. Columns 2 and 37 lie far from the seam at 20,
  // so blending there can't change the result. At() gives 0xRRGGBB, the reverse of a COLORREF's
  // byte order.
  EXPECT_EQ(drawn.At(2, 5), 0xFF0000u);
  EXPECT_EQ(drawn.At(37, 5), 0x0000FFu);
  ::DeleteFileA(path.c_str());
}

TEST(PngImageTest, TransparencyLetsTheBackgroundThrough) {
  const std::string path = TempFile("rgba");
  ASSERT_TRUE(WritePng(path, PNG_COLOR_TYPE_RGB_ALPHA, {255, 255, 255, 255, 255, 255, 255, 0}, 2));
  CPngImage image;
  ASSERT_TRUE(image.Load(path.c_str()));
  EXPECT_TRUE(image.HasAlpha());
  const ScreenImage drawn = DrawInto(image, 20, 4, RGB(0, 0, 128));
  EXPECT_EQ(drawn.At(2, 2), 0xFFFFFFu);
  // The right source pixel is white with alpha 0, so only the background's blue of 128, 0x80, may
  // show here. A drawing that ignored alpha would leave white.
  EXPECT_EQ(drawn.At(17, 2), 0x000080u);
  ::DeleteFileA(path.c_str());
}

TEST(PngImageTest, AGreyPictureIsReadAsColour) {
  const std::string path = TempFile("grey");
  ASSERT_TRUE(WritePng(path, PNG_COLOR_TYPE_GRAY, {0x40, 0xC0}, 2));
  CPngImage image;
  ASSERT_TRUE(image.Load(path.c_str()));
  // Drawn at its own size, so each grey value must arrive unchanged in all three channels.
  const ScreenImage drawn = DrawInto(image, 2, 1, RGB(0, 255, 0));
  EXPECT_EQ(drawn.At(0, 0), 0x404040u);
  EXPECT_EQ(drawn.At(1, 0), 0xC0C0C0u);
  ::DeleteFileA(path.c_str());
}

TEST(PngImageTest, FilesThatAreNoPictureAreRefusedAndDrawNothing) {
  const std::string path = TempFile("bad");
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // The full 8-byte signature, a chunk length of 13 and the name IHDR, but only 2 of those 13
  // bytes. A check of the signature alone would accept this file.
  const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 1, 2};
  std::fwrite(header, 1, sizeof header, f);  // a PNG cut short
  std::fclose(f);
  CPngImage image;
  EXPECT_FALSE(image.Load(path.c_str()));
  EXPECT_FALSE(image.IsValid());
  EXPECT_FALSE(image.Load((path + ".missing").c_str()));
  EXPECT_FALSE(image.Load(nullptr));
  const ScreenImage drawn = DrawInto(image, 4, 4, RGB(1, 2, 3));
  EXPECT_EQ(drawn.At(1, 1), 0x010203u);
  ::DeleteFileA(path.c_str());
}

}  // namespace
