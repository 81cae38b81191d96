// All pictures of the card-picture library on one sheet, drawn through their masks onto a green
// table, kept as an artifact for people to look at.
#include <gtest/gtest.h>

#include "tests/cardres/card_library.h"
#include "framework/masked_blit.h"
#include "standins/cardres/card_picture_ids.h"
#include "tests/support/test_paths.h"

namespace {

constexpr COLORREF kTable = RGB(0, 100, 0);
constexpr int kGap = 4;
constexpr int kColumns = 14;  // 13 faces of a suit, then jokers and backs

// A 32-bit picture in memory that cards are drawn onto.
class Sheet {
 public:
  Sheet(int width, int height) : m_width(width), m_height(height) {
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    m_dc = CreateCompatibleDC(nullptr);
    m_bitmap = CreateDIBSection(m_dc, &format, DIB_RGB_COLORS, &m_bits, nullptr, 0);
    m_old = SelectObject(m_dc, m_bitmap);
    m_source = CreateCompatibleDC(m_dc);
    m_mask = CreateCompatibleDC(m_dc);
    RECT all{0, 0, width, height};
    HBRUSH table = CreateSolidBrush(kTable);
    FillRect(m_dc, &all, table);
    DeleteObject(table);
  }
  ~Sheet() {
    DeleteDC(m_mask);
    DeleteDC(m_source);
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }

  void Draw(HBITMAP picture, HBITMAP mask, int x, int y) {
    BITMAP info{};
    if (!picture || !mask || !GetObjectA(picture, sizeof info, &info)) return;
    HGDIOBJ oldSource = SelectObject(m_source, picture);
    HGDIOBJ oldMask = SelectObject(m_mask, mask);
    BlitWithMask(m_dc, x, y, info.bmWidth, info.bmHeight, m_source, m_mask, 0, 0, 0);
    SelectObject(m_mask, oldMask);
    SelectObject(m_source, oldSource);
  }

  ScreenImage Image() const {
    GdiFlush();
    ScreenImage image;
    image.width = m_width;
    image.height = m_height;
    const auto* bits = static_cast<const std::uint32_t*>(m_bits);
    image.pixels.assign(bits, bits + static_cast<size_t>(m_width) * m_height);
    for (auto& p : image.pixels) p &= 0x00FFFFFF;
    return image;
  }

 private:
  int m_width, m_height;
  HDC m_dc = nullptr, m_source = nullptr, m_mask = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_old = nullptr;
  void* m_bits = nullptr;
};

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
  Sheet sheet(kGap + kColumns * (71 + kGap), height);

  // Rows by suit, columns by face; the two jokers and two backs in the last column.
  int top = kGap;
  for (const Block& b : blocks) {
    HBITMAP mask = library.Bitmap(b.mask);
    for (int n = 0; n < cardres::kFaceCount; ++n) {
      int column = n < 52 ? n % 13 : 13, row = n < 52 ? n / 13 : n - 52;
      sheet.Draw(library.Bitmap(b.faces + n), mask, kGap + column * (b.width + kGap),
                 top + row * (b.height + kGap));
    }
    for (int i = 0; i < 2; ++i)
      sheet.Draw(library.Bitmap(b.extras[i]), mask, kGap + 13 * (b.width + kGap), top + (2 + i) * (b.height + kGap));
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
