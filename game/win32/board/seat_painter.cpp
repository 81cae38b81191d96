/*
 * Draws the name plates, the countdown clock and the waiting picture, and keeps the state behind
 * them. Plates are stored by seat while the setters take chairs, so SeatOfChair translates first.
 * Setters such as SetPoints only store; the view changes when a repaint or erase method asks the
 * host to redraw a region. DrawPlate places its texts through LayOutPlate and remembers the box
 * they cover, which the next RepaintPlate needs to wipe the old text. The erase methods raise a
 * flag for the length of that redraw, and the matching draw method then leaves its picture out.
 */
#include "game/win32/board/seat_painter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "framework/win32/util/masked_blit.h"
#include "game/win32/board/card_board.h"
#include "game/model/table_state.h"
#include "platform/closed_api/skinlib_api.h"

namespace {

constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// Pixels of this colour in the plate backgrounds are left undrawn; the waiting picture uses white
// for the same purpose.
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kDigitKey = RGB(0, 255, 0);
constexpr int kDigitWidth = 13;
constexpr int kDigitHeight = 23;
// One pixel of gap after the first 13 px digit. The second digit ends at 14 + 13 = 27, inside the
// 30 x 24 box that RepaintClock redraws.
constexpr int kSecondDigitX = 14;
constexpr int kClockWidth = 30;
constexpr int kClockHeight = 24;
constexpr int kTopClockTop = 148;
constexpr int kTopClockBottom = 172;
constexpr const char* kFen = "分";
// What a text's glyphs may reach past the box of its extent (overhang, smoothing).
constexpr int kTextOverhang = 2;

// Right and bottom edges are exclusive, so rectangles that merely touch do not meet: one ending at
// x = 100 and one starting there give false. No clip means that everything is to be drawn.
bool Meets(const CRect& a, const CRect* clip) {
  if (!clip) return true;
  return a.left < clip->right && clip->left < a.right && a.top < clip->bottom && clip->top < a.bottom;
}

// Cuts a text that is too long to size - 1 bytes and still ends it with a NUL; a null text becomes
// an empty one.
void CopyBounded(char* out, size_t size, const char* text) {
  std::snprintf(out, size, "%s", text ? text : "");
}

// The box of a text drawn at (x, y) in a font of the seat: seat 0's runs downwards with its
// glyphs' tops to the right, seat 2's upwards with their tops to the left.
CRect TextBox(int seat, int x, int y, const CSize& extent) {
  // Here extent.cx is the length of the run and extent.cy the height of the line, so the side
  // seats swap them. For seat 0 at (40, 100) with an extent of 60 x 16 the box is 24..40 by
  // 100..160, and 22..42 by 98..162 once inflated.
  CRect box;
  switch (seat) {
    case 0: box.SetRect(x - extent.cy, y, x, y + extent.cx); break;
    case 2: box.SetRect(x, y - extent.cx, x + extent.cy, y); break;
    default: box.SetRect(x, y, x + extent.cx, y + extent.cy); break;
  }
  box.InflateRect(kTextOverhang, kTextOverhang);
  return box;
}

// Fills the four plate-background handles from the skin.
HBITMAP SkinBitmap(const char* name) { return skinppGetBitmapRes(name); }

}  // namespace

CSeatPainter::CSeatPainter(CBoardHost* host) : m_host(host) {
  // SeatPlate has no initial values of its own, so the names, points and flags start from zero
  // here. Zero could be taken for a chair, hence the -1 set afterwards.
  std::memset(m_plates, 0, sizeof m_plates);
  for (int seat = 0; seat < kTableChairs; ++seat) m_plates[seat].chair = -1;
  MakeFonts();
  m_digits = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kDigitStripBitmap));
  LoadSkinPictures();
}

CSeatPainter::~CSeatPainter() {
  if (m_digits) ::DeleteObject(m_digits);
}

