// The pictures of the card-picture library, taken the way the card board takes them.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tests/standins/cardres/card_library.h"
#include "framework/win32/util/masked_blit.h"
#include "platform/closed_api/card_picture_ids.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kOutline = 0x484848;

// Pixels are 0xRRGGBB. The top channel isn't masked after the shift, so the byte above it must be
// zero. 0xC01010 splits into 192, 16, 16 and is red; 0x808080 is neither red nor black.
bool IsRed(std::uint32_t p) { return (p >> 16) >= 160 && ((p >> 8) & 0xFF) < 64 && (p & 0xFF) < 64; }
bool IsBlack(std::uint32_t p) { return (p >> 16) < 40 && ((p >> 8) & 0xFF) < 40 && (p & 0xFF) < 40; }

// One library is loaded for the whole suite and shared by its tests, which just read from it.
class CardPictures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { library = new CardLibrary; }
  static void TearDownTestSuite() {
    delete library;
    library = nullptr;
  }
  // A failed assertion here keeps the test body from running, so no test works on bitmaps that
  // were never loaded.
  void SetUp() override { ASSERT_TRUE(library->Loaded()) << "kvcardres.dll: " << GetLastError(); }

  static ScreenImage Pixels(int id) { return ReadPixels(library->Bitmap(id)); }

  static CardLibrary* library;
};
CardLibrary* CardPictures::library = nullptr;

// A run of consecutive ids, first to first + count - 1, whose pictures share one size.
struct PictureSet {
  const char* name;
  int first;
  int count;
  int width;
  int height;
  int bitsPerPixel;  // 0: any colour depth
};

const PictureSet kSets[] = {
    {"large faces", cardres::kLargeFaces, cardres::kFaceCount, 71, 96, 0},
    {"side faces", cardres::kSideFaces, cardres::kSideFaceCount, 68, 50, 0},
    {"small faces", cardres::kSmallFaces, cardres::kFaceCount, 50, 68, 0},
    {"large masks", cardres::kLargeMaskSpare, 2, 71, 96, 1},
    {"side mask", cardres::kSideMask, 1, 68, 50, 1},
    {"small mask", cardres::kSmallMask, 1, 50, 68, 1},
    {"large backs", cardres::kFirstBack, 4, 71, 96, 0},
    {"side back", cardres::kSideBack, 1, 68, 50, 0},
    {"small back", cardres::kSmallBack, 1, 50, 68, 0},
    {"spare side back", cardres::kSideBackSpare, 1, 68, 50, 0},
    {"pile back", cardres::kPileBack, 1, 50, 68, 0},
};

TEST_F(CardPictures, EveryIdLoadsAtItsSize) {
  size_t covered = 0;
  for (const PictureSet& set : kSets) {
    for (int id = set.first; id < set.first + set.count; ++id, ++covered) {
      SCOPED_TRACE(testing::Message() << set.name << " id " << id);
      HBITMAP bitmap = library->Bitmap(id);
      ASSERT_NE(bitmap, nullptr);
      BITMAP info{};
      ASSERT_NE(GetObjectA(bitmap, sizeof info, &info), 0);
      EXPECT_EQ(info.bmWidth, set.width);
      EXPECT_EQ(info.bmHeight, set.height);
      // The depth of the coloured pictures may follow the display, so it is checked just for the
      // masks, which must be monochrome.
      if (set.bitsPerPixel) {
        EXPECT_EQ(info.bmBitsPixel, set.bitsPerPixel);
      }
    }
  }
  // Ties the table above to the library's own id list: an id added to one and not to the other
  // makes the totals differ.
  EXPECT_EQ(covered, AllCardPictureIds().size());
}

// The suit colour of face index n: red diamonds (0) and hearts (2), black clubs (1) and spades
// (3); the lower joker black, the higher one red.
bool RedFace(int n) { return n == 53 || (n < 52 && (n / 13) % 2 == 0); }

struct FaceSet {
  const char* name;
  int first;
  int mask;
};
const FaceSet kFaceSets[] = {
    {"large", cardres::kLargeFaces, cardres::kLargeMask},
    {"side", cardres::kSideFaces, cardres::kSideMask},
    {"small", cardres::kSmallFaces, cardres::kSmallMask},
};

