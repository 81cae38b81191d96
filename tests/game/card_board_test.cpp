// The card board drawn into a back buffer under Wine: the card-picture library, a dealt table
// at both screen sizes, a raised card, the thrown areas, the last play, the effect pictures, and
// what dealing and restoring a table ask of the table view. Expected places come from the
// layout cells and the geometry of the cards, never from the board itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/game/board_fixture.h"
#include "tests/support/app_test_support.h"
#include "tests/support/test_skin.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui_fixtures.h"
#include "platform/closed_api/skinlib_api.h"

namespace {

enum Face { k3 = 1, k4, k5, k6, k7, k8, k9, k10, kJ, kQ, kK, kA, k2 };

std::vector<int> DealtHand(int n, int seed) {
  std::vector<int> cards;
  for (int i = 0; cards.size() < static_cast<size_t>(n); ++i) cards.push_back(CardCode((i * 7 + seed) % 162));
  return cards;
}

// The own hand's order by the cards' weights: the 3 lowest ... the A, the 2, the low and the
// high joker; the highest suit first within a face; strongest first.
std::vector<int> NormalOrder(std::vector<int> cards) {
  auto key = [](int code) {
    const int n = NormalizeCard(code);
    return n >= 52 ? 1000 + n : (n % 13) * 10 + n / 13;
  };
  std::stable_sort(cards.begin(), cards.end(), [&](int a, int b) { return key(a) > key(b); });
  return cards;
}

int RiseOf(const ViewSize& v) { return v.small ? -10 : 20; }

// Compares the part of a card at (x, y) that shows with its picture: every opaque pixel of the
// columns [colFrom, colTo) and rows [rowFrom, rowTo). Returns the mismatches; checked counts
// the pixels compared.
int CompareCard(TestTable& table, LibraryPictures& pictures, int style, int code, bool faceUp, int x, int y,
                int colFrom, int colTo, int rowFrom, int rowTo, int* checked = nullptr) {
  const ScreenImage shot = table.Pixels();
  int wrong = 0, seen = 0;
  for (int dy = rowFrom; dy < rowTo; ++dy) {
    for (int dx = colFrom; dx < colTo; ++dx) {
      const long long want = pictures.CardPixel(style, code, faceUp, dx, dy);
      if (want < 0) continue;
      ++seen;
      if (x + dx < 0 || y + dy < 0 || x + dx >= shot.width || y + dy >= shot.height ||
          shot.At(x + dx, y + dy) != static_cast<std::uint32_t>(want)) {
        ++wrong;
      }
    }
  }
  if (checked) *checked = seen;
  return wrong;
}

bool AllGreen(TestTable& table, const CRect& r) {
  const ScreenImage shot = table.Pixels();
  for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, shot.height); ++y) {
    for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, shot.width); ++x) {
      if (shot.At(x, y) != kTableGreen) return false;
    }
  }
  return true;
}

CRect Cell(TestTable& table, const char* name) {
  CRect r;
  EXPECT_TRUE(table.Cells().Get(name, r)) << name;
  return r;
}

class CardBoardDrawing : public ::testing::TestWithParam<ViewSize> {
 protected:
  // A round of chair 2 dealt from chair 1 (so seats 0 and 3 get 41 cards, seats 1 and 2 40).
  void Deal(TestTable& table) {
    FillRoundStart(table.State().Info(), m_own, kDealStart, kOwnChair);
    table.Board().StartDealing();
    table.FullRepaint();
  }
  static constexpr int kOwnChair = 2;
  static constexpr int kDealStart = 3;  // seat 0: seats 0 and 3 get 41
  HallFolder m_hall;
  LibraryPictures m_pictures;
  std::vector<int> m_own = DealtHand(41, 5);
};

