// All pictures of the card-picture library on one sheet, drawn through their masks onto a green
// table, kept as an artifact for people to look at.
#include <gtest/gtest.h>

#include "tests/standins/cardres/card_library.h"
#include "framework/win32/util/masked_blit.h"
#include "platform/closed_api/card_picture_ids.h"
#include "tests/support/picture_sheet.h"
#include "tests/support/test_paths.h"

namespace {

constexpr COLORREF kTable = RGB(0, 100, 0);
constexpr int kGap = 4;
constexpr int kColumns = 14;  // 13 faces of a suit, then jokers and backs

// Draws a card picture through its mask as the card board does.
void DrawCard(PictureSheet& sheet, HBITMAP picture, HBITMAP mask, int x, int y) {
  BITMAP info{};
  if (!picture || !mask || !GetObjectA(picture, sizeof info, &info)) return;
  HDC source = CreateCompatibleDC(sheet.Dc());
  HDC maskDc = CreateCompatibleDC(sheet.Dc());
  HGDIOBJ oldSource = SelectObject(source, picture);
  HGDIOBJ oldMask = SelectObject(maskDc, mask);
  BlitWithMask(sheet.Dc(), x, y, info.bmWidth, info.bmHeight, source, maskDc, 0, 0, 0);
  SelectObject(maskDc, oldMask);
  SelectObject(source, oldSource);
  DeleteDC(maskDc);
  DeleteDC(source);
}

struct Block {
  int faces, mask, width, height;
  int extras[2];  // backs in the last column below the jokers
};

TEST(CardContactSheet, AllFacesAndBacksThroughTheirMasks) {
  CardLibrary library;
  ASSERT_TRUE(library.Loaded()) << GetLastError();
  const Block blocks[] = {
      {cardres::kLargeFaces, cardres::kLargeMask, 71, 96, {cardres::kLargeBack, cardres::kFirstBack}},
      {cardres::kSmallFaces, cardres::kSmallMask, 50, 68, {cardres::kSmallBack, cardres::kPileBack}},
      {cardres::kSideFaces, cardres::kSideMask, 68, 50, {cardres::kSideBack, cardres::kSideFaces + 54}},
  };
  int height = kGap;
  for (const Block& b : blocks) height += 4 * (b.height + kGap) + kGap;
  PictureSheet sheet(kGap + kColumns * (71 + kGap), height, kTable);

  // Rows by suit, columns by face; the two jokers and two backs in the last column.
  int top = kGap;
  for (const Block& b : blocks) {
    HBITMAP mask = library.Bitmap(b.mask);
    for (int n = 0; n < cardres::kFaceCount; ++n) {
      int column = n < 52 ? n % 13 : 13, row = n < 52 ? n / 13 : n - 52;
      DrawCard(sheet, library.Bitmap(b.faces + n), mask, kGap + column * (b.width + kGap),
                 top + row * (b.height + kGap));
    }
    for (int i = 0; i < 2; ++i)
      DrawCard(sheet, library.Bitmap(b.extras[i]), mask, kGap + 13 * (b.width + kGap), top + (2 + i) * (b.height + kGap));
    top += 4 * (b.height + kGap) + kGap;
  }

  ScreenImage image = sheet.Image();
  // The table shows around the cards and in their cut corners; the first card is paper inside.
  EXPECT_EQ(image.At(0, 0), 0x006400u);
  EXPECT_EQ(image.At(kGap, kGap), 0x006400u);
  EXPECT_EQ(image.At(kGap + 35, kGap + 32), 0xFFFFFFu);
  const std::string path = ArtifactPath("cardres_contact_sheet.png");
  EXPECT_TRUE(SavePng(image, path)) << path;
}

}  // namespace