void CSeatPainter::MakeFonts() {
  LOGFONTA base{};
  ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof base, &base);
  // Seat 0's text runs downwards, seat 2's upwards, seats 1 and 3 upright.
  const int escapement[kTableChairs] = {2700, 0, 900, 0};
  for (int seat = 0; seat < kTableChairs; ++seat) {
    LOGFONTA font = base;
    // Angles are in tenths of a degree, counter-clockwise: 2700 turns the text to run downwards
    // and 900 upwards. Both fields get the same angle, as GDI's compatible graphics mode expects.
    font.lfEscapement = font.lfOrientation = escapement[seat];
    if (escapement[seat]) font.lfClipPrecision |= CLIP_LH_ANGLES;
    // A negative height asks for the height of the characters without the internal leading, not
    // for that of the whole cell.
    font.lfHeight = -16;
    font.lfWeight = FW_NORMAL;
    m_nameFonts[seat].CreateFontIndirect(&font);
    font.lfHeight = -20;
    font.lfWeight = FW_BOLD;
    m_pointsFonts[seat].CreateFontIndirect(&font);
  }
}

void CSeatPainter::LoadSkinPictures() {
  m_wait = SkinBitmap("wait");
  m_shuZhuang = SkinBitmap("ShuZhuang");
  m_shuXian = SkinBitmap("ShuXian");
  m_hengZhuang = SkinBitmap("HengZhuang");
  m_hengXian = SkinBitmap("HengXian");
}

// A chair out of range gives kNoSeat, so callers test the result with IsSeat before they index
// m_plates.
int CSeatPainter::SeatOfChair(int chair) const { return IsChair(chair) ? ChairToSeat(chair) : kNoSeat; }

// --- plates ---------------------------------------------------------------------------------

void CSeatPainter::LoadSeatNames() {
  for (int seat = 0; seat < kTableChairs; ++seat) {
    const int chair = SeatToChair(seat);
    DWORD userId = 0;
    CString name;
    // A chair without a user is written as user 0 with an empty name, so that nobody from an
    // earlier seating stays on the plate. Points, highlight and side are left alone, and nothing
    // is repainted.
    if (!IsChair(chair) || !m_host->GetSeatUser(chair, userId, name)) {
      userId = 0;
      name.Empty();
    }
    m_plates[seat].userId = userId;
    m_plates[seat].chair = chair;
    CopyBounded(m_plates[seat].name, sizeof m_plates[seat].name, name);
  }
}

void CSeatPainter::SetSeatUser(int chair, DWORD userId, const char* name) {
  const int seat = SeatOfChair(chair);
  if (!IsSeat(seat)) return;
  m_plates[seat].userId = userId;
  m_plates[seat].chair = chair;
  CopyBounded(m_plates[seat].name, sizeof m_plates[seat].name, name);
}

// Clears what belongs to a round; the user, the name and the highlight stay.
void CSeatPainter::ResetPlates() {
  for (SeatPlate& plate : m_plates) {
    plate.side = FALSE;
    plate.points = 0;
  }
}

void CSeatPainter::SetAllHighlighted(BOOL on) {
  for (SeatPlate& plate : m_plates) plate.highlight = on ? TRUE : FALSE;
}

void CSeatPainter::ResetForRound() {
  // The reset comes first because it zeroes the points, which the loop below then fills from the
  // table state.
  ResetPlates();
  SetAllHighlighted(TRUE);
  const TableInfo& info = m_host->TableState().Info();
  for (int chair = 0; chair < kTableChairs; ++chair) SetPoints(chair, info.pointsWon[chair]);
  m_host->StartTurnClock();
}

void CSeatPainter::SetReady(int chair) {
  const int seat = SeatOfChair(chair);
  if (!IsSeat(seat)) return;
  m_plates[seat].highlight = TRUE;
  RepaintPlate(seat);
}

void CSeatPainter::SetPoints(int chair, int points) {
  const int seat = SeatOfChair(chair);
  if (IsSeat(seat)) m_plates[seat].points = points;
}

// The seat is tested first, so an index out of range never reaches m_plates; && binds tighter than
// the conditional, which turns the whole test into TRUE or FALSE.
BOOL CSeatPainter::IsHighlighted(int seat) const { return IsSeat(seat) && m_plates[seat].highlight ? TRUE : FALSE; }