TEST_P(CardBoardDrawing, ADealtTableShowsFourHands) {
  const ViewSize view = GetParam();
  TestTable table(view, kOwnChair);
  ASSERT_EQ(table.Board().CardPictures().LoadedCount(), 176);
  Deal(table);
  const int rise = RiseOf(view);

  // The own hand: cell 113, 15 px apart (13 on the small screen), 14 px down, sorted.
  const CRect own = Cell(table, "113");
  const int step = view.small ? 13 : 15;
  const std::vector<int> order = NormalOrder(m_own);
  int wrong = 0, checked = 0, total = 0;
  for (int i = 0; i < kHandSlots; ++i) {
    wrong += CompareCard(table, m_pictures, 2, order[i], true, own.left + step * i, own.top + 14, 0, i == 40 ? 71 : step, 0, 96,
                         &checked);
    total += checked;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(total, 41 * 1000);
  EXPECT_TRUE(AllGreen(table, CRect(own.left, own.top, own.left + 71, own.top + 14)));  // nothing raised

  // Seat 0 (chair 3, 41 backs): 68 wide, 2 px steps, centred on cell 110 and raised.
  const CRect left = Cell(table, "110");
  const int leftHeight = 2 * 40 + 50;
  const int leftTop = left.top + (left.Height() - leftHeight) / 2 - rise;
  EXPECT_EQ(CompareCard(table, m_pictures, 0, 0, false, left.left, leftTop + 2 * 40, 0, 68, 0, 50), 0);
  EXPECT_EQ(CompareCard(table, m_pictures, 0, 0, false, left.left, leftTop, 0, 68, 0, 2), 0);
  // Seat 2 (chair 1, 40 backs): the reversed strip, the last slot on top.
  const CRect right = Cell(table, "112");
  const int rightTop = right.top + (right.Height() - (2 * 39 + 50)) / 2 - rise;
  EXPECT_EQ(CompareCard(table, m_pictures, 0, 0, false, right.left, rightTop, 0, 68, 0, 50), 0);
  EXPECT_EQ(CompareCard(table, m_pictures, 0, 0, false, right.left, rightTop + 2 * 39, 0, 68, 48, 50), 0);
  // Seat 1 (chair 0, 40 small backs): centred on cell 111, the last slot at its left.
  const CRect top = Cell(table, "111");
  const int topLeft = top.left + (top.Width() - (2 * 39 + 71)) / 2;
  EXPECT_EQ(CompareCard(table, m_pictures, 1, 0, false, topLeft, top.top, 0, 50, 0, 68), 0);

  // The pile is gone.
  const CRect pile(view.width / 2 - 54, view.height / 2 - rise - 74, view.width / 2 + 54, view.height / 2 - rise + 74);
  EXPECT_TRUE(AllGreen(table, CRect(pile.left, pile.top, pile.right, std::min<int>(pile.bottom, own.top))));
}

TEST_P(CardBoardDrawing, TheFullPileBeforeTheDeal) {
  const ViewSize view = GetParam();
  TestTable table(view, kOwnChair);
  table.Board().FillPile();
  table.FullRepaint();
  const int rise = RiseOf(view);
  const int x = view.width / 2 - 54, y = view.height / 2 - rise - 74;
  // The top card of each stack: card 80 of it, 14 + 2 x (80 / 3) down.
  EXPECT_EQ(CompareCard(table, m_pictures, 4, 0, false, x, y + 14 + 2 * 26, 0, 50, 0, 68), 0);
  EXPECT_EQ(CompareCard(table, m_pictures, 4, 0, false, x + 58, y + 14 + 2 * 26, 0, 50, 0, 68), 0);
  EXPECT_TRUE(AllGreen(table, CRect(x + 50, y + 14, x + 58, y + 134)));  // between the stacks
}

TEST_P(CardBoardDrawing, ASelectedCardIsRaised) {
  const ViewSize view = GetParam();
  TestTable table(view, kOwnChair);
  Deal(table);
  const CRect own = Cell(table, "113");
  const int step = view.small ? 13 : 15;
  const std::vector<int> order = NormalOrder(m_own);
  table.Board().SetSelected(kOwnSeat, 20, TRUE);
  table.Board().RepaintSeat(kOwnSeat);
  EXPECT_EQ(CompareCard(table, m_pictures, 2, order[20], true, own.left + step * 20, own.top, 0, step, 0, 96), 0);
  EXPECT_EQ(CompareCard(table, m_pictures, 2, order[19], true, own.left + step * 19, own.top + 14, 0, step, 0, 96), 0);
  EXPECT_TRUE(AllGreen(table, CRect(own.left + step * 19, own.top, own.left + step * 20, own.top + 14)));
  // The repaint went to the screen.
  ASSERT_FALSE(table.presented.empty());
  EXPECT_LE(table.presented.back().top, own.top);
}

TEST_P(CardBoardDrawing, AHiddenCardOfAShownHandShowsItsBack) {
  // The own hand face up, shown as the server sends it: two cards, then two hidden ones.
  const ViewSize view = GetParam();
  TestTable table(view, kOwnChair);
  Deal(table);
  int shown[kHandSlots];
  std::fill(std::begin(shown), std::end(shown), -1);
  shown[0] = m_own[0];
  shown[1] = m_own[1];
  shown[2] = shown[3] = kHiddenCard;
  table.Board().PlaceShownCards(0, kOwnSeat, shown);
  table.FullRepaint();
  const CRect own = Cell(table, "113");
  const int step = view.small ? 13 : 15;
  EXPECT_EQ(CompareCard(table, m_pictures, 2, m_own[1], true, own.left + step, own.top + 14, 0, step, 0, 96), 0);
  EXPECT_EQ(CompareCard(table, m_pictures, 2, 0, false, own.left + step * 2, own.top + 14, 0, step, 0, 96), 0);
  EXPECT_EQ(CompareCard(table, m_pictures, 2, 0, false, own.left + step * 3, own.top + 14, 0, 71, 0, 96), 0);
  // Nothing of the old hand is left after the four.
  EXPECT_TRUE(AllGreen(table, CRect(own.left + step * 3 + 71, own.top + 14, own.left + step * 12 + 71, own.top + 110)));
}

TEST_P(CardBoardDrawing, ThrownAreasAndTheLastPlay) {
  const ViewSize view = GetParam();
  TestTable table(view, kOwnChair);
  Deal(table);
  const int rise = RiseOf(view);
  const std::vector<int> five = {Card(0, 2, k9), Card(1, 2, k9), Card(0, 3, kK), Card(2, 0, k4), Card(1, 1, k4)};
  std::vector<int> slots(kHandSlots, -1);
  std::copy(five.begin(), five.end(), slots.begin());
  for (int seat = 0; seat < kTableChairs; ++seat) {
    table.Board().SetThrownCards(seat, 5, slots.data());
    table.Board().RepaintThrown(seat);
  }
  // Seat 3: slot 18 of cell 123, 14 px apart.
  const CRect own = Cell(table, "123");
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(CompareCard(table, m_pictures, 2, five[i], true, own.left + 14 * (18 + i), own.top, 0, i == 4 ? 71 : 14, 0, 96), 0) << i;
  // Seat 1: the band under the top plate, centred in it.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(CompareCard(table, m_pictures, 2, five[i], true, view.width / 2 - 315 + 14 * (18 + i), 144, 0, i == 4 ? 71 : 14, 0, 96), 0) << i;
  // Seat 0 from the left of cell 120; seat 2 from the right end of cell 122 (seat 2's chair got
  // 40 cards), each raised.
  const CRect left = Cell(table, "120");
  EXPECT_EQ(CompareCard(table, m_pictures, 2, five[4], true, left.left + 14 * 4, left.top - rise, 0, 71, 0, 96), 0);
  const CRect right = Cell(table, "122");
  EXPECT_EQ(right.Width(), 14 * 40 + 57);
  EXPECT_EQ(CompareCard(table, m_pictures, 2, five[0], true, right.right - 71, right.top - rise, 57, 71, 0, 96), 0);
  EXPECT_EQ(CompareCard(table, m_pictures, 2, five[4], true, right.left + 14 * 35, right.top - rise, 0, 71, 0, 96), 0);

  // Cleared: the area shows the table again, the other seats keep theirs.
  table.Board().ClearThrownIfAny(kOwnSeat);
  // (On the small screen seat 2's fifth card reaches 2 px into the own area's right end.)
  EXPECT_TRUE(AllGreen(table, CRect(own.left + 14 * 18, own.top, own.left + 14 * 22 + 60, own.top + 96)));
  EXPECT_EQ(CompareCard(table, m_pictures, 2, five[4], true, view.width / 2 - 315 + 14 * 22, 144, 0, 71, 0, 96), 0);
  table.Board().ClearOtherThrown(kOwnSeat);
  EXPECT_TRUE(AllGreen(table, CRect(view.width / 2 - 315 + 14 * 18, 144, view.width / 2 - 315 + 14 * 22 + 71, 240)));
}

INSTANTIATE_TEST_SUITE_P(Screens, CardBoardDrawing, ::testing::Values(kLargeView, kSmallView),
                         [](const auto& info) { return std::string(info.param.small ? "Small" : "Large"); });

// --- the card-picture library -----------------------------------------------------------------

TEST(CardLibrary, IsReadAsDataAndItsCodeNeverRuns) {
  // A library of the same pictures whose entry point marks the process when it runs.
  const std::string trapped = ProgramFolder() + "trapped\\";
  ::SetEnvironmentVariableA("TRUD_CARD_LIBRARY_RAN", nullptr);
  {
    HallFolder hall(trapped);
    TestTable table(kLargeView);
    EXPECT_EQ(table.Board().CardPictures().LoadedCount(), 176);
  }
  char mark[8] = {};
  EXPECT_EQ(::GetEnvironmentVariableA("TRUD_CARD_LIBRARY_RAN", mark, sizeof mark), 0u);
  // The trap works: loaded as a program library, its code runs.
  HMODULE library = ::LoadLibraryA((trapped + "kvcardres.dll").c_str());
  ASSERT_NE(library, nullptr);
  ::FreeLibrary(library);
  EXPECT_GT(::GetEnvironmentVariableA("TRUD_CARD_LIBRARY_RAN", mark, sizeof mark), 0u);
  ::SetEnvironmentVariableA("TRUD_CARD_LIBRARY_RAN", nullptr);
}

TEST(CardLibrary, WithoutItTheCardsDrawNothingAndTheRoundGoesOn) {
  char temp[MAX_PATH] = {};
  ::GetTempPathA(MAX_PATH, temp);
  HallFolder hall(std::string(temp) + "no-such-hall\\");
  TestTable table(kLargeView);
  EXPECT_EQ(table.Board().CardPictures().LoadedCount(), 0);
  FillRoundStart(table.State().Info(), DealtHand(41, 1), 2, 2);
  table.Board().StartDealing();
  table.FullRepaint();
  EXPECT_EQ(table.Board().CountCardsInHand(kOwnSeat), 41);
  EXPECT_EQ(table.dealOks, 1);
  // Everything but the plates is table.
  EXPECT_TRUE(AllGreen(table, CRect(30, 30, kLargeView.width - 30, kLargeView.height - 30)));
}

// A library that can't be read leaves every card undrawn and says so in the log once, naming
// the library: a missing one, and a file that is no library (zero bytes).
TEST(CardLibrary, AnUnreadableLibraryIsLoggedOnceWithItsName) {
  for (bool present : {false, true}) {
    SCOPED_TRACE(present ? "zero bytes" : "missing");
    TestSkin folder("unreadable-card-library");  // a folder of its own, as the hall's
    if (present) folder.WriteBytes("kvcardres.dll", "");
    HallFolder hall(folder.Folder());
    CLogRecorder log;
    TestTable table(kLargeView);
    EXPECT_EQ(table.Board().CardPictures().LoadedCount(), 0);
    FillRoundStart(table.State().Info(), DealtHand(41, 1), 2, 2);
    table.Board().StartDealing();
    table.FullRepaint();
    table.FullRepaint();
    int lines = 0;
    for (const std::string& line : log.Lines()) lines += line.find(folder.Folder() + "kvcardres.dll") != std::string::npos;
    EXPECT_EQ(lines, 1);
  }
}

// --- the effect pictures ------------------------------------------------------------------------

bool Near(COLORREF a, COLORREF b) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 8) return false;
  }
  return true;
}

