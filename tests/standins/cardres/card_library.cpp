/*
 * Loads each listed picture into a map keyed by its id, so that the library can be freed in the
 * constructor while the bitmaps live on until the destructor deletes them.
 */
#include "tests/standins/cardres/card_library.h"

#include "platform/closed_api/card_picture_ids.h"

std::vector<int> AllCardPictureIds() {
  std::vector<int> ids;
  for (int i = 0; i < cardres::kFaceCount; ++i) ids.push_back(cardres::kLargeFaces + i);
  for (int i = 0; i < cardres::kSideFaceCount; ++i) ids.push_back(cardres::kSideFaces + i);
  for (int i = 0; i < cardres::kFaceCount; ++i) ids.push_back(cardres::kSmallFaces + i);
  for (int id = cardres::kLargeMaskSpare; id <= cardres::kSmallMask; ++id) ids.push_back(id);
  for (int id = cardres::kFirstBack; id <= cardres::kLastBack; ++id) ids.push_back(id);
  return ids;
}

CardLibrary::CardLibrary() {
  HMODULE library = LoadLibraryA("kvcardres.dll");
  if (!library) return;
  // An id the library lacks is stored as null and doesn't stop the load: Loaded() still becomes
  // true, and Bitmap() gives nullptr for it.
  for (int id : AllCardPictureIds()) m_bitmaps[id] = LoadBitmapA(library, MAKEINTRESOURCEA(id));
  FreeLibrary(library);
  m_loaded = true;
}

CardLibrary::~CardLibrary() {
  for (auto& [id, bitmap] : m_bitmaps) {
    if (bitmap) DeleteObject(bitmap);
  }
}

HBITMAP CardLibrary::Bitmap(int id) const {
  auto it = m_bitmaps.find(id);
  return it == m_bitmaps.end() ? nullptr : it->second;
}