CString CSeatPainter::GetName(int seat) const { return IsSeat(seat) ? CString(m_plates[seat].name) : CString(); }

void CSeatPainter::SetTeams(const BYTE teams[kTableChairs]) {
  if (!teams) return;
  // Four equal values tell no sides apart, so t becomes -1 below and no plate is marked.
  const bool allEqual = teams[0] == teams[1] && teams[1] == teams[2] && teams[2] == teams[3];
  const CTableState& state = m_host->TableState();
  const int decider = state.GetAnnouncedBanker();
  // The side to mark is the team that the table state records for the decider's chair, not his
  // entry in teams. With teams 0, 1, 0, 1 and a recorded team of 0, chairs 0 and 2 are marked. An
  // entry of 255 never counts as a match.
  const int t = !allEqual && IsChair(decider) ? state.Info().chairs[decider].team : -1;
  for (int chair = 0; chair < kTableChairs; ++chair) {
    const int seat = SeatOfChair(chair);
    if (IsSeat(seat)) m_plates[seat].side = t >= 0 && teams[chair] != 255 && teams[chair] == t ? TRUE : FALSE;
  }
}

// Side plates are T wide and L high and sit R above the middle: with h = 600, L = 200 and R = 30
// they run from 170 to 370. The far edge is the near one plus L, so an odd L loses no pixel to the
// halving. Another seat gives an empty rectangle, which RepaintPlate relies on to reject it.
CRect CSeatPainter::GetPlateRect(int seat) const {
  const int w = GetClientWidth(), h = GetClientHeight();
  const int L = GetPlateLength(), T = GetPlateThickness(), R = GetSidePlateRise();
  switch (seat) {
    case 0: {
      const int top = h / 2 - L / 2 - R;
      return CRect(0, top, T, top + L);
    }
    case 1: return CRect(w / 2 - L / 2, 0, w / 2 - L / 2 + L, T);
    case 2: {
      const int top = h / 2 - L / 2 - R;
      return CRect(w - T, top, w, top + L);
    }
    case 3: return CRect(w / 2 - L / 2, h - T, w / 2 - L / 2 + L, h);
    default: return CRect();
  }
}

CRect CSeatPainter::GetClockRect(int seat) const {
  CRect rect;
  if (!IsSeat(seat)) return rect;
  char name[8];
  // The clock cells are named "130" to "133" by seat. Seat 1 takes only its left and right from
  // the cell, and the side clocks move up by the same rise as their plates.
  std::snprintf(name, sizeof name, "13%d", seat);
  m_host->GetCellRect(name, rect);
  if (seat == 1) {
    rect.top = kTopClockTop;
    rect.bottom = kTopClockBottom;
  } else if (seat == 0 || seat == 2) {
    rect.OffsetRect(0, -GetSidePlateRise());
  }
  return rect;
}

void CSeatPainter::RepaintPlate(int seat) {
  if (GetPlateRect(seat).IsRectEmpty()) return;
  // The text is centred on the plate and drawn whole, so a long name reaches past the plate's
  // ends: the repaint covers the text as it was drawn and as it is now.
  CRect area = GetPlateArea(seat);
  // Measuring text needs a device context. Without a back buffer only the plate and the box last
  // drawn are repainted. LayOutPlate does not touch m_textBoxes, so the old box is still known
  // here.
  if (CDC* dc = m_host->BackBuffer()) {
    const CRect now = LayOutPlate(dc, seat);
    ::UnionRect(&area, &area, &now);
  }
  const CRect client(0, 0, GetClientWidth(), GetClientHeight());
  if (::IntersectRect(&area, &area, &client)) m_host->RedrawRegion(area, -1);
}

CRect CSeatPainter::GetPlateArea(int seat) const {
  CRect area = GetPlateRect(seat);
  // UnionRect ignores an empty rectangle, so a plate that has not been drawn yet gives just its
  // own area.
  if (IsSeat(seat)) ::UnionRect(&area, &area, &m_textBoxes[seat]);
  return area;
}