std::string EffectBmp(std::uint32_t body) {
  BmpFixture f;
  f.width = 40;
  f.height = 20;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) f.pixels.push_back(x < 3 || y < 3 ? 0xFF00FF : body);
  const Bytes bytes = MakeBmp(f);
  return std::string(bytes.begin(), bytes.end());
}

TEST(CardBoardEffects, EachTypeItsPictureWithMagentaLeftOut) {
  HallFolder hall;
  TestSkin skin("effects");
  skin.WriteIni({});
  const Bytes zip = MakeZip({{"px_l2.bmp", EffectBmp(0x112233)}, {"px_l3.bmp", EffectBmp(0x445566)},
                             {"px_3d2.bmp", EffectBmp(0x778899)}, {"px_sz.bmp", EffectBmp(0xAABBCC)},
                             {"px_z.bmp", EffectBmp(0xDDEEFF)}});
  skin.WriteBytes("px.zip", std::string(zip.begin(), zip.end()));
  TestTable table(kLargeView);
  table.skinIni = skin.IniPath();
  table.Board().LoadEffectPictures();
  EXPECT_TRUE(table.errors.empty());
  struct Case {
    CardType type;
    COLORREF body;  // 0: nothing drawn
  };
  for (const Case& c : {Case{4, RGB(0x11, 0x22, 0x33)}, Case{8, RGB(0x77, 0x88, 0x99)}, Case{9, RGB(0x77, 0x88, 0x99)},
                        Case{13, RGB(0xAA, 0xBB, 0xCC)}, Case{5, 0}, Case{1, 0}, Case{14, 0}}) {
    SCOPED_TRACE(c.type);
    table.FullRepaint();
    table.Board().DrawTypeEffect(table.BackBuffer(), 300, 300, c.type);
    // The surfaces hold 16-bit colours: the body comes back within a step of each channel.
    EXPECT_EQ(table.Pixel(301, 301), kTableGreen);  // the magenta border
    EXPECT_TRUE(Near(table.Pixel(310, 310), c.body ? c.body : kTableGreen)) << std::hex << table.Pixel(310, 310);
    EXPECT_TRUE(Near(table.Pixel(339, 319), c.body ? c.body : kTableGreen));
    EXPECT_EQ(table.Pixel(340, 320), kTableGreen);
  }
}

