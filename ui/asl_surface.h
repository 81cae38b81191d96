// An off-screen picture in RGB565 pixels: a top-down DIB section selected into its own memory DC.
#pragma once

#include <cstdint>

#include "platform/compat/wintypes.h"

namespace ASL {

class ASLFileData;

class ASLSurface {
 public:
  ASLSurface();
  ~ASLSurface();
  ASLSurface(const ASLSurface&) = delete;
  ASLSurface& operator=(const ASLSurface&) = delete;

  BOOL Reset();
  // A black surface of that size; throws ASLSimpleException when GDI refuses.
  void Create(std::int32_t width, std::int32_t height);
  // Fills the surface from a BMP picture; takes the file data over and frees it on every path.
  // Throws ASLFileException (code 3) for a picture it can't read; the surface is then unchanged.
  void LoadBmp(ASLFileData* file);
  // Draws the source rectangle into (x, y, w x h) of dc, leaving out the colour key. A width or
  // height of 0 stands for the surface's.
  BOOL Draw(HDC dc, int x, int y, int w = 0, int h = 0, int srcX = 0, int srcY = 0, int srcW = 0, int srcH = 0);

  HDC GetDC() const { return m_dc; }
  HBITMAP GetBitmap() const { return m_bitmap; }
  std::int32_t Width() const { return m_width; }
  std::int32_t Height() const { return m_height; }
  std::int32_t Pitch() const { return m_pitch; }
  WORD* Pixels() const { return m_pixels; }
  const BYTE* AlphaPlane() const { return m_alpha; }
  // A COLORREF to leave out when drawing, or -1 for none.
  std::int32_t m_colorKey;

 private:
  HBITMAP m_bitmap;
  HBITMAP m_previousBitmap;
  HDC m_dc;
  std::int32_t m_width, m_height, m_pitch;
  WORD* m_pixels;
  BYTE* m_alpha;
};

}  // namespace ASL

// key -1: one unstretched copy of w x h pixels; otherwise ASLColorKeyBlt and TRUE.
BOOL ASLTransparentBlt(HDC targetDC, HDC sourceDC, int x, int y, int w, int h, int srcX, int srcY, int srcW,
                       int srcH, std::int32_t key);
// Draws the source rectangle stretched to w x h, leaving out every pixel of colour key.
void ASLColorKeyBlt(HDC targetDC, int x, int y, int w, int h, HDC sourceDC, int srcX, int srcY, int srcW, int srcH,
                    COLORREF key);
