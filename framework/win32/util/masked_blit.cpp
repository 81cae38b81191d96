/*
 * Draws images with transparent parts, either by handing the key colour to the skin library's blit
 * or by combining a mask and the image with raster operations.
 */
#include "framework/win32/util/masked_blit.h"

#include "ui/asl_surface.h"

void BlitWithColorKey(HDC target, int x, int y, int w, int h, HDC source, int sx, int sy, COLORREF key) {
  ASLColorKeyBlt(target, x, y, w, h, source, sx, sy, w, h, key);
}

void BlitWithMask(HDC target, int x, int y, int w, int h, HDC source, HDC mask, int sx, int sy, COLORREF) {
  // Made from target, not imageDC: a fresh memory DC holds a monochrome bitmap, and a bitmap
  // compatible with it would lose the colours.
  HBITMAP image = ::CreateCompatibleBitmap(target, w, h);
  HDC imageDC = ::CreateCompatibleDC(target);
  if (!image || !imageDC) {
    if (imageDC) ::DeleteDC(imageDC);
    if (image) ::DeleteObject(image);
    return;
  }
  HGDIOBJ oldImage = ::SelectObject(imageDC, image);
  ::BitBlt(imageDC, 0, 0, w, h, source, sx, sy, SRCCOPY);
  // The transparent pixels of the copy turn black, so that ORing it in leaves the target there.
  ::SetBkColor(imageDC, RGB(0, 0, 0));
  ::SetTextColor(imageDC, RGB(255, 255, 255));
  ::BitBlt(imageDC, 0, 0, w, h, mask, sx, sy, SRCAND);
  // Mask bits of 1 now become white and 0 black. A transparent pixel is target AND white, OR black
  // = target; an opaque one is target AND black, OR source = source.
  const COLORREF oldBk = ::SetBkColor(target, RGB(255, 255, 255));
  const COLORREF oldText = ::SetTextColor(target, RGB(0, 0, 0));
  ::BitBlt(target, x, y, w, h, mask, sx, sy, SRCAND);
  ::BitBlt(target, x, y, w, h, imageDC, 0, 0, SRCPAINT);
  ::SetBkColor(target, oldBk);
  ::SetTextColor(target, oldText);
  ::SelectObject(imageDC, oldImage);
  ::DeleteDC(imageDC);
  ::DeleteObject(image);
}