TEST(CardBoardEffects, AMissingPictureStopsTheLoadingWithOneMessage) {
  HallFolder hall;
  TestSkin skin("effects-missing");
  skin.WriteIni({});
  const Bytes zip = MakeZip({{"px_l2.bmp", EffectBmp(0x112233)}, {"px_3d2.bmp", EffectBmp(0x778899)},
                             {"px_sz.bmp", EffectBmp(0xAABBCC)}, {"px_z.bmp", EffectBmp(0xDDEEFF)}});
  skin.WriteBytes("px.zip", std::string(zip.begin(), zip.end()));
  TestTable table(kLargeView);
  table.skinIni = skin.IniPath();
  table.Board().LoadEffectPictures();
  ASSERT_EQ(table.errors.size(), 1u);
  EXPECT_NE(table.errors[0].find("px_l3.bmp"), std::string::npos) << table.errors[0];
  EXPECT_EQ(table.Board().EffectSurface(kEffectL2).Width(), 40);
  for (int i : {kEffectL3, kEffect3D2, kEffectSZ, kEffectZ}) EXPECT_EQ(table.Board().EffectSurface(i).Width(), 0) << i;
  table.FullRepaint();
  table.Board().DrawTypeEffect(table.BackBuffer(), 300, 300, 8);
  table.Board().DrawTypeEffect(table.BackBuffer(), 300, 300, 13);
  EXPECT_EQ(table.Pixel(310, 310), kTableGreen);
  // No archive at all: one message, nothing loaded.
  table.errors.clear();
  table.skinIni = skin.Folder() + "nowhere\\skin.ini";
  table.Board().LoadEffectPictures();
  EXPECT_EQ(table.errors.size(), 1u);
  EXPECT_EQ(table.Board().EffectSurface(kEffectL2).Width(), 0);
}

