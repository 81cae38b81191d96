/*
 * Writes small skin folders byte by byte, so that tests need no picture files of their own, and
 * reads sizes and pixels back from GDI handles. The constructor makes an outer folder and one
 * inside it, the writers fill the inner one, and the destructor deletes the outer tree. The
 * picture writers build the complete file in a string with the Put helpers, low byte first, and
 * pass it to WriteBytes.
 */
#include "tests/support/test_skin.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace {

// Together with the process id it gives each TestSkin a root of its own, even when several are
// alive at once.
int folderCount = 0;

void Put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

void Put32(std::string& out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<std::uint16_t>(v >> 16));
}

// The 40-byte BITMAPINFOHEADER that both picture kinds share; the 0 after the bit count means
// uncompressed, the last two that no palette follows.
void PutInfoHeader(std::string& out, int width, int height, int bits, std::uint32_t imageSize) {
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));
  Put16(out, 1);
  Put16(out, static_cast<std::uint16_t>(bits));
  Put32(out, 0);
  Put32(out, imageSize);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
}

// Empties the folder first, since RemoveDirectoryA takes only an empty one. `folder` must end with
// a backslash: the pattern and the child paths are made by appending to it.
void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA((folder + "*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = entry.cFileName;
      // Following ".." would carry the deletion up into the parent folder.
      if (name == "." || name == "..") continue;
      const std::string path = folder + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(path + "\\");
      else
        DeleteFileA(path.c_str());
    } while (FindNextFileA(find, &entry));
    FindClose(find);
  }
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

TestSkin::TestSkin(const std::string& subFolder) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  m_root = std::string(temp) + "skinlib-" + std::to_string(GetCurrentProcessId()) + "-" +
          std::to_string(++folderCount) + "\\";
  CreateDirectoryA(m_root.c_str(), nullptr);
  m_folder = m_root + subFolder + "\\";
  CreateDirectoryA(m_folder.c_str(), nullptr);
}

TestSkin::~TestSkin() { RemoveTree(m_root); }

void TestSkin::WriteIni(const std::vector<std::pair<std::string, std::string>>& bitmaps,
                        const std::string& extra) {
  std::string text = "[SKIN]\r\nName=test\r\n[Bitmaps]\r\n";
  for (const auto& [name, file] : bitmaps) text += name + "=" + file + "\r\n";
  WriteBytes("skin.ini", text + extra);
}

void TestSkin::WriteBitmap(const std::string& file, int width, int height, COLORREF colour,
                           COLORREF topLeft) {
  // Rows are padded to a multiple of four bytes: width 3 has 9 bytes and takes 12.
  const int rowSize = (width * 3 + 3) & ~3;
  std::string pixels;
  for (int y = height - 1; y >= 0; --y) {  // bottom-up
    for (int x = 0; x < width; ++x) {
      const COLORREF c = (x == 0 && y == 0) ? topLeft : colour;
      pixels += static_cast<char>(GetBValue(c));
      pixels += static_cast<char>(GetGValue(c));
      pixels += static_cast<char>(GetRValue(c));
    }
    pixels.append(static_cast<size_t>(rowSize - width * 3), '\0');
  }
  std::string out = "BM";
  Put32(out, static_cast<std::uint32_t>(54 + pixels.size()));
  Put32(out, 0);
  Put32(out, 54);
  PutInfoHeader(out, width, height, 24, static_cast<std::uint32_t>(pixels.size()));
  WriteBytes(file, out + pixels);
}

void TestSkin::WriteIcon(const std::string& file, int size, COLORREF colour) {
  std::string image;
  // One mask bit per pixel, rows padded to 32 bits: size 16 takes 4 bytes a row, size 48 takes 8.
  const int maskRow = ((size + 31) / 32) * 4;
  const std::uint32_t imageSize = static_cast<std::uint32_t>(size * size * 4 + maskRow * size);
  // An icon's header counts the colour rows and the mask rows together, hence twice the height.
  PutInfoHeader(image, size, size * 2, 32, imageSize);
  for (int i = 0; i < size * size; ++i)
    Put32(image, 0xFF000000u | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour));
  image.append(static_cast<size_t>(maskRow * size), '\0');  // every pixel opaque
  std::string out;
  Put16(out, 0);
  Put16(out, 1);  // icon
  Put16(out, 1);  // one image
  out += static_cast<char>(size);
  out += static_cast<char>(size);
  out += '\0';
  out += '\0';
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, static_cast<std::uint32_t>(image.size()));
  // The image starts after the 6-byte directory and its one 16-byte entry.
  Put32(out, 22);
  WriteBytes(file, out + image);
}

void TestSkin::WriteBytes(const std::string& file, const std::string& bytes) {
  std::ofstream out(m_folder + file, std::ios::binary);
  out << bytes;
}

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP info = {};
  if (bitmap == nullptr || GetObjectA(bitmap, sizeof info, &info) == 0) return {0, 0};
  return {info.bmWidth, info.bmHeight};
}

COLORREF BitmapPixel(HBITMAP bitmap, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF pixel = GetPixel(dc, x, y);
  // The bitmap is selected out before the context goes, so that it can be selected or deleted
  // elsewhere afterwards.
  SelectObject(dc, old);
  DeleteDC(dc);
  return pixel;
}

SIZE IconSize(HICON icon) {
  ICONINFO info = {};
  if (icon == nullptr || !GetIconInfo(icon, &info)) return {0, 0};
  const SIZE size = BitmapSize(info.hbmColor);
  // GetIconInfo hands over copies of both bitmaps, which the caller must delete.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return size;
}
