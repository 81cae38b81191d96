// The seat painter drawn into a back buffer under Wine: the plates with their backgrounds, names,
// card counts and points, the two-digit clock, the waiting picture, and the transparent blits.
// Places come from the plate and cell geometry; text sizes from fonts the test makes itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/game/board_fixture.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_skin.h"
#include "platform/closed_api/skinlib_api.h"

namespace {

constexpr COLORREF kXian = RGB(90, 60, 30);
constexpr COLORREF kZhuang = RGB(150, 40, 40);
constexpr COLORREF kWaitBody = RGB(30, 120, 200);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A COLORREF as the screen images hold it (0x00RRGGBB).
std::uint32_t Rgb(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// The digit strip's stand-in (make_digit_strip.py): digit d is a block of this colour.
COLORREF DigitColour(int d) { return RGB(200, 20 + 20 * d, 40 + d); }

// A skin with the painter's pictures in colours of their own, loaded while it lives.
class PainterSkin {
 public:
  explicit PainterSkin(bool withWait = true) : m_skin("painter") {
    m_skin.WriteBitmap("hx.bmp", 229, 24, kXian, RGB(255, 0, 255));
    m_skin.WriteBitmap("hz.bmp", 229, 24, kZhuang, RGB(255, 0, 255));
    m_skin.WriteBitmap("sx.bmp", 24, 229, kXian, RGB(255, 0, 255));
    m_skin.WriteBitmap("sz.bmp", 24, 229, kZhuang, RGB(255, 0, 255));
    m_skin.WriteBitmap("wait.bmp", 80, 40, kWaitBody, kWhite);
    std::vector<std::pair<std::string, std::string>> pictures = {
        {"HengXian", "hx.bmp"}, {"HengZhuang", "hz.bmp"}, {"ShuXian", "sx.bmp"}, {"ShuZhuang", "sz.bmp"}};
    if (withWait) pictures.emplace_back("wait", "wait.bmp");
    m_skin.WriteIni(pictures);
    SkinLibLoad(m_skin.IniPath().c_str(), 1);
  }
  ~PainterSkin() { SkinLibUnload(); }

 private:
  TestSkin m_skin;
};

// The plate rectangles: L 229, T 24, R 20 (-10 small), L / 2 = 114.
CRect PlateRect(const ViewSize& v, int seat) {
  const int w = v.width, h = v.height, R = v.small ? -10 : 20;
  switch (seat) {
    case 0: return CRect(0, h / 2 - 114 - R, 24, h / 2 - 114 - R + 229);
    case 1: return CRect(w / 2 - 114, 0, w / 2 - 114 + 229, 24);
    case 2: return CRect(w - 24, h / 2 - 114 - R, w, h / 2 - 114 - R + 229);
    default: return CRect(w / 2 - 114, h - 24, w / 2 - 114 + 229, h);
  }
}

// The name and points fonts the seat painter draws with.
class PainterFonts {
 public:
  PainterFonts() {
    LOGFONTA base{};
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof base, &base);
    base.lfHeight = -16;
    base.lfWeight = 400;
    m_name = ::CreateFontIndirectA(&base);
    base.lfHeight = -20;
    base.lfWeight = 700;
    m_points = ::CreateFontIndirectA(&base);
    m_dc = ::CreateCompatibleDC(nullptr);
  }
  ~PainterFonts() {
    ::DeleteDC(m_dc);
    ::DeleteObject(m_name);
    ::DeleteObject(m_points);
  }
  SIZE Name(const std::string& text) { return Extent(m_name, text); }
  SIZE Points(const std::string& text) { return Extent(m_points, text); }

 private:
  SIZE Extent(HFONT font, const std::string& text) {
    HGDIOBJ old = ::SelectObject(m_dc, font);
    SIZE size{};
    ::GetTextExtentPoint32A(m_dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(m_dc, old);
    return size;
  }
  HFONT m_name, m_points;
  HDC m_dc;
};

// The box of the pixels of one colour inside r; empty when there are none.
CRect BoxOf(const ScreenImage& shot, const CRect& r, COLORREF colour) {
  CRect box;
  bool any = false;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      if (shot.At(x, y) != Rgb(colour)) continue;
      if (!any) box.SetRect(x, y, x + 1, y + 1);
      box.SetRect(std::min<int>(box.left, x), std::min<int>(box.top, y), std::max<int>(box.right, x + 1),
                  std::max<int>(box.bottom, y + 1));
      any = true;
    }
  }
  return box;
}