void CSeatPainter::DrawPlates(CDC* dc, const CRect* clip) {
  for (int seat = 0; seat < kTableChairs; ++seat) {
    if (Meets(GetPlateArea(seat), clip)) DrawPlate(dc, seat);
  }
}

// Works out the text and the starting point of each run for DrawPlate, writes them into the plate,
// and returns the box they cover without drawing. The seat must be valid, as m_plates is indexed
// unchecked.
CRect CSeatPainter::LayOutPlate(CDC* dc, int seat) {
  SeatPlate& plate = m_plates[seat];
  const CRect r = GetPlateRect(seat);
  const int w = GetClientWidth(), h = GetClientHeight();
  const int L = GetPlateLength(), T = GetPlateThickness();

  const int cards = m_host->CardBoard().CountCardsInHand(seat);
  // The count is shown only while cards are held: "Name(12)" with twelve, plain "Name" with none.
  if (cards > 0) {
    std::snprintf(plate.text, sizeof plate.text, "%s(%d)", plate.name, cards);
  } else {
    std::snprintf(plate.text, sizeof plate.text, "%s", plate.name);
  }
  char points[16];
  std::snprintf(points, sizeof points, "%d", plate.points);

  CFont* oldFont = dc->SelectObject(&m_nameFonts[seat]);
  // GDI measures as if the text were horizontal, so cx is the length along the run for the turned
  // fonts too. Each text must be measured in the font DrawPlate uses for it: the name and "分" in
  // the name font, the digits in the points font.
  const CSize name = dc->GetTextExtent(plate.text, static_cast<int>(std::strlen(plate.text)));
  const CSize fen = dc->GetTextExtent(kFen, static_cast<int>(std::strlen(kFen)));
  dc->SelectObject(&m_pointsFonts[seat]);
  const CSize pts = dc->GetTextExtent(points, static_cast<int>(std::strlen(points)));
  dc->SelectObject(oldFont);

  // The coordinates are where TextOut starts, the top left corner of the text in its own
  // direction. The name is centred and then moved 16 px away from the end that holds the points.
  switch (seat) {
    case 1:
      plate.nameX = r.left + (L - name.cx) / 2 + 16, plate.nameY = r.top + (T - name.cy) / 2;
      plate.pointsX = r.left + 4, plate.pointsY = (T - pts.cy) / 2;
      plate.fenX = r.left + 4 + pts.cx + 2, plate.fenY = (T - fen.cy) / 2;
      break;
    case 3:
      plate.nameX = (w - name.cx) / 2 + 16, plate.nameY = h - (T + name.cy) / 2;
      plate.pointsX = r.left + 4, plate.pointsY = h - (T + pts.cy) / 2;
      plate.fenX = r.left + 4 + pts.cx + 2, plate.fenY = h - (T + fen.cy) / 2;
      break;
    case 0:  // the text runs downwards
      // The line extends to the left of x, so half of plate thickness plus line height centres it:
      // T = 30 and cy = 16 give x = 23, and the text fills 7 to 23.
      plate.nameX = (T + name.cy) / 2, plate.nameY = r.bottom - L / 2 - name.cx / 2 + 16;
      plate.pointsX = (T + pts.cy) / 2, plate.pointsY = r.top + 4;
      // 2 px after the digits, as on the other plates: at top + width + 2 it overlapped them.
      plate.fenX = (T + fen.cy) / 2, plate.fenY = r.top + 4 + pts.cx + 2;
      break;
    case 2:  // upwards: "分" nearest the plate's top end, the points below it
      plate.nameX = w - (T + name.cy) / 2, plate.nameY = r.bottom - L / 2 + name.cx / 2 + 16;
      // Upward text starts at its lower end, so each y is the bottom of its run. With "分" 16 long
      // and the digits 22, "分" spans top + 2 to top + 18 and the digits top + 20 to top + 42.
      plate.fenX = w - (T + fen.cy) / 2, plate.fenY = r.top + fen.cx + 2;
      plate.pointsX = w - (T + pts.cy) / 2, plate.pointsY = r.top + fen.cx + pts.cx + 4;
      break;
  }

  CRect box = TextBox(seat, plate.nameX, plate.nameY, name);
  // DrawPlate leaves out points of zero, so their places must not widen the box.
  if (plate.points != 0) {
    const CRect pointsBox = TextBox(seat, plate.pointsX, plate.pointsY, pts);
    const CRect fenBox = TextBox(seat, plate.fenX, plate.fenY, fen);
    ::UnionRect(&box, &box, &pointsBox);
    ::UnionRect(&box, &box, &fenBox);
  }
  return box;
}

