#include "ui/png_image.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Larger pictures are refused: a banner frame is a few hundred pixels wide.
constexpr png_uint_32 kMaxSide = 4096;

struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

}  // namespace

void CPngImage::Destroy() {
  if (m_bitmap) ::DeleteObject(m_bitmap);
  m_bitmap = nullptr;
  m_width = m_height = 0;
  m_alpha = false;
}

bool CPngImage::Load(const char* path) {
  Destroy();
  if (!path) return false;
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  std::vector<png_byte> pixels;
  png_uint_32 width = 0, height = 0;
  bool alpha = false;
  bool ok = false;
  std::vector<png_bytep> rows;  // outside the jump's reach: an error longjmps past this block
  {
    PngReader reader;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    reader.info = reader.png ? png_create_info_struct(reader.png) : nullptr;
    if (reader.info && !setjmp(png_jmpbuf(reader.png))) {
      png_init_io(reader.png, file);
      png_read_info(reader.png, reader.info);
      width = png_get_image_width(reader.png, reader.info);
      height = png_get_image_height(reader.png, reader.info);
      if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) png_error(reader.png, "size");
      png_set_expand(reader.png);
      png_set_strip_16(reader.png);
      png_set_gray_to_rgb(reader.png);
      alpha = (png_get_color_type(reader.png, reader.info) & PNG_COLOR_MASK_ALPHA) != 0 ||
              png_get_valid(reader.png, reader.info, PNG_INFO_tRNS);
      png_set_bgr(reader.png);
      png_set_filler(reader.png, 0xFF, PNG_FILLER_AFTER);
      png_set_interlace_handling(reader.png);
      png_read_update_info(reader.png, reader.info);
      if (png_get_rowbytes(reader.png, reader.info) != width * 4) png_error(reader.png, "layout");
      pixels.resize(static_cast<size_t>(width) * height * 4);
      rows.resize(height);
      for (png_uint_32 y = 0; y < height; ++y) rows[y] = &pixels[static_cast<size_t>(y) * width * 4];
      png_read_image(reader.png, rows.data());
      png_read_end(reader.png, nullptr);
      ok = true;
    }
  }
  std::fclose(file);
  if (!ok) return false;

  if (alpha) {  // AlphaBlend wants premultiplied colours
    for (size_t i = 0; i < pixels.size(); i += 4) {
      const unsigned a = pixels[i + 3];
      for (int c = 0; c < 3; ++c) pixels[i + c] = static_cast<png_byte>(pixels[i + c] * a / 255);
    }
  }
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  format.bmiHeader.biWidth = static_cast<LONG>(width);
  format.bmiHeader.biHeight = -static_cast<LONG>(height);
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) ::DeleteObject(bitmap);
    return false;
  }
  std::memcpy(bits, pixels.data(), pixels.size());
  m_bitmap = bitmap;
  m_width = static_cast<int>(width);
  m_height = static_cast<int>(height);
  m_alpha = alpha;
  return true;
}

void CPngImage::Draw(HDC dc, const RECT& rect) const {
  if (!m_bitmap || !dc) return;
  HDC source = ::CreateCompatibleDC(dc);
  if (!source) return;
  HGDIOBJ old = ::SelectObject(source, m_bitmap);
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (m_alpha) {
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::AlphaBlend(dc, rect.left, rect.top, w, h, source, 0, 0, m_width, m_height, blend);
  } else {
    const int mode = ::SetStretchBltMode(dc, COLORONCOLOR);
    ::StretchBlt(dc, rect.left, rect.top, w, h, source, 0, 0, m_width, m_height, SRCCOPY);
    ::SetStretchBltMode(dc, mode);
  }
  ::SelectObject(source, old);
  ::DeleteDC(source);
}