bool Inside(const CRect& inner, const CRect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

class SeatPainterDrawing : public ::testing::TestWithParam<ViewSize> {
 protected:
  HallFolder m_hall;
  PainterSkin m_skin;
  PainterFonts m_fonts;
};

TEST_P(SeatPainterDrawing, PlatesLieWhereTheLayoutPutsThem) {
  const ViewSize view = GetParam();
  TestTable table(view, 1);
  for (int seat = 0; seat < kTableChairs; ++seat) EXPECT_EQ(table.Painter().GetPlateRect(seat), PlateRect(view, seat)) << seat;
  table.FullRepaint();
  const ScreenImage shot = table.Pixels();
  for (int seat = 0; seat < kTableChairs; ++seat) {
    const CRect r = PlateRect(view, seat);
    EXPECT_EQ(shot.At(r.left, r.top), Rgb(kTableGreen)) << seat;  // the magenta corner is left out
    EXPECT_EQ(shot.At(r.left + 2, r.bottom - 2), Rgb(kXian)) << seat;
    EXPECT_EQ(shot.At(r.right - 2, r.top + 2), Rgb(kXian)) << seat;
  }
}

TEST_P(SeatPainterDrawing, NamesCardCountsAndPoints) {
  const ViewSize view = GetParam();
  TestTable table(view, 1);
  table.seatUsers = {{1, {11, "我自己"}}, {2, {12, "下家"}}, {3, {13, "对家"}}, {0, {14, "上家"}}};
  table.Painter().LoadSeatNames();
  EXPECT_EQ(std::string(table.Painter().GetName(3)), "我自己");
  EXPECT_EQ(std::string(table.Painter().GetName(0)), "下家");
  EXPECT_EQ(table.Painter().Plate(1).chair, 3);
  EXPECT_EQ(table.Painter().Plate(1).userId, 13u);
  // The own seat holds 41 cards, seat 1 none; the own chair is ready (yellow), the others not.
  std::vector<int> hand(kHandSlots, -1);
  for (int i = 0; i < kHandSlots; ++i) hand[i] = CardCode(i);
  table.Board().PlaceHand(kOwnSeat, 41, hand.data());
  table.Painter().SetReady(1);
  table.Painter().SetPoints(3, 35);
  table.Painter().SetPoints(0, 190);
  table.FullRepaint();
  const ScreenImage shot = table.Pixels();
  EXPECT_TRUE(SavePng(shot, ArtifactPath(std::string("seat_plates_") + view.name + ".png")));
  const int T = 24;

  // Seat 3: "%s(%d)" centred 16 px right of the plate's middle, yellow.
  const SIZE own = m_fonts.Name("我自己(41)");
  const CRect ownBox(((view.width - own.cx) / 2 + 16), view.height - (T + own.cy) / 2, 0, 0);
  const CRect ownText = BoxOf(shot, PlateRect(view, 3), kYellow);
  ASSERT_FALSE(ownText.IsRectEmpty());
  EXPECT_TRUE(Inside(ownText, CRect(ownBox.left, ownBox.top, ownBox.left + own.cx, ownBox.top + own.cy)));
  EXPECT_GE(ownText.Width(), own.cx * 3 / 4);
  EXPECT_TRUE(BoxOf(shot, PlateRect(view, 3), kWhite).IsRectEmpty());

  // Seat 1: the name alone, white; the points "35" and "分" yellow at the plate's left end.
  const SIZE top = m_fonts.Name("对家");
  const CRect r1 = PlateRect(view, 1);
  const CRect nameBox(r1.left + (229 - top.cx) / 2 + 16, r1.top + (T - top.cy) / 2, 0, 0);
  const CRect topName = BoxOf(shot, r1, kWhite);
  ASSERT_FALSE(topName.IsRectEmpty());
  EXPECT_TRUE(Inside(topName, CRect(nameBox.left, nameBox.top, nameBox.left + top.cx, nameBox.top + top.cy)));
  EXPECT_LT(topName.Width(), m_fonts.Name("对家(1)").cx - 8);  // no card count
  const SIZE pts = m_fonts.Points("35");
  const SIZE fen = m_fonts.Name("分");
  const CRect points = BoxOf(shot, r1, kYellow);
  ASSERT_FALSE(points.IsRectEmpty());
  EXPECT_GE(points.left, r1.left + 4);
  EXPECT_LE(points.right, r1.left + 4 + pts.cx + 2 + fen.cx);
  EXPECT_GE(points.right, r1.left + 4 + pts.cx + 2 + fen.cx / 2);  // "分" follows the points

  // Captured points of 0 show nothing: seat 0 has no yellow.
  EXPECT_TRUE(BoxOf(shot, PlateRect(view, 0), kYellow).IsRectEmpty());
  // Seat 2's "190分" runs upwards at the plate's top end.
  const CRect r2 = PlateRect(view, 2);
  const CRect sidePoints = BoxOf(shot, r2, kYellow);
  ASSERT_FALSE(sidePoints.IsRectEmpty());
  EXPECT_GE(sidePoints.top, r2.top + 2);
  EXPECT_LE(sidePoints.bottom, r2.top + fen.cx + m_fonts.Points("190").cx + 4);
  EXPECT_GT(sidePoints.Height(), sidePoints.Width());

  // Seat 0's text runs downwards, centred across the plate.
  const SIZE left = m_fonts.Name("下家");
  const CRect r0 = PlateRect(view, 0);
  const CRect leftName = BoxOf(shot, r0, kWhite);
  ASSERT_FALSE(leftName.IsRectEmpty());
  EXPECT_GT(leftName.Height(), leftName.Width());
  const int nameTop = r0.bottom - 114 - left.cx / 2 + 16;
  EXPECT_TRUE(Inside(leftName, CRect((T - left.cy) / 2 - 1, nameTop - 1, (T + left.cy) / 2 + 1, nameTop + left.cx + 1)));
  // Seat 2's runs upwards.
  const SIZE right = m_fonts.Name("对家");
  (void)right;
  const CRect rightName = BoxOf(shot, r2, kWhite);
  ASSERT_FALSE(rightName.IsRectEmpty());
  EXPECT_GT(rightName.Height(), rightName.Width());
}

TEST_P(SeatPainterDrawing, ThePointsStartAtThePlatesEndAndFenFollowsThem) {
  const ViewSize view = GetParam();
  TestTable table(view, 1);
  for (int chair = 0; chair < kTableChairs; ++chair) table.Painter().SetPoints(chair, 235);
  table.FullRepaint();
  const ScreenImage shot = table.Pixels();
  EXPECT_TRUE(SavePng(shot, ArtifactPath(std::string("seat_plates_points_") + view.name + ".png")));
  const int pts = m_fonts.Points("235").cx, fen = m_fonts.Name("分").cx;
  // Along each plate, where "235分" begins and ends: 4 px into its left or top end and "分"
  // 2 px after the digits (seat 0's text runs downwards the same way); seat 2's text runs
  // upwards, "分" from 2 px below the top, the digits under it.
  struct Case {
    int seat;
    bool alongX;
    int from, to;  // offsets from the plate's left or top
  };
  const Case cases[] = {
      {1, true, 4, 4 + pts + 2 + fen},
      {3, true, 4, 4 + pts + 2 + fen},
      {0, false, 4, 4 + pts + 2 + fen},
      {2, false, 2, fen + pts + 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seat " << c.seat);
    const CRect r = PlateRect(view, c.seat);
    const CRect ink = BoxOf(shot, r, kYellow);
    ASSERT_FALSE(ink.IsRectEmpty());
    const int start = c.alongX ? r.left : r.top;
    const int first = (c.alongX ? ink.left : ink.top) - start;
    const int last = (c.alongX ? ink.right : ink.bottom) - start;
    // The glyphs' ink lies a pixel or two inside their advance.
    EXPECT_GE(first, c.from);
    EXPECT_LE(first, c.from + 3);
    EXPECT_LE(last, c.to);
    EXPECT_GE(last, c.to - 4);
  }
}

// Where two images of the table differ first inside r ("" when they are the same there).
std::string FirstDifference(const ScreenImage& a, const ScreenImage& b, const CRect& r) {
  if (a.width != b.width || a.height != b.height) return "the sizes";
  for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, a.height); ++y)
    for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, a.width); ++x)
      if (a.At(x, y) != b.At(x, y)) return std::to_string(x) + "," + std::to_string(y);
  return "";
}

