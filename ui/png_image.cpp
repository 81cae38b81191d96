/*
 * Loads a decoded PNG into a 32-bit bitmap section that the object owns, and draws it scaled,
 * blended when it has transparency.
 */
#include "ui/png_image.h"

#include "ui/png_pixels.h"

#include <cstdio>
#include <cstring>

void CPngImage::Destroy() {
  if (m_bitmap) ::DeleteObject(m_bitmap);
  m_bitmap = nullptr;
  m_width = m_height = 0;
  m_alpha = false;
}

bool CPngImage::Load(const char* path) {
  // The old picture goes first, so every failure below leaves the object empty.
  Destroy();
  if (!path) return false;
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  PngPixels picture;
  const bool ok = DecodePngFile(file, picture);
  std::fclose(file);
  if (!ok) return false;
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  format.bmiHeader.biWidth = picture.width;
  // A negative height makes the bitmap top-down, so the first row in memory is the top one.
  format.bmiHeader.biHeight = -picture.height;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) ::DeleteObject(bitmap);
    return false;
  }
  // Rows of 32-bit pixels need no padding, so one copy fills the section; bgra must not exceed
  // width * height * 4 bytes.
  std::memcpy(bits, picture.bgra.data(), picture.bgra.size());
  m_bitmap = bitmap;
  m_width = picture.width;
  m_height = picture.height;
  m_alpha = picture.alpha;
  return true;
}

void CPngImage::Draw(HDC dc, const RECT& rect) const {
  if (!m_bitmap || !dc) return;
  HDC source = ::CreateCompatibleDC(dc);
  if (!source) return;
  HGDIOBJ old = ::SelectObject(source, m_bitmap);
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (m_alpha) {
    // The constant alpha of 255 leaves the blending to each pixel's own alpha.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::AlphaBlend(dc, rect.left, rect.top, w, h, source, 0, 0, m_width, m_height, blend);
  } else {
    // The context is the caller's, so its stretch mode is put back afterwards.
    const int mode = ::SetStretchBltMode(dc, COLORONCOLOR);
    ::StretchBlt(dc, rect.left, rect.top, w, h, source, 0, 0, m_width, m_height, SRCCOPY);
    ::SetStretchBltMode(dc, mode);
  }
  ::SelectObject(source, old);
  ::DeleteDC(source);
}
