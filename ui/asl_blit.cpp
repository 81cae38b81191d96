#include "ui/asl_surface.h"

BOOL ASLTransparentBlt(HDC targetDC, HDC sourceDC, int x, int y, int w, int h, int srcX, int srcY, int srcW,
                       int srcH, std::int32_t key) {
  if (key == -1) return BitBlt(targetDC, x, y, w, h, sourceDC, srcX, srcY, SRCCOPY);
  ASLColorKeyBlt(targetDC, x, y, w, h, sourceDC, srcX, srcY, srcW, srcH, static_cast<COLORREF>(key));
  return TRUE;
}

void ASLColorKeyBlt(HDC targetDC, int x, int y, int w, int h, HDC sourceDC, int srcX, int srcY, int srcW, int srcH,
                    COLORREF key) {
  HBITMAP image = CreateCompatibleBitmap(targetDC, w, h);
  HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
  HDC imageDC = CreateCompatibleDC(targetDC);
  HDC maskDC = CreateCompatibleDC(targetDC);
  if (!image || !mask || !imageDC || !maskDC) {
    if (imageDC) DeleteDC(imageDC);
    if (maskDC) DeleteDC(maskDC);
    if (image) DeleteObject(image);
    if (mask) DeleteObject(mask);
    return;
  }
  HGDIOBJ oldImage = SelectObject(imageDC, image);
  HGDIOBJ oldMask = SelectObject(maskDC, mask);

  if (w == srcW && h == srcH) {
    BitBlt(imageDC, 0, 0, w, h, sourceDC, srcX, srcY, SRCCOPY);
  } else {
    // The mode belongs to the context stretched into: the default one ANDs shrunk rows together
    // and mixes the key colour into its neighbours, which then escape the mask.
    SetStretchBltMode(imageDC, COLORONCOLOR);
    StretchBlt(imageDC, 0, 0, w, h, sourceDC, srcX, srcY, srcW, srcH, SRCCOPY);
  }
  // Mask bits are 1 where the image has the key colour.
  SetBkColor(imageDC, key);
  BitBlt(maskDC, 0, 0, w, h, imageDC, 0, 0, SRCCOPY);
  // Key-coloured pixels of the image turn black.
  SetBkColor(imageDC, RGB(0, 0, 0));
  SetTextColor(imageDC, RGB(255, 255, 255));
  BitBlt(imageDC, 0, 0, w, h, maskDC, 0, 0, SRCAND);
  // Black holes in the target where the picture is opaque, then the picture ORed into them.
  const COLORREF oldBk = SetBkColor(targetDC, RGB(255, 255, 255));
  const COLORREF oldText = SetTextColor(targetDC, RGB(0, 0, 0));
  BitBlt(targetDC, x, y, w, h, maskDC, 0, 0, SRCAND);
  BitBlt(targetDC, x, y, w, h, imageDC, 0, 0, SRCPAINT);
  SetBkColor(targetDC, oldBk);
  SetTextColor(targetDC, oldText);

  SelectObject(imageDC, oldImage);
  SelectObject(maskDC, oldMask);
  DeleteDC(imageDC);
  DeleteDC(maskDC);
  DeleteObject(image);
  DeleteObject(mask);
}
