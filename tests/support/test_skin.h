// Skin folders made by a test: skin.ini, solid-colour bitmaps and icons, removed afterwards.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

class TestSkin {
 public:
  // A fresh folder under the temp folder; subFolder (a GBK text) names its last part.
  explicit TestSkin(const std::string& subFolder = "skin");
  ~TestSkin();
  TestSkin(const TestSkin&) = delete;
  TestSkin& operator=(const TestSkin&) = delete;

  const std::string& Folder() const { return m_folder; }  // ends with a backslash
  std::string IniPath() const { return m_folder + "skin.ini"; }

  // skin.ini with a [Bitmaps] section of these name=file lines, and whatever else is given.
  void WriteIni(const std::vector<std::pair<std::string, std::string>>& bitmaps,
                const std::string& extra = "");
  // A 24-bit bitmap of one colour with its top-left pixel in another.
  void WriteBitmap(const std::string& file, int width, int height, COLORREF colour,
                   COLORREF topLeft);
  // A 32-bit icon of one colour.
  void WriteIcon(const std::string& file, int size, COLORREF colour);
  void WriteBytes(const std::string& file, const std::string& bytes);

 private:
  std::string m_root;
  std::string m_folder;
};

// The size of a bitmap; {0, 0} for no bitmap.
SIZE BitmapSize(HBITMAP bitmap);
// One pixel of a bitmap, read through a memory context.
COLORREF BitmapPixel(HBITMAP bitmap, int x, int y);
// The size of an icon's colour picture; {0, 0} for no icon.
SIZE IconSize(HICON icon);
