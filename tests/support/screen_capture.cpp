/*
 * Moves pictures between GDI, memory and PNG files, with ScreenImage as the common form. Both GDI
 * readers ask for 32-bit top-down rows, which carry no padding, so a whole picture is copied as
 * one block. They then clear the top byte, so that captured pixels compare equal to those loaded
 * from a PNG. Errors inside libpng jump back to one cleanup branch in the function that was
 * running.
 */
#include "tests/support/screen_capture.h"

#include <png.h>

#include <cstdio>

ScreenImage CaptureScreen(const RECT& area) {
  ScreenImage image;
  image.width = area.right - area.left;
  image.height = area.bottom - area.top;
  // An empty or inverted rectangle ends here, before any GDI object exists that would need
  // releasing.
  if (image.width <= 0 || image.height <= 0) return ScreenImage{};

  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = image.width;
  info.bmiHeader.biHeight = -image.height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, image.width, image.height, screen, area.left, area.top, SRCCOPY);
  // GDI may batch its drawing calls; the flush completes the blit before the section's memory is
  // read directly.
  GdiFlush();
  const auto* src = static_cast<const std::uint32_t*>(bits);
  image.pixels.assign(src, src + static_cast<size_t>(image.width) * image.height);
  // The fourth byte of a 32-bit BI_RGB pixel holds no colour, so it is cleared to let pixels
  // compare by colour alone.
  for (auto& p : image.pixels) p &= 0x00FFFFFF;
  // The bitmap must leave the device context before it can be deleted. Its memory goes with it,
  // which is why the pixels were copied out first.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return image;
}

bool SavePng(const ScreenImage& image, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // With no error handlers given, libpng reports an error by jumping back to this setjmp, which
  // then returns non-zero. A failed create call takes the same branch.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<size_t>(image.width) * 3);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      std::uint32_t p = image.At(x, y);
      // PNG stores red, green, blue in that order: 0x00112233 is written as 0x11, 0x22, 0x33.
      row[3 * x] = static_cast<png_byte>(p >> 16);
      row[3 * x + 1] = static_cast<png_byte>(p >> 8);
      row[3 * x + 2] = static_cast<png_byte>(p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Closing flushes the last buffered bytes, so a failure here still means an incomplete file.
  return std::fclose(f) == 0;
}

bool LoadPng(const std::string& path, ScreenImage& image) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const int type = png_get_color_type(png, info);
  const int channels = type == PNG_COLOR_TYPE_RGB ? 3 : type == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 0;
  // png_error does not return but jumps to the branch above, so a palette, grey or 16-bit file
  // gives false with the caller's image untouched.
  if (png_get_bit_depth(png, info) != 8 || channels == 0) png_error(png, "not 8-bit RGB");
  image = ScreenImage{};
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  row.resize(static_cast<size_t>(width) * channels);
  for (png_uint_32 y = 0; y < height; ++y) {
    png_read_row(png, row.data(), nullptr);
    for (png_uint_32 x = 0; x < width; ++x) {
      // The channel count is the step between pixels: in an RGBA row pixel 2 starts at byte 8, and
      // its alpha at byte 11 is skipped.
      const png_byte* p = &row[static_cast<size_t>(x) * channels];
      image.pixels.push_back((std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2]);
    }
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}

ScreenImage ReadPixels(HBITMAP bitmap) {
  ScreenImage image;
  BITMAP info{};
  if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return image;
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  format.bmiHeader.biWidth = info.bmWidth;
  format.bmiHeader.biHeight = -info.bmHeight;  // top-down
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  image.width = info.bmWidth;
  image.height = info.bmHeight;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  HDC screen = GetDC(nullptr);
  int rows = GetDIBits(screen, bitmap, 0, info.bmHeight, image.pixels.data(), &format, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  // GetDIBits returns the number of rows it copied; fewer than asked for counts as failure, not as
  // a partial picture.
  if (rows != info.bmHeight) return ScreenImage{};
  for (auto& p : image.pixels) p &= 0x00FFFFFF;
  return image;
}