void CSeatPainter::DrawPlate(CDC* dc, int seat) {
  if (!dc || !IsSeat(seat)) return;
  SeatPlate& plate = m_plates[seat];
  const CRect r = GetPlateRect(seat);

  const bool upright = seat == 0 || seat == 2;
  HBITMAP background = upright ? (plate.side ? m_shuZhuang : m_shuXian) : (plate.side ? m_hengZhuang : m_hengXian);
  // Without a skin picture the texts are still drawn. With one, the whole picture is stretched to
  // the plate.
  if (background) {
    BITMAP info{};
    ::GetObjectA(background, sizeof info, &info);
    DrawTransparentBitmap(dc, r.left, r.top, r.Width(), r.Height(), background, 0, 0, info.bmWidth, info.bmHeight,
                          kMagenta);
  }
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  // Stored at the moment of drawing, so that GetPlateArea later knows which pixels this text
  // covered, even after the name or the card count has changed.
  m_textBoxes[seat] = LayOutPlate(dc, seat);
  char points[16];
  std::snprintf(points, sizeof points, "%d", plate.points);

  CFont* oldFont = dc->SelectObject(&m_nameFonts[seat]);
  dc->SetTextColor(plate.highlight ? kYellow : kWhite);
  dc->TextOut(plate.nameX, plate.nameY, plate.text);
  if (plate.points != 0) {
    dc->SetTextColor(kYellow);
    dc->SelectObject(&m_pointsFonts[seat]);
    dc->TextOut(plate.pointsX, plate.pointsY, points);
    dc->SelectObject(&m_nameFonts[seat]);
    dc->TextOut(plate.fenX, plate.fenY, kFen);
  }
  dc->SelectObject(oldFont);
  dc->SetBkMode(oldMode);
}

// --- the clock ------------------------------------------------------------------------------

void CSeatPainter::StartTurnClock(int seat) {
  // An invalid seat hides the clock and leaves m_clockSeat at 0, which keeps it a usable index.
  // The voice, lead, turn and automatic-play flags stay as they were, unlike in StartClock.
  m_clockShown = IsSeat(seat) ? TRUE : FALSE;
  m_clockSeat = IsSeat(seat) ? seat : 0;
  // Under automatic play the user's own turn runs on the automatic clock, whichever move
  // brought the turn to him.
  m_countdown = m_clockSeat == kOwnSeat && m_autoPlay ? CTableState::GetAutoPlayTurnSeconds()
                                                      : m_host->TableState().GetTurnSeconds();
}

void CSeatPainter::StartClock(int seat, int seconds) {
  // Has to come first, since it wipes the fields set below. It also ends the turn clock and
  // automatic play, which are not set again here.
  ClearClock();
  m_clockSeat = IsSeat(seat) ? seat : 0;
  m_countdown = seconds;
  m_clockShown = IsSeat(seat) ? TRUE : FALSE;
  m_countdownVoice = TRUE;
  m_leads = TRUE;
}

void CSeatPainter::ResumeClock() {
  const CTableState& state = m_host->TableState();
  // An idle table has no turn to resume, so the clock and the highlights are left as they are.
  if (state.IsStatusIdle()) return;
  const int seat = SeatOfChair(state.GetCurrentChair());
  m_turnClock = TRUE;
  m_clockShown = IsSeat(seat) ? TRUE : FALSE;
  m_countdownVoice = TRUE;
  m_clockSeat = IsSeat(seat) ? seat : 0;
  m_countdown = state.GetTurnSeconds();
  m_leads = state.IsLeading() ? TRUE : FALSE;
  m_host->StartTurnClock();
  SetAllHighlighted(TRUE);
}

