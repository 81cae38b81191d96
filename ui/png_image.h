// A PNG picture read from a file into a device-independent bitmap and drawn stretched into a
// rectangle: the waiting banner's frames. A thin layer over libpng; a picture with transparency
// is blended over what lies beneath.
#pragma once

#include <windows.h>

class CPngImage {
 public:
  CPngImage() = default;
  ~CPngImage() { Destroy(); }
  CPngImage(const CPngImage&) = delete;
  CPngImage& operator=(const CPngImage&) = delete;

  // Any PNG libpng reads (palette, grey, 16-bit and transparency expanded); false, and nothing
  // held, when the file is missing or no PNG.
  bool Load(const char* path);
  void Destroy();
  bool IsValid() const { return m_bitmap != nullptr; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  bool HasAlpha() const { return m_alpha; }
  // The picture stretched into the rectangle; nothing without a picture.
  void Draw(HDC dc, const RECT& rect) const;

 private:
  HBITMAP m_bitmap = nullptr;  // 32-bit top-down, premultiplied when m_alpha
  int m_width = 0;
  int m_height = 0;
  bool m_alpha = false;
};
