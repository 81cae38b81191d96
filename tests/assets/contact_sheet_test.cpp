// Contact sheets for people to look at: both skins side by side, each on its own table cloth
// with every picture drawn as the program draws it (key colours left out), and the game's own
// pictures with the hall's faces and portraits.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/win32/util/masked_blit.h"
#include "resources/resource_ids.h"
#include "platform/closed_api/skinlib_api.h"
#include "tests/assets/asset_paths.h"
#include "tests/support/picture_sheet.h"
#include "tests/support/test_paths.h"
#include "ui/asl_resource_reader.h"
#include "ui/asl_surface.h"

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr int kColumnWidth = 720;

// A null handle or a failed query gives 0 x 0, so a missing picture takes up only the gap between
// pictures.
SIZE SizeOf(HBITMAP bitmap) {
  BITMAP info{};
  if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return {0, 0};
  return {info.bmWidth, info.bmHeight};
}

// Places pictures left to right, starting a new row when one would not fit.
class Placer {
 public:
  // The right edge is left + width, so Placer(10, 10, 700) fills x from 10 up to 710.
  Placer(int left, int top, int width) : m_left(left), m_x(left), m_y(top), m_right(left + width) {}
  // Returns the top left corner for a picture and moves on past it plus a gap of 8. On a row
  // starting at x 10, a picture 130 wide gets x 10 and the next one x 148.
  POINT Next(int width, int height) {
    // The second condition keeps a picture wider than the whole row from starting a new row while
    // the current one is still empty; it is placed at the left and runs over the edge.
    if (m_x + width > m_right && m_x > m_left) NewRow();
    const POINT at{m_x, m_y};
    m_x += width + 8;
    // The row grows to its tallest picture, which sets how far NewRow goes down.
    if (height > m_rowHeight) m_rowHeight = height;
    return at;
  }
  // Called on a row with nothing in it, this still moves down by the gap of 8.
  void NewRow() {
    m_x = m_left;
    m_y += m_rowHeight + 8;
    m_rowHeight = 0;
  }
  // Lower edge of the row being filled. Right after NewRow it is the top of the still empty row.
  int Bottom() const { return m_y + m_rowHeight; }

 private:
  int m_left, m_x, m_y, m_right, m_rowHeight = 0;
};

// Draws a bitmap, or one cell of it starting at sx, sy, without the pixels of the key colour. A w
// or h of 0 means the bitmap's full width or height, so a cell taken from a strip has to give
// both.
void DrawKeyed(PictureSheet& sheet, HBITMAP bitmap, int x, int y, COLORREF key, int sx = 0, int sy = 0,
               int w = 0, int h = 0) {
  const SIZE size = SizeOf(bitmap);
  HDC source = CreateCompatibleDC(sheet.Dc());
  HGDIOBJ old = SelectObject(source, bitmap);
  BlitWithColorKey(sheet.Dc(), x, y, w ? w : size.cx, h ? h : size.cy, source, sx, sy, key);
  // A bitmap can be selected into only one memory DC at a time and can't be deleted while
  // selected, so it is let go before the caller uses it again.
  SelectObject(source, old);
  DeleteDC(source);
}

