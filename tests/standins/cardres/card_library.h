// The card-picture library as the card board takes it: loaded with LoadLibrary, every bitmap
// taken by id, the library freed again at once. Plus what the tests need to look at the pictures.
#pragma once

#include <windows.h>

#include <map>

#include "tests/support/screen_capture.h"

class CardLibrary {
 public:
  // Loads "kvcardres.dll" from the program's folder; Loaded() says whether that worked.
  CardLibrary();
  ~CardLibrary();
  CardLibrary(const CardLibrary&) = delete;
  CardLibrary& operator=(const CardLibrary&) = delete;

  bool Loaded() const { return m_loaded; }
  // The bitmap of that id, or nullptr when the library had none.
  HBITMAP Bitmap(int id) const;

 private:
  bool m_loaded = false;
  std::map<int, HBITMAP> m_bitmaps;
};

// Every id the card board takes from the library.
std::vector<int> AllCardPictureIds();

// Draws the picture through its monochrome mask the way the card board's masked blit does.