TEST_F(CardPictures, FacesAreInkedInTheirSuitsColour) {
  for (const FaceSet& set : kFaceSets) {
    ScreenImage mask = Pixels(set.mask);
    // Holds whole pixel arrays, so two identical faces collapse into one entry and the size falls
    // below the number of faces.
    std::set<std::vector<std::uint32_t>> distinct;
    for (int n = 0; n < cardres::kFaceCount; ++n) {
      SCOPED_TRACE(testing::Message() << set.name << " face " << n);
      ScreenImage face = Pixels(set.first + n);
      ASSERT_EQ(face.width, mask.width);
      ASSERT_EQ(face.height, mask.height);
      int red = 0, black = 0, other = 0;
      // Inside the card: white paper, the grey outline, or the ink of rank and suit.
      for (int y = 0; y < face.height; ++y) {
        for (int x = 0; x < face.width; ++x) {
          // A mask pixel other than 0 lies outside the card, where the face's colour is of no
          // interest.
          if (mask.At(x, y) != 0) continue;
          std::uint32_t p = face.At(x, y);
          if (p == kWhite || p == kOutline) continue;
          if (IsRed(p)) {
            ++red;
          } else if (IsBlack(p)) {
            ++black;
          } else {
            ++other;
          }
        }
      }
      EXPECT_EQ(other, 0);
      // Face 30 gives 30 / 13 = 2, which is even, so it needs at least 40 red pixels and not a
      // single black one. Face 13 gives 1 and needs the reverse.
      EXPECT_GE(RedFace(n) ? red : black, 40);
      EXPECT_EQ(RedFace(n) ? black : red, 0);
      distinct.insert(face.pixels);
    }
    EXPECT_EQ(distinct.size(), 54u) << set.name << ": two indexes share a picture";
  }
}