// Repeats the tile from the area's top left corner and cuts the last column and row to fit: a tile
// 128 wide over 720 gives five whole ones (640) and a strip of 80.
void Tile(PictureSheet& sheet, HBITMAP tile, const RECT& area) {
  const SIZE size = SizeOf(tile);
  // A zero size would keep the loops below from ever advancing.
  if (size.cx <= 0 || size.cy <= 0) return;
  HDC source = CreateCompatibleDC(sheet.Dc());
  HGDIOBJ old = SelectObject(source, tile);
  for (int y = area.top; y < area.bottom; y += size.cy)
    for (int x = area.left; x < area.right; x += size.cx)
      BitBlt(sheet.Dc(), x, y, std::min<int>(size.cx, area.right - x), std::min<int>(size.cy, area.bottom - y),
             source, 0, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}

void DrawImage(PictureSheet& sheet, const ScreenImage& image, int x, int y) {
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  format.bmiHeader.biWidth = image.width;
  // A negative height marks the rows as running from the top down; with a positive one the picture
  // would come out upside down.
  format.bmiHeader.biHeight = -image.height;
  format.bmiHeader.biPlanes = 1;
  // At 32 bits a pixel the rows need no padding, so the pixel vector can be passed as it is.
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(sheet.Dc(), x, y, image.width, image.height, 0, 0, 0, image.height, image.pixels.data(),
                    &format, DIB_RGB_COLORS);
}

// One skin's column: everything on its own table cloth.
int DrawSkin(PictureSheet& sheet, const std::string& skin, int left) {
  const std::string folder = SkinsDir() + skin + "\\";
  if (!SkinLibLoad((folder + "skin.ini").c_str(), 1)) return 0;
  // The cloth goes down first over the whole column, so it shows wherever the pictures drawn later
  // leave out their key colour.
  Tile(sheet, skinppGetBitmapRes("TableCloth"), {left, 0, left + kColumnWidth, sheet.Height()});
  // Leaves a margin of 10 on both sides of the column.
  Placer place(left + 10, 10, kColumnWidth - 20);
  auto keyed = [&](const char* name, COLORREF key) {
    // Bitmaps fetched by name from the skin library are not deleted here, unlike those this
    // function loads from files itself.
    HBITMAP bitmap = skinppGetBitmapRes(name);
    const SIZE size = SizeOf(bitmap);
    const POINT at = place.Next(size.cx, size.cy);
    DrawKeyed(sheet, bitmap, at.x, at.y, key);
  };
  // For pictures without a key colour: every pixel is copied.
  auto plain = [&](HBITMAP bitmap) {
    const SIZE size = SizeOf(bitmap);
    const POINT at = place.Next(size.cx, size.cy);
    sheet.DrawBitmap(bitmap, at.x, at.y);
  };
  keyed("HengZhuang", kMagenta);
  keyed("HengXian", kMagenta);
  keyed("ShuZhuang", kMagenta);
  keyed("ShuXian", kMagenta);
  // The base-score panel as the table draws it: label, "35", suffix.
  HBITMAP digits = skinppGetBitmapRes("base2");
  // One place for the whole panel: 70 for the label, 26 for two digits of 13 and 26 for the
  // suffix.
  POINT panel = place.Next(70 + 26 + 26, 29);
  DrawKeyed(sheet, skinppGetBitmapRes("base1"), panel.x, panel.y, kMagenta);
  // The digit strip has cells 13 wide, so "3" starts at 39 and "5" at 65. They land at 70 and 83,
  // and the suffix follows at 96.
  DrawKeyed(sheet, digits, panel.x + 70, panel.y, kMagenta, 13 * 3, 0, 13, 29);
  DrawKeyed(sheet, digits, panel.x + 83, panel.y, kMagenta, 13 * 5, 0, 13, 29);
  DrawKeyed(sheet, skinppGetBitmapRes("base3"), panel.x + 96, panel.y, kMagenta);
  keyed("base2", kMagenta);
  keyed("Ready", kMagenta);
  keyed("tuoguan", kMagenta);
  // The two wait pictures have white as their key, not magenta.
  keyed("wait", RGB(255, 255, 255));
  keyed("waitming", RGB(255, 255, 255));
  keyed("CornerRightTop", kMagenta);
  place.NewRow();
  for (int i = 0; i < 4; ++i) {
    ScreenImage frame;
    // A frame that can't be read is skipped before it takes a place, so it leaves no hole in the
    // row.
    if (!LoadPng(folder + "waitsolo" + std::to_string(i) + ".png", frame)) continue;
    const POINT at = place.Next(frame.width, frame.height);
    DrawImage(sheet, frame, at.x, at.y);
  }
  place.NewRow();
  ASL::ASLResourceReader reader;
  reader.SetArchive((folder + "px.zip").c_str(), "");
  for (const std::string& name : kEffectNames) {
    ASL::ASLSurface surface;
    // An effect picture that can't be opened or decoded is left out of the sheet; the rest are
    // still drawn.
    try {
      surface.LoadBmp(reader.Open(name.c_str()));
    } catch (...) {
      continue;
    }
    const POINT at = place.Next(surface.Width(), surface.Height());
    ASLTransparentBlt(sheet.Dc(), surface.GetDC(), at.x, at.y, surface.Width(), surface.Height(), 0, 0,
                      surface.Width(), surface.Height(), static_cast<std::int32_t>(kMagenta));
  }
  place.NewRow();
  for (const std::string& name : kSkinIconNames) {
    HICON icon = SkinLibLoadIcon(name.c_str());
    const POINT at = place.Next(24, 24);
    HBRUSH face = CreateSolidBrush(RGB(212, 208, 200));
    RECT button{at.x, at.y, at.x + 24, at.y + 24};
    FillRect(sheet.Dc(), &button, face);  // as on a button
    DeleteObject(face);
    // An offset of 4 centres a 16 x 16 icon in the 24 x 24 face. Zero sizes without DI_DEFAULTSIZE
    // draw the icon at its own size.
    DrawIconEx(sheet.Dc(), at.x + 4, at.y + 4, icon, 0, 0, 0, nullptr, DI_NORMAL);
    DestroyIcon(icon);
  }
  HICON skinIcon = static_cast<HICON>(LoadImageA(nullptr, (folder + "skin.ico").c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
  POINT at = place.Next(32, 32);
  DrawIconEx(sheet.Dc(), at.x, at.y, skinIcon, 0, 0, 0, nullptr, DI_NORMAL);
  DestroyIcon(skinIcon);
  place.NewRow();
  // These two are read as loose files from the skin's folder, so they are deleted here after
  // drawing.
  for (const char* file : {"CommDlgBK.bmp", "logo.bmp"}) {
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, (folder + file).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    plain(bitmap);
    DeleteObject(bitmap);
  }
  // The frame's pieces: the operate pane's background, the two splitters.
  place.NewRow();
  // The background is repeated over a sample 300 wide, then the corner picture's left 5 columns
  // are laid over its right end, from 295 to 300.
  at = place.Next(300, 50);
  Tile(sheet, skinppGetBitmapRes("OperateBK"), {at.x, at.y, at.x + 300, at.y + 50});
  DrawKeyed(sheet, skinppGetBitmapRes("CornerRightTop"), at.x + 295, at.y, kMagenta, 0, 0, 5, 12);
  // A splitter's thickness comes from the skin's own picture; only the length shown, 120 here and
  // 200 below, is chosen for the sheet.
  const SIZE ver = SizeOf(skinppGetBitmapRes("SplitterVerBK"));
  at = place.Next(ver.cx, 120);
  Tile(sheet, skinppGetBitmapRes("SplitterVerBK"), {at.x, at.y, at.x + ver.cx, at.y + 120});
  const SIZE hor = SizeOf(skinppGetBitmapRes("SplitterHorBK"));
  at = place.Next(200, hor.cy);
  Tile(sheet, skinppGetBitmapRes("SplitterHorBK"), {at.x, at.y, at.x + 200, at.y + hor.cy});
  const int bottom = place.Bottom();
  // Unloading comes after the last picture taken from the library and before the caller loads the
  // next skin.
  SkinLibUnload();
  return bottom;
}

TEST(ContactSheet, BothSkins) {
  PictureSheet sheet(2 * kColumnWidth, 720, RGB(128, 128, 128));
  int bottom = 0;
  // Skin number i gets the column starting at i * 720, and the lower of the two bottoms is kept.
  for (size_t i = 0; i < kSkinFolders.size(); ++i)
    bottom = std::max(bottom, DrawSkin(sheet, kSkinFolders[i], static_cast<int>(i) * kColumnWidth));
  EXPECT_GT(bottom, 300);
  // Anything drawn past the sheet's edge would be cut off without an error, so the height is
  // checked here.
  EXPECT_LT(bottom, sheet.Height()) << "everything fits on the sheet";
  const std::string path = ArtifactPath("skins_contact_sheet.png");
  EXPECT_TRUE(SavePng(sheet.Image(), path)) << path;
}

TEST(ContactSheet, TheGamesOwnPicturesAndTheHalls) {
  PictureSheet sheet(720, 240, RGB(18, 98, 50));
  Placer place(10, 10, 700);
  HMODULE program = GetModuleHandleA(nullptr);
  HBITMAP strip = LoadBitmapA(program, MAKEINTRESOURCEA(IDB_CLOCK_DIGITS));
  POINT at = place.Next(130, 23);
  DrawKeyed(sheet, strip, at.x, at.y, RGB(0, 255, 0));
  // A clock showing 05 as the seat painter draws it.
  at = place.Next(27, 23);
  // The second digit starts 14 to the right, which leaves one pixel between the two: 13 + 1 + 13 =
  // 27, the width reserved above. "5" is the cell at 65.
  DrawKeyed(sheet, strip, at.x, at.y, RGB(0, 255, 0), 0, 0, 13, 23);
  DrawKeyed(sheet, strip, at.x + 14, at.y, RGB(0, 255, 0), 5 * 13, 0, 13, 23);
  DeleteObject(strip);
  HBITMAP portrait = LoadBitmapA(program, MAKEINTRESOURCEA(IDB_DEFAULT_PORTRAIT));
  at = place.Next(32, 32);
  sheet.DrawBitmap(portrait, at.x, at.y);
  DeleteObject(portrait);
  for (int id : {IDI_PROGRAM, IDI_BID_ROW, IDI_DEFAULT_FACE, IDI_FACE_BUTTON}) {
    HICON icon = static_cast<HICON>(LoadImageA(program, MAKEINTRESOURCEA(id), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    at = place.Next(32, 32);
    DrawIconEx(sheet.Dc(), at.x, at.y, icon, 0, 0, 0, nullptr, DI_NORMAL);
    DestroyIcon(icon);
  }
  place.NewRow();
  const std::string faces = HallDir() + "Share\\Image\\face\\";
  // The files are numbered from 1 and the first number that doesn't load ends the loop, so faces
  // after a gap in the numbering would not appear.
  for (int n = 1;; ++n) {
    HBITMAP face = static_cast<HBITMAP>(
        LoadImageA(nullptr, (faces + std::to_string(n) + ".bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (!face) break;
    at = place.Next(20, 20);
    // White paper reaching 2 pixels past the 20 x 20 face on each side. With places 28 apart, 4
    // pixels of the sheet stay visible between papers.
    RECT paper{at.x - 2, at.y - 2, at.x + 22, at.y + 22};
    // A stock brush belongs to the system and needs no DeleteObject.
    FillRect(sheet.Dc(), &paper, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawKeyed(sheet, face, at.x, at.y, RGB(255, 255, 255));
    DeleteObject(face);
  }
  place.NewRow();
  const std::string portraits = HallDir() + "Share\\Image\\portrait\\";
  // Ends at the first missing number, as with the faces; the key colour here is teal.
  for (int n = 1;; ++n) {
    HBITMAP face = static_cast<HBITMAP>(LoadImageA(
        nullptr, (portraits + std::to_string(n) + "_0.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (!face) break;
    at = place.Next(32, 32);
    DrawKeyed(sheet, face, at.x, at.y, RGB(0, 128, 128));
    DeleteObject(face);
  }
  EXPECT_LT(place.Bottom(), sheet.Height());
  const std::string path = ArtifactPath("game_pictures_contact_sheet.png");
  EXPECT_TRUE(SavePng(sheet.Image(), path)) << path;
}

}  // namespace