// An archive that is empty or cut short can't be opened: one message naming it, and a log line
// naming it and the first picture held back.
TEST(CardBoardEffects, AnEmptyOrTruncatedArchiveIsShownOnceAndLogged) {
  const Bytes zip = MakeZip({{"px_l2.bmp", EffectBmp(0x112233)}, {"px_l3.bmp", EffectBmp(0x445566)},
                             {"px_3d2.bmp", EffectBmp(0x778899)}, {"px_sz.bmp", EffectBmp(0xAABBCC)},
                             {"px_z.bmp", EffectBmp(0xDDEEFF)}});
  const std::string whole(zip.begin(), zip.end());
  for (const std::string& bytes : {std::string(), whole.substr(0, whole.size() / 2)}) {
    SCOPED_TRACE(bytes.size());
    HallFolder hall;
    TestSkin skin("effects-unreadable");
    skin.WriteIni({});
    skin.WriteBytes("px.zip", bytes);
    CLogRecorder log;
    TestTable table(kLargeView);
    table.skinIni = skin.IniPath();
    table.Board().LoadEffectPictures();
    const std::string archive = skin.Folder() + "px.zip";
    ASSERT_EQ(table.errors.size(), 1u);
    EXPECT_NE(table.errors[0].find(archive), std::string::npos) << table.errors[0];
    int lines = 0;
    for (const std::string& line : log.Lines())
      lines += line.find(archive) != std::string::npos && line.find("px_l2.bmp") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(table.Board().EffectSurface(kEffectL2).Width(), 0);
  }
}

// --- dealing and restoring through the table view ---------------------------------------------

