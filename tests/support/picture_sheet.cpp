#include "tests/support/picture_sheet.h"

PictureSheet::PictureSheet(int width, int height, COLORREF fill) : m_width(width), m_height(height) {
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  format.bmiHeader.biWidth = width;
  format.bmiHeader.biHeight = -height;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  m_dc = CreateCompatibleDC(nullptr);
  m_bitmap = CreateDIBSection(m_dc, &format, DIB_RGB_COLORS, &m_bits, nullptr, 0);
  m_old = SelectObject(m_dc, m_bitmap);
  RECT all{0, 0, width, height};
  HBRUSH brush = CreateSolidBrush(fill);
  FillRect(m_dc, &all, brush);
  DeleteObject(brush);
}

PictureSheet::~PictureSheet() {
  SelectObject(m_dc, m_old);
  DeleteObject(m_bitmap);
  DeleteDC(m_dc);
}

void PictureSheet::DrawBitmap(HBITMAP bitmap, int x, int y) {
  BITMAP info{};
  if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return;
  HDC source = CreateCompatibleDC(m_dc);
  HGDIOBJ old = SelectObject(source, bitmap);
  BitBlt(m_dc, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}

ScreenImage PictureSheet::Image() const {
  GdiFlush();
  ScreenImage image;
  image.width = m_width;
  image.height = m_height;
  const auto* bits = static_cast<const std::uint32_t*>(m_bits);
  image.pixels.assign(bits, bits + static_cast<size_t>(m_width) * m_height);
  for (auto& p : image.pixels) p &= 0x00FFFFFF;
  return image;
}