void CSeatPainter::ClearClock() {
  m_countdown = 0;
  m_clockSeat = 0;
  m_clockShown = m_countdownVoice = m_leads = m_turnClock = m_autoPlay = FALSE;
}

void CSeatPainter::EraseClock(int seat) {
  const CRect r = GetClockRect(seat);
  if (r.IsRectEmpty()) return;
  // The seat is marked only during the redraw, so a DrawClock reached from it skips the digits and
  // the region comes out without them.
  m_erasingClockSeat = seat;
  m_host->RedrawRegion(r, -1);
  m_erasingClockSeat = -1;
}

void CSeatPainter::DrawClock(CDC* dc) {
  if (!dc) return;
  const CRect r = GetClockRect(m_clockSeat);
  // A hidden clock is painted over: first the background in its rectangle, then the board, so that
  // cards lying there come back on top.
  if (!m_clockShown) {
    m_host->DrawBackground(dc, r);
    m_host->CardBoard().DrawBoard(dc);
    return;
  }
  if (!m_digits || m_erasingClockSeat == m_clockSeat) return;
  char digits[16];
  // Two places with a leading zero: 7 becomes "07", whose second digit is copied from x = 7 * 13 =
  // 91 in the strip.
  std::snprintf(digits, sizeof digits, "%02d", m_countdown);
  CDC strip;
  strip.CreateCompatibleDC(dc);
  HGDIOBJ old = ::SelectObject(strip.GetSafeHdc(), m_digits);
  for (int i = 0; i < 2; ++i) {
    const char c = digits[i];
    if (c < '0' || c > '9') continue;  // a negative count has no digit picture
    BlitWithColorKey(dc->GetSafeHdc(), r.left + i * kSecondDigitX, r.top, kDigitWidth, kDigitHeight,
                     strip.GetSafeHdc(), (c - '0') * kDigitWidth, 0, kDigitKey);
  }
  ::SelectObject(strip.GetSafeHdc(), old);
}

void CSeatPainter::RepaintClock() {
  const CRect r = GetClockRect(m_clockSeat);
  m_host->RedrawRegion(CRect(r.left, r.top, r.left + kClockWidth, r.top + kClockHeight), -1);
}

// --- the waiting picture --------------------------------------------------------------------

void CSeatPainter::DrawWaitPicture(CDC* dc) {
  if (!dc || !m_wait || m_host->IsWatching() || m_erasingWait) return;
  BITMAP info{};
  if (!::GetObjectA(m_wait, sizeof info, &info)) return;
  const CRect area = m_host->CardBoard().GetThrownArea(kOwnSeat);
  const int x = area.left + (area.Width() - info.bmWidth) / 2;
  const int y = area.top + (area.Height() - info.bmHeight) / 2;
  DrawTransparentBitmap(dc, x, y, info.bmWidth, info.bmHeight, m_wait, 0, 0, info.bmWidth, info.bmHeight, kWhite);
  // Remembered for ShowWaitPicture, which presents just this area, and for EraseWaitPicture, which
  // does nothing while it is still empty.
  m_waitRect.SetRect(x, y, x + info.bmWidth, y + info.bmHeight);
}

void CSeatPainter::ShowWaitPicture() {
  CDC* buffer = m_host->BackBuffer();
  if (!buffer || !m_wait || m_host->IsWatching()) return;
  // Draws straight into the back buffer and presents the result, without asking the host to redraw
  // the region.
  DrawWaitPicture(buffer);
  m_host->Present(m_waitRect);
}

void CSeatPainter::EraseWaitPicture() {
  if (m_waitRect.IsRectEmpty()) return;
  m_erasingWait = TRUE;
  m_host->RedrawRegion(m_waitRect, -1);
  m_erasingWait = FALSE;
}