// Side cards lie with their top towards the right: the small upright card turned clockwise.
TEST_F(CardPictures, SideFacesAreTheSmallFacesTurnedClockwise) {
  for (int n = 0; n < cardres::kFaceCount; ++n) {
    ScreenImage side = Pixels(cardres::kSideFaces + n);
    ScreenImage small = Pixels(cardres::kSmallFaces + n);
    ASSERT_EQ(side.width, small.height);
    ASSERT_EQ(side.height, small.width);
    int wrong = 0;
    for (int y = 0; y < side.height; ++y) {
      for (int x = 0; x < side.width; ++x) {
        // A clockwise turn brings the upright card's top left corner to the top right. With a
        // small card of 50 by 68, side pixel (67, 0) is compared with small pixel (0, 68 - 1 - 67)
        // = (0, 0), and side (0, 0) with small (0, 67).
        if (side.At(x, y) != small.At(y, small.height - 1 - x)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << "face " << n;
  }
}

TEST_F(CardPictures, SpareSideFacesAreBlankCards) {
  // The side run goes on past the last real face, index 53. The centre and two points, each four
  // pixels in from opposite corners, must be plain paper.
  for (int n : {54, 55}) {
    ScreenImage face = Pixels(cardres::kSideFaces + n);
    EXPECT_EQ(face.At(face.width / 2, face.height / 2), kWhite);
    EXPECT_EQ(face.At(4, 4), kWhite);
    EXPECT_EQ(face.At(face.width - 5, face.height - 5), kWhite);
  }
}

// A mask and a sample of the pictures that must come out right when drawn through it.
struct MaskCase {
  int mask;
  std::vector<int> pictures;  // pictures drawn through it
};

TEST_F(CardPictures, MasksLeaveTheRoundedCornersTransparent) {
  const MaskCase cases[] = {
      {cardres::kLargeMask, {cardres::kLargeFaces + 0, cardres::kLargeFaces + 53, cardres::kLargeBack}},
      {cardres::kLargeMaskSpare, {cardres::kLargeFaces + 26}},
      {cardres::kSideMask, {cardres::kSideFaces + 12, cardres::kSideBack}},
      {cardres::kSmallMask, {cardres::kSmallFaces + 40, cardres::kSmallBack, cardres::kPileBack}},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << c.mask);
    ScreenImage mask = Pixels(c.mask);
    const int w = mask.width, h = mask.height;
    // White in the mask means transparent. The neighbours of two corners are tested too, since a
    // rounded corner cuts away more than a single pixel.
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {1, 0}, {0, 1}, {w - 2, h - 1}})
      EXPECT_EQ(mask.At(x, y), kWhite) << x << "," << y;
    // Zero means covered by the card: the centre and the middle of each side, so the card must
    // reach all four borders of the picture.
    for (auto [x, y] : {std::pair{w / 2, h / 2}, {w / 2, 0}, {0, h / 2}, {w - 1, h / 2}, {w / 2, h - 1}})
      EXPECT_EQ(mask.At(x, y), 0u) << x << "," << y;

    // Drawn onto the table through the mask: the corner shows the table, the card its paper or
    // pattern, and its edge the outline.
    HDC screen = GetDC(nullptr);
    HDC target = CreateCompatibleDC(screen);
    // The canvas is made compatible with the screen DC because a new memory DC still holds a 1 by
    // 1 monochrome bitmap, and a canvas made from it would have no colour.
    HBITMAP canvas = CreateCompatibleBitmap(screen, w, h);
    HDC source = CreateCompatibleDC(screen);
    HDC maskDc = CreateCompatibleDC(screen);
    HGDIOBJ oldCanvas = SelectObject(target, canvas);
    HGDIOBJ oldMask = SelectObject(maskDc, library->Bitmap(c.mask));
    HBRUSH table = CreateSolidBrush(RGB(0, 0x64, 0));
    for (int id : c.pictures) {
      SCOPED_TRACE(testing::Message() << "picture " << id);
      RECT all{0, 0, w, h};
      // The table is painted afresh for each picture; otherwise the card drawn before would show
      // through the transparent corners.
      FillRect(target, &all, table);
      HGDIOBJ oldSource = SelectObject(source, library->Bitmap(id));
      BlitWithMask(target, 0, 0, w, h, source, maskDc, 0, 0, 0);
      // A bitmap can be selected into one DC at a time, so the picture is released before the next
      // one takes its place.
      SelectObject(source, oldSource);
      EXPECT_EQ(GetPixel(target, 0, 0) & 0xFFFFFF, RGB(0, 0x64, 0));
      EXPECT_EQ(GetPixel(target, w - 1, h - 1) & 0xFFFFFF, RGB(0, 0x64, 0));
      // The middle of the top border must be neither table nor paper, which leaves the outline;
      // three pixels further down the card must still cover the table.
      COLORREF edge = GetPixel(target, w / 2, 0);
      EXPECT_NE(edge, RGB(0, 0x64, 0));
      EXPECT_NE(edge, RGB(255, 255, 255));
      EXPECT_NE(GetPixel(target, w / 2, 3), RGB(0, 0x64, 0));
    }
    DeleteObject(table);
    // The old bitmaps go back in before anything is deleted: a canvas still selected into a DC
    // can't be deleted, and the mask belongs to the library.
    SelectObject(maskDc, oldMask);
    SelectObject(target, oldCanvas);
    DeleteObject(canvas);
    DeleteDC(maskDc);
    DeleteDC(source);
    DeleteDC(target);
    ReleaseDC(nullptr, screen);
  }
}

TEST_F(CardPictures, BacksCarryAPattern) {
  for (int id = cardres::kFirstBack; id <= cardres::kLastBack; ++id) {
    SCOPED_TRACE(testing::Message() << "back " << id);
    ScreenImage back = Pixels(id);
    ASSERT_GT(back.width, 0);
    std::set<std::uint32_t> colours;
    // Looks at the middle half in both directions, clear of the border. For a back of 71 by 96
    // that is x from 17 to 52 and y from 24 to 71.
    for (int y = back.height / 4; y < back.height * 3 / 4; ++y) {
      for (int x = back.width / 4; x < back.width * 3 / 4; ++x) {
        EXPECT_NE(back.At(x, y), kWhite) << x << "," << y;
        colours.insert(back.At(x, y));
      }
    }
    // One colour alone would be a plain fill, not a pattern.
    EXPECT_GE(colours.size(), 2u);
  }
}

}  // namespace