TEST(CardBoardRound, TheDealAsksTheViewInOrder) {
  HallFolder hall;
  for (int sortFlag : {0, 1, 2}) {
    SCOPED_TRACE(sortFlag);
    TestTable table(kLargeView, 0);
    table.sortFlag = sortFlag;
    // Chair 0 deals from chair 0: seats 3 and 2 get 41.
    FillRoundStart(table.State().Info(), DealtHand(41, 11), 0, 0);
    table.Board().StartDealing();
    EXPECT_FALSE(table.Board().IsDealing());
    EXPECT_EQ(table.dealOks, 1);
    int dealtSounds = 0;
    for (auto [id, flags] : table.sounds) dealtSounds += id == 2000 && flags == 5 ? 1 : 0;
    EXPECT_EQ(dealtSounds, 41);
    ASSERT_FALSE(table.sounds.empty());
    EXPECT_EQ(table.sounds.back(), std::make_pair(2027u, 5u));
    EXPECT_EQ(table.count("LayoutTableCells"), 2);
    EXPECT_EQ(table.count("ShowPanel"), 1);
    EXPECT_EQ(table.count("ShowHandButtons"), 1);
    EXPECT_EQ(table.count("StartStatusPoll 100"), 1);
    EXPECT_EQ(table.count("ShowTeamSigns"), 1);
    for (int seat = 0; seat < kTableChairs; ++seat) EXPECT_EQ(table.Board().CountCardsInHand(seat), seat >= 2 ? 41 : 40) << seat;
    for (int i = 0; i < kPileSlots; ++i) EXPECT_FALSE(table.Board().GetPileSlot(i).present);
    int cards[kHandSlots];
    table.Board().GetHandCards(kOwnSeat, cards);
    std::vector<int> got(cards, cards + 41), normal = NormalOrder(DealtHand(41, 11));
    if (sortFlag == 0) {
      EXPECT_EQ(got, normal);
    } else if (sortFlag == 1) {
      EXPECT_EQ(got, std::vector<int>(normal.rbegin(), normal.rend()));
    } else {
      EXPECT_NE(got, normal);
    }
  }
}

TEST(CardBoardRound, AWatcherSeesBacksAndGetsNoButtons) {
  HallFolder hall;
  LibraryPictures pictures;
  TestTable table(kLargeView, 1, TRUE);
  FillRoundStart(table.State().Info(), {}, 1, 1);
  table.Board().StartDealing();
  table.FullRepaint();
  EXPECT_EQ(table.count("ShowHandButtons"), 0);
  EXPECT_EQ(table.Board().CountCardsInHand(kOwnSeat), 41);
  EXPECT_FALSE(table.Board().IsFaceUp(kOwnSeat));
  const CRect own = Cell(table, "113");
  EXPECT_EQ(CompareCard(table, pictures, 2, 0, false, own.left + 15 * 40, own.top + 14, 0, 71, 0, 96), 0);
}

TEST(CardBoardRound, ThePartnersHandIsShownInRoomsThatShowIt) {
  HallFolder hall;
  LibraryPictures pictures;
  TestTable table(kLargeView, 2);
  table.roomOptions = 1;
  FillRoundStart(table.State().Info(), DealtHand(40, 3), 3, 2);
  const std::vector<int> partner = DealtHand(41, 4);
  std::copy(partner.begin(), partner.end(), table.State().Info().partnerHand);
  table.Board().StartDealing();
  ASSERT_EQ(table.shownHands.size(), 1u);
  EXPECT_EQ(table.shownHands[0].chair, 0);  // the chair opposite chair 2
  EXPECT_EQ(table.shownHands[0].count, table.Board().CountCardsInHand(kOppositeSeat));
  EXPECT_TRUE(table.Board().IsFaceUp(kOppositeSeat));
  // Read in the own hand's direction in the opposite seat's reversed layout.
  int cards[kHandSlots];
  const int n = table.Board().GetHandCards(kOppositeSeat, cards);
  std::vector<int> got(cards, cards + n), normal = NormalOrder(std::vector<int>(partner.begin(), partner.begin() + n));
  EXPECT_EQ(got, std::vector<int>(normal.rbegin(), normal.rend()));
  // Drawn large, 14 px lower, the first slot on top at the right.
  table.FullRepaint();
  const CRect top = Cell(table, "111");
  const int step = 12;  // shown hands are spread
  const int width = step * (n - 1) + 71;
  const int left = top.left + (top.Width() - width) / 2;
  EXPECT_EQ(CompareCard(table, pictures, 2, got[0], true, left + step * (n - 1), top.top + 14, 0, 71, 0, 96), 0);
}