TEST_P(SeatPainterDrawing, ANameWiderThanItsPlateIsRepaintedWhole) {
  // A name that fills its 32 bytes with full-width characters reaches past both ends of its
  // plate. Repainting the plate, or anything its text crosses, leaves the table as a whole
  // repaint draws it: no old count, no name in two colours.
  const ViewSize view = GetParam();
  TestTable table(view, 1);
  const std::string full = "十六个字的名字正好填满三十二字节";
  ASSERT_EQ(full.size(), 32u);
  table.seatUsers = {{0, {10, full}}, {1, {11, full}}, {2, {12, full}}, {3, {13, full}}};
  table.Painter().LoadSeatNames();
  ASSERT_GT(m_fonts.Name(full).cx, 229);
  auto hold = [&](int seat, int n) {  // the own seat its cards, the others backs
    std::vector<int> cards(kHandSlots, -1);
    for (int i = 0; i < n; ++i) cards[i] = seat == kOwnSeat ? CardCode(i) : 0;
    table.Board().PlaceHand(seat, n, cards.data());
  };
  struct State {
    int cards;
    bool ready;  // highlighted
    int points;
  };
  const struct {
    const char* what;
    State before, after;
  } cases[] = {
      {"the count goes down", {11, false, 0}, {10, false, 0}},
      {"to one digit", {10, false, 0}, {9, false, 0}},
      {"to two digits", {9, false, 0}, {10, false, 0}},
      {"the last card goes", {1, false, 0}, {0, false, 0}},
      {"the name turns yellow", {10, false, 0}, {10, true, 0}},
      {"points come", {10, true, 0}, {8, true, 60}},
  };
  for (int seat = 0; seat < kTableChairs; ++seat) {
    const CRect r = PlateRect(view, seat);
    // The band along the plate's side of the table, where its text lies (the hands lie inside).
    const CRect band = seat == 1 || seat == 3 ? CRect(0, r.top, view.width, r.bottom)
                                              : CRect(r.left, 0, r.right, view.height);
    const int chair = table.Painter().Plate(seat).chair;
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "seat " << seat << ": " << c.what);
      hold(seat, c.before.cards);
      table.Painter().SetAllHighlighted(c.before.ready);
      table.Painter().SetPoints(chair, c.before.points);
      table.FullRepaint();
      hold(seat, c.after.cards);
      table.Painter().SetPoints(chair, c.after.points);
      if (c.after.ready && !c.before.ready) table.Painter().SetReady(chair);  // repaints the plate
      table.Painter().RepaintPlate(seat);
      const ScreenImage repainted = table.Pixels();
      table.FullRepaint();
      EXPECT_EQ(FirstDifference(repainted, table.Pixels(), band), "");
    }
    // A repaint of what the name covers beyond the plate's end alone draws the plate again.
    const CRect beyond = seat == 1 || seat == 3 ? CRect(r.right, r.top, r.right + 12, r.bottom)
                                                : CRect(r.left, r.bottom, r.right, r.bottom + 12);
    const ScreenImage whole = table.Pixels();
    ASSERT_GT(BoxOf(whole, beyond, kYellow).Width(), 0) << "the name (yellow since the last case) reaches past the plate";
    table.RedrawRegion(beyond, -1);
    EXPECT_EQ(FirstDifference(table.Pixels(), whole, band), "") << "seat " << seat;
  }
  EXPECT_TRUE(SavePng(table.Pixels(), ArtifactPath(std::string("seat_plates_long_names_") + view.name + ".png")));
}

