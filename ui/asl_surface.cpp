/*
 * Creates, fills and draws RGB565 surfaces backed by a DIB section. LoadBmp parses the file first,
 * then calls Create for a bitmap of the right size and decodes straight into its pixel memory.
 * Create starts with Reset, so a surface can be reused, but pointers and handles taken from it
 * earlier are then dead. Draw passes the memory DC and the colour key on to ASLTransparentBlt.
 */
#include "ui/asl_surface.h"

#include <cstring>
#include <memory>
#include <new>

#include "ui/asl_exception.h"
#include "ui/asl_resource_reader.h"
#include "ui/bmp_decoder.h"

namespace ASL {

namespace {
// The one header every surface is made from: 16 bits a pixel, RGB565 masks, top-down.
struct SurfaceBitmapInfo {
  BITMAPINFOHEADER header;
  DWORD masks[3];
};
// Create writes the width and height in here before each CreateDIBSection call; BI_BITFIELDS makes
// GDI read the three masks behind the header.
SurfaceBitmapInfo g_surfaceInfo = {{sizeof(BITMAPINFOHEADER), 0, 0, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0},
                                   {0xF800, 0x07E0, 0x001F}};
static_assert(sizeof(SurfaceBitmapInfo) == 52);
}  // namespace

ASLSurface::ASLSurface()
    : m_colorKey(-1), m_bitmap(nullptr), m_previousBitmap(nullptr), m_dc(nullptr), m_width(0), m_height(0),
      m_pitch(0), m_pixels(nullptr), m_alpha(nullptr) {}

ASLSurface::~ASLSurface() { Reset(); }

BOOL ASLSurface::Reset() {
  if (m_dc) {
    // The old bitmap goes back in first, because GDI doesn't delete a bitmap that is still
    // selected into a DC.
    SelectObject(m_dc, m_previousBitmap);
    DeleteDC(m_dc);
  }
  if (m_bitmap) DeleteObject(m_bitmap);
  delete[] m_alpha;
  m_dc = nullptr;
  m_bitmap = m_previousBitmap = nullptr;
  m_alpha = nullptr;
  m_pixels = nullptr;
  m_width = m_height = m_pitch = 0;
  m_colorKey = -1;
  return TRUE;
}

void ASLSurface::Create(std::int32_t width, std::int32_t height) {
  Reset();
  g_surfaceInfo.header.biWidth = width;
  g_surfaceInfo.header.biHeight = -height;  // negative: top-down rows
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) throw ASLSimpleException("创建DC失败!");
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&g_surfaceInfo), DIB_RGB_COLORS, &bits,
                                    nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(dc);
    // The members are assigned further down, so after this throw the surface is still in the empty
    // state Reset left.
    throw ASLSimpleException("创建位图失败!");
  }
  m_previousBitmap = static_cast<HBITMAP>(SelectObject(dc, bitmap));
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  SetBkMode(dc, TRANSPARENT);
  SetStretchBltMode(dc, COLORONCOLOR);
  m_dc = dc;
  m_bitmap = bitmap;
  m_pixels = static_cast<WORD*>(bits);
  m_width = width;
  m_height = height;
  // DIB rows are padded to a multiple of 4 bytes: width 3 needs 6 bytes and gets 8, width 4 needs
  // exactly 8.
  m_pitch = (2 * width + 3) & ~3;
}

void ASLSurface::LoadBmp(ASLFileData* file) {
  std::unique_ptr<ASLFileData> owned(file);
  if (!file) throw ASLFileException("", ASLFileException::kBadFormat);
  BmpLayout layout;
  if (!ParseBmp(file->Bytes(), static_cast<std::size_t>(file->Size()), &layout))
    throw ASLFileException(file->Name(), ASLFileException::kBadFormat);
  // Allocated before Create, so that running out of memory here leaves the old picture in place.
  std::unique_ptr<BYTE[]> alpha;
  if (layout.converted && layout.bitsPerPixel == 32) {
    alpha.reset(new (std::nothrow) BYTE[static_cast<std::size_t>(layout.width) * layout.height]);
    if (!alpha) throw ASLSimpleException("创建位图失败!");
  }
  Create(layout.width, layout.height);
  GdiFlush();  // GDI must be done with the section before its memory is written
  DecodeBmp(file->Bytes(), layout, m_pixels, static_cast<std::size_t>(m_pitch), alpha.get());
  // Stored after Create, whose Reset frees the previous plane and clears this member.
  m_alpha = alpha.release();
}

BOOL ASLSurface::Draw(HDC dc, int x, int y, int w, int h, int srcX, int srcY, int srcW, int srcH) {
  if (!w) w = m_width;
  if (!h) h = m_height;
  if (!srcW) srcW = m_width;
  if (!srcH) srcH = m_height;
  return ASLTransparentBlt(dc, m_dc, x, y, w, h, srcX, srcY, srcW, srcH, m_colorKey);
}

}  // namespace ASL
