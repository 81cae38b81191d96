// The card pictures of the card-picture library: three face sets, their masks and the backs,
// taken by id from the library file and drawn through their masks.
#pragma once

#include <windows.h>

#include <string>

#include "platform/closed_api/card_picture_ids.h"

// How a card is drawn: the picture set, its size and its mask.
enum CardStyle : int {
  kStyleSide = 0,      // seats 0 and 2, lying sideways, 68 x 50
  kStyleSmall = 1,     // seat 1, 50 x 68
  kStyleLarge = 2,     // seat 3 and every thrown card, 71 x 96
  kStyleLargeLow = 3,  // seat 1 shown large: 71 x 96, 14 px lower
};

class CCardPictures {
 public:
  CCardPictures();
  ~CCardPictures();
  CCardPictures(const CCardPictures&) = delete;
  CCardPictures& operator=(const CCardPictures&) = delete;

  // Takes every picture from the library at path when the first card is drawn (or counted):
  // a table that waits for players neither spends its start-up on the pictures nor holds their
  // memory. The library is read as a data file so that nothing of it runs, and freed again. A
  // missing library or picture leaves that picture empty, with a log line naming the library and
  // why (once a load). Each picture is held as a 32-bit DIB section and blackened outside its
  // mask once, so that drawing a card takes two blits and no temporary bitmap (the same pixels
  // as the masked blit).
  void Load(const char* libraryPath);
  void Free();
  // How many of the pictures the board uses were found.
  int LoadedCount() const;

  // Draws one card at (x, y): its face when faceUp and code is a card, else the style's back.
  // A missing picture draws nothing.
  void DrawCard(HDC dc, int style, int code, BOOL faceUp, int x, int y);
  void DrawPileCard(HDC dc, int x, int y);
  static SIZE CardSize(int style);

 private:
  // Every picture the board uses: the three face sets, the masks and the backs.
  static constexpr int kPictureCount = 2 * cardres::kFaceCount + cardres::kSideFaceCount + 2 + 2 + 4 + 4;

  void EnsureLoaded();
  void LoadNow(const char* libraryPath);
  int CountPictures() const;
  void Blit(HDC dc, HBITMAP picture, HBITMAP mask, int x, int y, SIZE size);
  void Premask(HBITMAP picture, HBITMAP mask);
  void SelectPair(HBITMAP picture, HBITMAP mask);

  HBITMAP m_faceA[cardres::kFaceCount] = {};      // large faces
  HBITMAP m_faceB[cardres::kSideFaceCount] = {};  // side faces
  HBITMAP m_faceC[cardres::kFaceCount] = {};      // small faces of the opposite seat
  HBITMAP m_largeMasks[2] = {};                   // 28596, 28597
  HBITMAP m_smallMasks[2] = {};                   // 28598 sideways, 28599 small upright
  HBITMAP m_backs[4] = {};                        // 28785-28788
  HBITMAP m_moreBacks[4] = {};                    // 28789-28792
  std::string m_libraryPath;  // to be loaded from, until the first card is drawn
  HDC m_pictureDC = nullptr;
  HDC m_maskDC = nullptr;
  HGDIOBJ m_pictureDefault = nullptr;
  HGDIOBJ m_maskDefault = nullptr;
};