TEST_P(SeatPainterDrawing, TheSidesFollowTheDecidingChair) {
  const ViewSize view = GetParam();
  TestTable table(view, 1);
  auto backgrounds = [&]() {
    table.FullRepaint();
    std::vector<COLORREF> out;
    for (int seat = 0; seat < kTableChairs; ++seat) {
      const CRect r = PlateRect(view, seat);
      out.push_back(table.Pixel(r.left + 2, r.bottom - 2));
    }
    return out;
  };
  TableInfo& info = table.State().Info();
  const BYTE mixed[kTableChairs] = {1, 0, 0, 1};  // chairs 0 and 3 against 1 and 2
  for (int chair = 0; chair < kTableChairs; ++chair) info.chairs[chair].team = mixed[chair];
  table.State().SetAnnouncedBanker(3);
  table.Painter().SetTeams(mixed);
  // Own chair 1: seat 0 is chair 2, seat 1 chair 3, seat 2 chair 0, seat 3 chair 1.
  EXPECT_EQ(backgrounds(), (std::vector<COLORREF>{kXian, kZhuang, kZhuang, kXian}));
  const BYTE equal[kTableChairs] = {1, 1, 1, 1};
  table.Painter().SetTeams(equal);
  EXPECT_EQ(backgrounds(), (std::vector<COLORREF>{kXian, kXian, kXian, kXian}));
  // Without a deciding chair nobody is on its side; a team byte of 255 is nobody's.
  table.State().SetAnnouncedBanker(-1);
  table.Painter().SetTeams(mixed);
  EXPECT_EQ(backgrounds(), (std::vector<COLORREF>{kXian, kXian, kXian, kXian}));
  const BYTE none[kTableChairs] = {255, 0, 255, 0};
  for (int chair = 0; chair < kTableChairs; ++chair) info.chairs[chair].team = none[chair];
  table.State().SetAnnouncedBanker(0);
  table.Painter().SetTeams(none);
  EXPECT_EQ(backgrounds(), (std::vector<COLORREF>{kXian, kXian, kXian, kXian}));
}