TEST(CardBoardRound, RestoringARunningTable) {
  HallFolder hall;
  TestTable table(kLargeView, 2);
  TableInfo& info = table.State().Info();
  FillRoundStart(info, DealtHand(12, 2), 2, 2);
  info.status = 0x301;
  info.cardsHeld[0] = 8;   // seat 1
  info.cardsHeld[1] = 30;  // seat 2
  info.cardsHeld[3] = 10;  // seat 0
  info.lastPlaySeat = 1;
  info.lastPlayType = 2;
  info.lastPlayCards[0] = Card(0, 1, kQ);
  info.lastPlayCards[1] = Card(1, 3, kK);
  info.lastPlayCards[2] = Card(2, 2, kK);
  info.lastPlayChair = 1;
  info.announcerChair = 3;
  info.requiredType = 9;
  info.tablePoints = 25;
  info.pointsWon[1] = 35;
  table.Board().RestoreFromTable();

  EXPECT_EQ(table.Board().CountCardsInHand(kOwnSeat), 12);
  EXPECT_EQ(table.Board().CountCardsInHand(1), 8);
  EXPECT_EQ(table.Board().CountCardsInHand(2), 30);
  EXPECT_EQ(table.Board().CountCardsInHand(0), 10);
  EXPECT_EQ(table.Board().GetSeatStep(0), 12);  // ten or fewer: spread
  EXPECT_EQ(table.Board().GetSeatStep(1), 12);
  EXPECT_EQ(table.Board().GetSeatStep(2), 2);
  // The last play in grouped order at its player's seat (chair 1 is seat 2), and to beat.
  EXPECT_EQ(table.Board().ThrownSlot(2, 0).code, Card(1, 3, kK));
  EXPECT_EQ(table.Board().ThrownSlot(2, 1).code, Card(2, 2, kK));
  EXPECT_EQ(table.Board().ThrownSlot(2, 2).code, Card(0, 1, kQ));
  EXPECT_EQ(table.Board().GetLastPlay()[0], Card(1, 3, kK));
  EXPECT_EQ(table.Board().GetLastPlayType(), 2);
  EXPECT_EQ(table.comparison.lastPlayChair, 1);
  EXPECT_EQ(table.comparison.announcerChair, 3);
  EXPECT_EQ(table.comparison.announcedType, 9);
  EXPECT_EQ(table.State().GetTablePoints(), 25);
  EXPECT_EQ(table.Painter().Plate(2).points, 35);
  EXPECT_EQ(table.count("StartStatusPoll 10"), 1);
  EXPECT_EQ(table.count("ShowHandButtons"), 1);

  // Idle: the pile comes back, and the status poll is not started.
  table.calls.clear();
  info.status = 0;
  table.Board().RestoreFromTable();
  EXPECT_TRUE(table.Board().GetPileSlot(0).present);
  EXPECT_EQ(table.count("StartStatusPoll 10"), 0);
}

TEST(CardBoardRound, ADamagedTableRecordBreaksNothing) {
  HallFolder hall;
  TestTable table(kLargeView, 2);
  TableInfo& info = table.State().Info();
  FillRoundStart(info, {Card(0, 0, k5), 60, -2, 999, Card(1, 1, k7), 512}, -7, 2);
  for (auto& c : info.chairs) c.cardsLeft = 200;
  info.cardsHeld[0] = -5;
  info.cardsHeld[1] = 99;
  info.lastPlaySeat = 9;
  info.status = 0x301;
  info.lastPlayCards[0] = 9999;
  table.Board().StartDealing();
  EXPECT_EQ(table.Board().CountCardsInHand(kOwnSeat), 2);
  table.Board().RestoreFromTable();
  table.FullRepaint();
  EXPECT_EQ(table.Board().CountCardsInHand(kOwnSeat), 2);
  EXPECT_EQ(table.Board().CountCardsInHand(1), 0);
  EXPECT_EQ(table.Board().CountCardsInHand(2), 41);
  for (int seat = 0; seat < kTableChairs; ++seat) EXPECT_FALSE(table.Board().HasThrownCards(seat));
  EXPECT_EQ(table.Board().GetLastPlay()[0], -1);
}