// --- transparent drawing --------------------------------------------------------------------

BOOL DrawTransparentDC(CDC* dc, int x, int y, int w, int h, CDC* source, int xSrc, int ySrc, int wSrc, int hSrc,
                       COLORREF key) {
  // An empty target or a missing context counts as nothing to do, not as a failure.
  if (!dc || !source || w <= 0 || h <= 0) return TRUE;
  const HDC target = dc->GetSafeHdc();
  // Saved because a blit from the one-bit mask takes its two colours from the target's text and
  // background colours, which are changed for it below.
  const COLORREF oldText = ::GetTextColor(target);
  const COLORREF oldBk = ::GetBkColor(target);

  HDC colourDC = ::CreateCompatibleDC(target);
  HDC maskDC = ::CreateCompatibleDC(target);
  // Made compatible with the target: a new memory context holds a one-bit bitmap, and a copy
  // matching that would lose the colours.
  HBITMAP colour = ::CreateCompatibleBitmap(target, w, h);
  HBITMAP mask = ::CreateBitmap(w, h, 1, 1, nullptr);
  // A key pixel has mask 1: the target is ANDed with white and ORed with black, so it stays. A
  // picture pixel has mask 0: the target is blackened first and then takes the picture's colour.
  // If one of the four objects could not be made, nothing is drawn and the rest are still
  // released.
  if (colourDC && maskDC && colour && mask) {
    HGDIOBJ oldColour = ::SelectObject(colourDC, colour);
    HGDIOBJ oldMask = ::SelectObject(maskDC, mask);
    if (w == wSrc && h == hSrc) {
      ::BitBlt(colourDC, 0, 0, w, h, source->GetSafeHdc(), xSrc, ySrc, SRCCOPY);
    } else {
      // Whole pixels only, so that no key colour is mixed into its neighbours.
      ::SetStretchBltMode(colourDC, COLORONCOLOR);
      ::StretchBlt(colourDC, 0, 0, w, h, source->GetSafeHdc(), xSrc, ySrc, wSrc, hSrc, SRCCOPY);
    }
    // Key pixels become 1 in the mask, then black in the colour copy.
    ::SetBkColor(colourDC, key);
    ::BitBlt(maskDC, 0, 0, w, h, colourDC, 0, 0, SRCCOPY);
    ::SetBkColor(colourDC, RGB(0, 0, 0));
    ::SetTextColor(colourDC, RGB(255, 255, 255));
    ::BitBlt(colourDC, 0, 0, w, h, maskDC, 0, 0, SRCAND);
    ::SetBkColor(target, RGB(255, 255, 255));
    ::SetTextColor(target, RGB(0, 0, 0));
    ::BitBlt(target, x, y, w, h, maskDC, 0, 0, SRCAND);
    ::BitBlt(target, x, y, w, h, colourDC, 0, 0, SRCPAINT);
    ::SelectObject(colourDC, oldColour);
    ::SelectObject(maskDC, oldMask);
  }
  ::SetTextColor(target, oldText);
  ::SetBkColor(target, oldBk);
  if (colourDC) ::DeleteDC(colourDC);
  if (maskDC) ::DeleteDC(maskDC);
  if (colour) ::DeleteObject(colour);
  if (mask) ::DeleteObject(mask);
  return TRUE;
}

BOOL DrawTransparentBitmap(CDC* dc, int x, int y, int w, int h, HBITMAP bitmap, int xSrc, int ySrc, int wSrc,
                           int hSrc, COLORREF key) {
  if (!dc || !bitmap) return TRUE;
  CDC source;
  source.CreateCompatibleDC(dc);
  // A bitmap can be selected into only one context at a time, so it is taken out again after
  // drawing, before source goes out of scope.
  HGDIOBJ old = ::SelectObject(source.GetSafeHdc(), bitmap);
  DrawTransparentDC(dc, x, y, w, h, &source, xSrc, ySrc, wSrc, hSrc, key);
  ::SelectObject(source.GetSafeHdc(), old);
  return TRUE;
}