TEST_P(SeatPainterDrawing, ClockDigits) {
  const ViewSize view = GetParam();
  TestTable table(view, 1);
  struct Case {
    int seat;
    int seconds;
    int first, second;  // -1: no digit
  };
  const Case cases[] = {{3, 0, 0, 0}, {3, 9, 0, 9}, {3, 10, 1, 0}, {1, 30, 3, 0},
                        {0, 5, 0, 5}, {2, 100, 1, 0}, {3, 123, 1, 2}, {3, -3, -1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seat " << c.seat << ", " << c.seconds << " s");
    table.Painter().StartClock(c.seat, c.seconds);
    table.FullRepaint();
    // Cell "13" + seat; the top clock at 148-172, the side clocks raised.
    CRect cell;
    ASSERT_TRUE(table.Cells().Get("13" + std::to_string(c.seat), cell));
    if (c.seat == 1) cell.top = 148;
    if (c.seat == 0 || c.seat == 2) cell.top -= view.small ? -10 : 20;
    EXPECT_EQ(table.Painter().GetClockRect(c.seat).top, cell.top);
    EXPECT_EQ(table.Pixel(cell.left + 6, cell.top + 11), c.first < 0 ? kTableGreen : DigitColour(c.first));
    EXPECT_EQ(table.Pixel(cell.left + 14 + 6, cell.top + 11), DigitColour(c.second));
    EXPECT_EQ(table.Pixel(cell.left + 1, cell.top + 1), kTableGreen);  // green is left out
    // Hidden: the digits go with the next repaint.
    table.Painter().SetClockShown(FALSE);
    table.Painter().RepaintClock();
    EXPECT_EQ(table.Pixel(cell.left + 14 + 6, cell.top + 11), kTableGreen);
  }
}

TEST_P(SeatPainterDrawing, TheWaitingPictureInFrontOfTheOwnSeat) {
  const ViewSize view = GetParam();
  TestTable table(view, 1);
  table.FullRepaint();
  table.Painter().ShowWaitPicture();
  CRect area;
  ASSERT_TRUE(table.Cells().Get("123", area));
  const int x = area.left + (area.Width() - 80) / 2, y = area.top + (area.Height() - 40) / 2;
  EXPECT_EQ(table.Painter().GetWaitPictureRect(), CRect(x, y, x + 80, y + 40));
  EXPECT_EQ(table.Pixel(x, y), kTableGreen);  // white is left out
  EXPECT_EQ(table.Pixel(x + 40, y + 20), kWaitBody);
  ASSERT_FALSE(table.presented.empty());
  EXPECT_EQ(table.presented.back(), CRect(x, y, x + 80, y + 40));
  table.Painter().EraseWaitPicture();
  EXPECT_EQ(table.Pixel(x + 40, y + 20), kTableGreen);
}

INSTANTIATE_TEST_SUITE_P(Screens, SeatPainterDrawing, ::testing::Values(kLargeView, kSmallView),
                         [](const auto& info) { return std::string(info.param.small ? "Small" : "Large"); });

TEST(SeatPainter, AWatcherNeverSeesTheWaitingPicture) {
  HallFolder hall;
  PainterSkin skin;
  TestTable table(kLargeView, 1, TRUE);
  table.FullRepaint();
  table.Painter().ShowWaitPicture();
  table.Painter().DrawWaitPicture(table.BackBuffer());
  CRect area;
  ASSERT_TRUE(table.Cells().Get("123", area));
  EXPECT_EQ(table.Pixel(area.CenterPoint().x, area.CenterPoint().y), kTableGreen);
  EXPECT_TRUE(table.Painter().GetWaitPictureRect().IsRectEmpty());
}

TEST(SeatPainter, ClockStateAndRounds) {
  HallFolder hall;
  PainterSkin skin(false);
  TestTable table(kLargeView, 2);
  CSeatPainter& painter = table.Painter();
  TableInfo& info = table.State().Info();
  info.turnSeconds = 17;
  painter.SetAutoPlay(TRUE);
  painter.StartTurnClock(2);
  EXPECT_TRUE(painter.IsClockShown());
  EXPECT_EQ(painter.GetClockSeat(), 2);
  EXPECT_EQ(painter.GetCountdown(), 17);
  EXPECT_TRUE(painter.IsAutoPlay());
  // The turn that comes to the user under automatic play runs on the automatic clock.
  info.turnSeconds = 90;
  painter.StartTurnClock(kOwnSeat);
  EXPECT_EQ(painter.GetCountdown(), CTableState::GetAutoPlayTurnSeconds());
  painter.SetAutoPlay(FALSE);
  painter.StartTurnClock(kOwnSeat);
  EXPECT_EQ(painter.GetCountdown(), 90);
  info.turnSeconds = 17;
  painter.SetAutoPlay(TRUE);
  // A question clock starts everything afresh, automatic play included.
  painter.StartClock(1, 10);
  EXPECT_FALSE(painter.IsAutoPlay());
  EXPECT_TRUE(painter.IsCountdownVoice());
  EXPECT_TRUE(painter.IsLeading());
  EXPECT_FALSE(painter.IsTurnClock());
  painter.DecrementCountdown();
  EXPECT_EQ(painter.GetCountdown(), 9);
  painter.ClearClock();
  EXPECT_FALSE(painter.IsClockShown());
  // Resuming: only while a round runs; the clock of the chair in turn.
  info.status = 0;
  painter.ResumeClock();
  EXPECT_FALSE(painter.IsClockShown());
  EXPECT_EQ(table.count("StartTurnClock"), 0);
  info.status = 0x301;
  info.activeSeat = 0;  // seat 1 for own chair 2
  info.trickPlays = 2;
  painter.ResumeClock();
  EXPECT_TRUE(painter.IsTurnClock());
  EXPECT_EQ(painter.GetClockSeat(), 1);
  EXPECT_EQ(painter.GetCountdown(), 17);
  EXPECT_FALSE(painter.IsLeading());
  EXPECT_EQ(table.count("StartTurnClock"), 1);
  for (int seat = 0; seat < kTableChairs; ++seat) EXPECT_TRUE(painter.IsHighlighted(seat));

  // A new round: sides and points cleared, then each chair's points from the table record.
  painter.SetAllHighlighted(FALSE);
  info.pointsWon[3] = 20;
  painter.ResetForRound();
  EXPECT_EQ(painter.Plate(0).points, 20);  // chair 3 is seat 0
  EXPECT_EQ(painter.Plate(1).points, 0);
  EXPECT_TRUE(painter.IsHighlighted(2));
  EXPECT_EQ(table.count("StartTurnClock"), 2);
}

TEST(SeatPainter, ChairsThatAreNoChairTouchNoPlate) {
  HallFolder hall;
  PainterSkin skin(false);
  TestTable table(kLargeView, 2);
  CSeatPainter& painter = table.Painter();
  painter.ResetPlates();
  painter.SetAllHighlighted(FALSE);
  for (int chair : {-1, 4, 9, -100}) {
    painter.SetReady(chair);
    painter.SetPoints(chair, 50);
    painter.SetSeatUser(chair, 5, "nobody");
  }
  for (int seat = 0; seat < kTableChairs; ++seat) {
    EXPECT_FALSE(painter.IsHighlighted(seat));
    EXPECT_EQ(painter.Plate(seat).points, 0);
  }
  EXPECT_FALSE(painter.IsHighlighted(-1));
  EXPECT_EQ(std::string(painter.GetName(7)), "");
  painter.StartTurnClock(-1);
  EXPECT_FALSE(painter.IsClockShown());
  // A name that fills a seat record's 32 bytes is whole; a longer one is cut, not overrun.
  const std::string full = "十六个字的名字正好填满三十二字节";
  painter.SetSeatUser(2, 7, full.c_str());
  EXPECT_EQ(std::string(painter.GetName(3)), full);
  painter.SetSeatUser(2, 7, std::string(80, 'x').c_str());
  EXPECT_EQ(std::string(painter.GetName(3)), std::string(32, 'x'));
}

TEST(SeatPainter, AWatcherWhoseChairIsNotKnownYet) {
  HallFolder hall;
  TestTable watching(kLargeView, -1, TRUE);
  watching.seatUsers = {{0, {1, "零"}}, {1, {2, "一"}}, {2, {3, "二"}}, {3, {4, "三"}}};
  watching.Painter().LoadSeatNames();
  // Chairs 0-2 are seats 0-2; chair 3 has no seat, and seat 3 no chair.
  EXPECT_EQ(std::string(watching.Painter().GetName(0)), "零");
  EXPECT_EQ(std::string(watching.Painter().GetName(2)), "二");
  EXPECT_EQ(std::string(watching.Painter().GetName(3)), "");
  watching.Painter().SetPoints(3, 10);
  for (int seat = 0; seat < kTableChairs; ++seat) EXPECT_EQ(watching.Painter().Plate(seat).points, 0);
}

TEST(SeatPainter, TransparentBlitsStretchAndKeepTheKeyOut) {
  HallFolder hall;
  TestTable table(kLargeView, 2);
  HDC screen = ::GetDC(nullptr);
  HBITMAP picture = ::CreateCompatibleBitmap(screen, 10, 10);
  ::ReleaseDC(nullptr, screen);
  CDC source;
  source.Attach(::CreateCompatibleDC(nullptr));
  HGDIOBJ old = ::SelectObject(source.GetSafeHdc(), picture);
  source.FillSolidRect(0, 0, 10, 10, RGB(10, 200, 30));
  source.FillSolidRect(0, 0, 5, 10, RGB(255, 0, 255));
  CDC* target = table.BackBuffer();
  target->SetTextColor(RGB(1, 2, 3));
  target->SetBkColor(RGB(4, 5, 6));
  EXPECT_TRUE(DrawTransparentDC(target, 100, 100, 20, 20, &source, 0, 0, 10, 10, RGB(255, 0, 255)));
  EXPECT_EQ(table.Pixel(105, 110), kTableGreen);
  EXPECT_EQ(table.Pixel(115, 110), RGB(10, 200, 30));
  EXPECT_EQ(table.Pixel(121, 110), kTableGreen);
  EXPECT_EQ(target->GetBkColor(), RGB(4, 5, 6));
  EXPECT_EQ(::GetTextColor(target->GetSafeHdc()), RGB(1, 2, 3));
  ::SelectObject(source.GetSafeHdc(), old);
  EXPECT_TRUE(DrawTransparentBitmap(target, 200, 100, 10, 10, picture, 0, 0, 10, 10, RGB(255, 0, 255)));
  EXPECT_EQ(table.Pixel(202, 105), kTableGreen);
  EXPECT_EQ(table.Pixel(207, 105), RGB(10, 200, 30));
  EXPECT_TRUE(DrawTransparentBitmap(target, 0, 0, 10, 10, nullptr, 0, 0, 10, 10, 0));
  ::DeleteObject(picture);
}

}  // namespace