TEST(CardBoardRound, AutomaticPassTimerAndSounds) {
  HallFolder hall;
  TestTable table(kLargeView, 2);
  std::vector<int> two(kHandSlots, -1);
  two[0] = Card(0, 0, kA);
  two[1] = Card(1, 0, kA);
  table.Board().PlaceHand(kOwnSeat, 2, two.data());
  std::vector<int> joker(kHandSlots, -1);
  joker[0] = 53;
  table.Board().SetLastPlay(joker.data(), -1);
  table.Board().CheckAutoPass();
  ASSERT_EQ(table.timersStarted.size(), 1u);
  EXPECT_EQ(table.timersStarted[0], std::make_pair(8u, 100u));
  EXPECT_EQ(table.Board().GetCardTimerId(kAutoPassTimer), 8u);
  table.Board().KillCardTimer(kPlayForNextTimer);
  EXPECT_TRUE(table.timersStopped.empty());
  table.Board().KillCardTimer(kAutoPassTimer);
  EXPECT_EQ(table.timersStopped, std::vector<UINT>{8});
  EXPECT_EQ(table.Board().GetCardTimerId(kAutoPassTimer), 0u);
  // A hand that can answer starts nothing.
  table.Board().PlaceHand(kOwnSeat, 41, DealtHand(41, 1).data());
  std::vector<int> three(kHandSlots, -1);
  three[0] = Card(0, 0, k3);
  table.Board().SetLastPlay(three.data(), -1);
  table.Board().CheckAutoPass();
  EXPECT_EQ(table.timersStarted.size(), 1u);

  std::vector<int> jokers(kHandSlots, -1);
  jokers[0] = 53;
  jokers[1] = 153;
  jokers[2] = 253;
  table.Board().PlayCardsSound(jokers.data(), 5);
  EXPECT_EQ(table.sounds, (std::vector<std::pair<UINT, UINT>>{{2032, 5}, {2031, 5}}));
  EXPECT_EQ(table.pauses, std::vector<DWORD>{3000});
  table.sounds.clear();
  table.Board().PlayCardsSound(std::vector<int>(kHandSlots, -1).data(), 5);
  EXPECT_TRUE(table.sounds.empty());
  table.Board().PlayTypeSound(31);
  table.Board().PlayTypeSound(44);
  table.Board().PlayTypeSound(15);
  EXPECT_EQ(table.sounds, (std::vector<std::pair<UINT, UINT>>{{2034, 4}, {2032, 4}, {2019, 4}}));
}

// --- a dealt table with a play on it, for people to look at ---------------------------------------

TEST(CardBoardScreenshot, ADealtTableWithAPlay) {
  HallFolder hall;
  for (const ViewSize& view : {kLargeView, kSmallView}) {
    TestSkin skin(std::string("shot-") + view.name);
    skin.WriteBitmap("heng_xian.bmp", 229, 24, RGB(90, 60, 30), RGB(255, 0, 255));
    skin.WriteBitmap("heng_zhuang.bmp", 229, 24, RGB(150, 40, 40), RGB(255, 0, 255));
    skin.WriteBitmap("shu_xian.bmp", 24, 229, RGB(90, 60, 30), RGB(255, 0, 255));
    skin.WriteBitmap("shu_zhuang.bmp", 24, 229, RGB(150, 40, 40), RGB(255, 0, 255));
    skin.WriteIni({{"HengXian", "heng_xian.bmp"}, {"HengZhuang", "heng_zhuang.bmp"}, {"ShuXian", "shu_xian.bmp"},
                   {"ShuZhuang", "shu_zhuang.bmp"}});
    ASSERT_TRUE(SkinLibLoad(skin.IniPath().c_str(), 1));
    TestTable table(view, 2);
    table.seatUsers = {{0, {101, "对家"}}, {1, {102, "下家右手"}}, {2, {103, "我自己"}}, {3, {104, "上家"}}};
    table.Painter().LoadSeatNames();
    FillRoundStart(table.State().Info(), DealtHand(41, 9), 3, 2);
    for (int chair = 0; chair < kTableChairs; ++chair) table.State().Info().chairs[chair].team = chair % 2;
    table.State().SetAnnouncedBanker(2);
    table.Painter().ResetForRound();
    table.Board().StartDealing();
    table.Painter().SetPoints(3, 35);
    // Chair 3 (seat 0) played a pair, the own hand has two cards selected, the clock is at seat 1.
    std::vector<int> play(kHandSlots, -1);
    play[0] = Card(0, 2, kQ);
    play[1] = Card(2, 2, kQ);
    table.Board().SetThrownCards(0, 2, play.data());
    table.Board().SetSelected(kOwnSeat, 8, TRUE);
    table.Board().SetSelected(kOwnSeat, 9, TRUE);
    table.Painter().StartClock(1, 25);
    table.FullRepaint();
    const std::string path = ArtifactPath(std::string("card_board_") + view.name + ".png");
    EXPECT_TRUE(SavePng(table.Pixels(), path)) << path;
    SkinLibUnload();
  }
}

}  // namespace
