/*
 * Stands in for the table window so that the real board and seat painter can draw into a memory
 * bitmap and be compared pixel by pixel. The table places its cells, builds the board and painter
 * on itself as host, and answers their calls by drawing or by recording them. Drawing goes through
 * one routine, with or without a clip, and Pixels reads the result back. Expected colours come
 * from the card library's own pictures, and a temporary ini points the hall's folder at that
 * library.
 */
#include "tests/game/board_fixture.h"

#include <cstring>
#include <fstream>

#include "framework/win32/test_seams.h"
#include "rules/card_codes.h"

namespace {

// The keep flags hold a cell's distance to the right or bottom edge of the client area. The centre
// flags keep it in the middle, and with no flag an axis stays as in the template.
struct CellSpec {
  const char* name;
  int x, y, w, h;  // dialog units
  bool keepRight, keepBottom, centreH, centreV;
};

// The table's layout template with the anchors the table view sets.
const CellSpec kCells[] = {
    {"100", 0, 95, 13, 103, false, false, false, true},   {"101", 134, 0, 103, 14, false, false, true, false},
    {"102", 357, 95, 13, 103, true, false, false, true},  {"103", 134, 337, 103, 14, false, true, true, false},
    {"110", 13, 117, 34, 60, false, false, false, true},  {"111", 155, 13, 60, 37, false, false, true, false},
    {"112", 323, 117, 34, 60, true, false, false, true},  {"113", 101, 282, 167, 55, false, true, true, false},
    {"120", 54, 125, 77, 49, false, false, false, true},  {"121", 112, 55, 147, 49, false, false, true, false},
    {"122", 265, 125, 51, 49, true, false, false, true},  {"123", 112, 217, 147, 49, false, true, true, false},
    {"130", 51, 142, 18, 15, false, false, false, true},  {"131", 176, 51, 18, 15, false, false, true, false},
    {"132", 302, 142, 18, 15, true, false, false, true},  {"133", 88, 259, 18, 15, false, true, true, false},
};
constexpr int kPixelsPerUnit = 2;
constexpr int kTemplateWidth = 370 * kPixelsPerUnit;
constexpr int kTemplateHeight = 351 * kPixelsPerUnit;

}  // namespace

// Works in two steps: the template rectangles are scaled to pixels and fitted to the strips, then
// each is moved by its anchors. Without a board the template widths stay.
void TableCells::Layout(int width, int height, const CCardBoard* board) {
  m_cells.clear();
  std::map<std::string, CRect> stored;
  for (const CellSpec& c : kCells) {
    stored[c.name] = CRect(c.x * kPixelsPerUnit, c.y * kPixelsPerUnit, (c.x + c.w) * kPixelsPerUnit,
                           (c.y + c.h) * kPixelsPerUnit);
  }
  if (board) {
    // The strips decide the widths: the own hand centred under its plate, seat 2's thrown cards
    // kept at the right, seat 0's at the left, seats 1 and 3 centred.
    auto widen = [&](const char* name, int newWidth, int anchorX, int mode) {
      // The left edge must be settled first, because mode 1 still needs the old right edge. In
      // mode 0 a strip of 671 about x 371 gets left 371 - 335 = 36 and right 707. Mode 2 keeps the
      // left edge.
      CRect& r = stored[name];
      if (mode == 0) r.left = anchorX - newWidth / 2;       // centred on anchorX
      if (mode == 1) r.left = r.right - newWidth;           // right edge kept
      r.right = r.left + newWidth;
    };
    const CRect plate = stored["103"];
    widen("113", board->GetHandStripSize(3).cx, (plate.left + plate.right) / 2, 0);
    widen("122", board->GetThrownStripSize(2).cx, 0, 1);
    widen("121", board->GetThrownStripSize(1).cx, stored["121"].CenterPoint().x, 0);
    widen("120", board->GetThrownStripSize(0).cx, 0, 2);
    widen("123", board->GetThrownStripSize(3).cx, stored["123"].CenterPoint().x, 0);
  }
  for (const CellSpec& c : kCells) {
    const CRect r = stored[c.name];
    int x = r.left, y = r.top;
    // Moves the cell by half the difference between client and template width: at 597 that is 298
    // - 370 = -72, so x 268 becomes 196.
    if (c.centreH) x = x + width / 2 - kTemplateWidth / 2;
    // The template's y is not used here, only the height: a cell 206 high in a client of 700
    // starts at 350 - 103 = 247.
    if (c.centreV) y = height / 2 - (r.bottom - y) / 2;
    // Keeps the gap to the right edge: x 714 of 740 leaves 26, so at width 739 the cell starts at
    // 713.
    if (c.keepRight) x = width - (kTemplateWidth - x);
    if (c.keepBottom) y = height - (kTemplateHeight - y);
    m_cells[c.name] = CRect(x, y, x + r.Width(), y + r.Height());
  }
}

bool TableCells::Get(const std::string& name, CRect& rect) const {
  auto it = m_cells.find(name);
  if (it == m_cells.end()) return false;
  rect = it->second;
  return true;
}

// --- the table ------------------------------------------------------------------------------

TestTable::TestTable(const ViewSize& size, int own, BOOL watch) : ownChair(own), watching(watch), m_size(size) {
  // The drawing context is set before the board and painter are built and cleared after they are
  // destroyed, so it is there for their whole lives.
  CDrawObjectBase::SetContext(this);
  HDC screen = ::GetDC(nullptr);
  m_buffer.Attach(::CreateCompatibleDC(screen));
  // Made from the screen's context, since a new memory context holds a monochrome bitmap and one
  // compatible with it would be monochrome too.
  m_bitmap.Attach(::CreateCompatibleBitmap(screen, size.width, size.height));
  ::ReleaseDC(nullptr, screen);
  m_oldBitmap = m_buffer.SelectObject(&m_bitmap);
  m_buffer.FillSolidRect(0, 0, size.width, size.height, kTableGreen);
  // A first layout without the board gives GetCellRect answers while the board is built. Once the
  // board has its slots, the last call fits the cells to its strips.
  m_cells.Layout(size.width, size.height, nullptr);
  m_board = std::make_unique<CCardBoard>(this);
  m_painter = std::make_unique<CSeatPainter>(this);
  m_board->ResetHandLayout();
  m_board->LayoutThrownSlots();
  m_board->LayoutPile();
  m_cells.Layout(size.width, size.height, m_board.get());
}

TestTable::~TestTable() {
  // The painter and board go while their host is still whole, and the bitmap is taken out of the
  // context before the members delete both.
  m_painter.reset();
  m_board.reset();
  m_buffer.SelectObject(m_oldBitmap);
  CDrawObjectBase::SetContext(nullptr);
}

// Matches the whole text, so a recorded call that carries a number, as StartStatusPoll does, must
// be asked for with it.
int TestTable::count(const std::string& call) const {
  int n = 0;
  for (const std::string& c : calls) n += c == call ? 1 : 0;
  return n;
}

BOOL TestTable::GetSeatUser(int chair, DWORD& userId, CString& name) const {
  auto it = seatUsers.find(chair);
  if (it == seatUsers.end()) return FALSE;
  userId = it->second.first;
  name = it->second.second.c_str();
  return TRUE;
}

BOOL TestTable::GetCellRect(const char* name, CRect& rect) const { return m_cells.Get(name, rect) ? TRUE : FALSE; }

// The order sets what covers what: background, plates, board, then the clock on top. A null clip
// draws the whole client area.
void TestTable::Draw(CDC* dc, const CRect* clip, int hiddenThrownSeat) {
  const CRect all(0, 0, m_size.width, m_size.height);
  DrawBackground(dc, clip ? *clip : all);
  m_painter->DrawPlates(dc, clip);
  m_board->DrawBoard(dc, clip, hiddenThrownSeat);
  if (m_painter->IsClockShown()) m_painter->DrawClock(dc);
}

void TestTable::FullRepaint() {
  Draw(&m_buffer, nullptr, -1);
  presented.push_back(CRect(0, 0, m_size.width, m_size.height));
}

void TestTable::RedrawRegion(const CRect& rect, int hiddenThrownSeat) {
  // Without the save and restore, the clip of this call would remain and narrow each later
  // drawing.
  const int saved = m_buffer.SaveDC();
  ::IntersectClipRect(m_buffer.GetSafeHdc(), rect.left, rect.top, rect.right, rect.bottom);
  Draw(&m_buffer, &rect, hiddenThrownSeat);
  m_buffer.RestoreDC(saved);
  presented.push_back(rect);
}

void TestTable::LayoutTableCells() {
  calls.push_back("LayoutTableCells");
  Relayout();
}

void TestTable::ShowTeamSigns() {
  calls.push_back("ShowTeamSigns");
  BYTE teams[kTableChairs];
  for (int chair = 0; chair < kTableChairs; ++chair) teams[chair] = m_state.Info().chairs[chair].team;
  m_painter->SetTeams(teams);
}

void TestTable::OnGameEventShowHand(int chair, int count, const int* cards) {
  // Copies kHandSlots entries whatever the count is, so the caller must pass a full array of
  // slots.
  shownHands.push_back(ShownHand{chair, count, std::vector<int>(cards, cards + kHandSlots)});
  const int seat = m_board->ChairToSeat(chair);
  if (m_board->TurnHandFaceUp(seat, count, cards)) m_board->RepaintSeat(seat);
}

ScreenImage TestTable::Pixels() const {
  ScreenImage image;
  image.width = m_size.width;
  image.height = m_size.height;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  format.bmiHeader.biWidth = image.width;
  // A negative height asks for the top row first. At 32 bits a row needs no padding, so width x
  // height entries hold the image.
  format.bmiHeader.biHeight = -image.height;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  // The bitmap cannot be read while it is selected into the back buffer's context.
  HGDIOBJ held = ::SelectObject(m_buffer.GetSafeHdc(), m_oldBitmap ? m_oldBitmap->GetSafeHandle() : nullptr);
  ::GetDIBits(m_buffer.GetSafeHdc(), static_cast<HBITMAP>(m_bitmap.GetSafeHandle()), 0, image.height,
              image.pixels.data(), &format, DIB_RGB_COLORS);
  ::SelectObject(m_buffer.GetSafeHdc(), held);
  // The top byte is no part of the colour and is cleared so that pixels compare equal.
  for (auto& p : image.pixels) p &= 0xFFFFFF;
  return image;
}

// --- the hall's folder ----------------------------------------------------------------------

std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder = path;
  // Keeps the last separator. Without one, npos + 1 wraps to 0 and the result is empty.
  return folder.substr(0, folder.find_last_of("\\/") + 1);
}

HallFolder::HallFolder(const std::string& libraryFolder) {
  // The program name is appended directly below, so a given folder must end in a backslash.
  m_folder = libraryFolder.empty() ? ProgramFolder() : libraryFolder;
  char temp[MAX_PATH] = {};
  ::GetTempPathA(MAX_PATH, temp);
  // The process id keeps test programs running at once apart, but two of these objects in one
  // process would share the folder.
  m_iniFolder = std::string(temp) + "board-hall-" + std::to_string(::GetCurrentProcessId());
  ::CreateDirectoryA(m_iniFolder.c_str(), nullptr);
  const std::string ini = m_iniFolder + "\\fenq.ini";
  ::WritePrivateProfileStringA("SYSTEM", "ExePath", (m_folder + "hall.exe").c_str(), ini.c_str());
  SetHallIniFolderForTesting(m_iniFolder.c_str());
}

HallFolder::~HallFolder() {
  SetHallIniFolderForTesting(nullptr);
  ::DeleteFileA((m_iniFolder + "\\fenq.ini").c_str());
  ::RemoveDirectoryA(m_iniFolder.c_str());
}

// --- the library's pictures -----------------------------------------------------------------

LibraryPictures::LibraryPictures() {
  m_library = ::LoadLibraryExA((ProgramFolder() + "kvcardres.dll").c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
}

LibraryPictures::~LibraryPictures() {
  if (m_library) ::FreeLibrary(m_library);
}

const ScreenImage& LibraryPictures::Picture(int id) {
  auto it = m_pictures.find(id);
  if (it != m_pictures.end()) return it->second;
  // The entry is made before loading, so a missing picture stays cached as an empty image. Map
  // references survive later insertions, which lets CardPixel hold two at once.
  ScreenImage& image = m_pictures[id];
  HBITMAP bitmap = m_library ? ::LoadBitmapA(m_library, MAKEINTRESOURCEA(id)) : nullptr;
  BITMAP info{};
  if (!bitmap || !::GetObjectA(bitmap, sizeof info, &info)) return image;
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  format.bmiHeader.biWidth = info.bmWidth;
  format.bmiHeader.biHeight = -info.bmHeight;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  image.width = info.bmWidth;
  image.height = info.bmHeight;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  HDC screen = ::GetDC(nullptr);
  ::GetDIBits(screen, bitmap, 0, info.bmHeight, image.pixels.data(), &format, DIB_RGB_COLORS);
  ::ReleaseDC(nullptr, screen);
  ::DeleteObject(bitmap);
  for (auto& p : image.pixels) p &= 0xFFFFFF;
  return image;
}

// Picks the picture and its mask by style, then reads both at the same point. The face pictures
// follow each other by normalized code, and the pile shows its back even for faceUp.
long long LibraryPictures::CardPixel(int style, int code, bool faceUp, int dx, int dy) {
  int picture = 0, mask = 0;
  const int n = NormalizeCard(code);
  switch (style) {
    case 0:
      picture = faceUp ? cardres::kSideFaces + n : cardres::kSideBack;
      mask = cardres::kSideMask;
      break;
    case 1:
      picture = faceUp ? cardres::kSmallFaces + n : cardres::kSmallBack;
      mask = cardres::kSmallMask;
      break;
    case 4:  // the pile
      picture = cardres::kPileBack;
      mask = cardres::kSmallMask;
      break;
    default:
      picture = faceUp ? cardres::kLargeFaces + n : cardres::kLargeBack;
      mask = cardres::kLargeMask;
      break;
  }
  const ScreenImage& m = Picture(mask);
  const ScreenImage& p = Picture(picture);
  // Tested before any pixel is read. A missing picture has size 0 and so gives -1 everywhere.
  if (dx < 0 || dy < 0 || dx >= p.width || dy >= p.height) return -1;
  if (m.At(dx, dy) != 0) return -1;
  return p.At(dx, dy);
}

void FillRoundStart(TableInfo& info, const std::vector<int>& ownHand, int dealStartChair, int ownChair) {
  std::memset(&info, 0, sizeof info);
  info.zero1280 = -1;
  info.status = 0x40001;
  info.turnSeconds = 30;
  info.dealStartSeat = dealStartChair;
  // Empty slots must be -1, because the zero left by memset is itself a card code.
  std::fill(std::begin(info.ownHand), std::end(info.ownHand), -1);
  std::fill(std::begin(info.partnerHand), std::end(info.partnerHand), -1);
  std::fill(std::begin(info.lastPlayCards), std::end(info.lastPlayCards), -1);
  std::copy(ownHand.begin(), ownHand.end(), info.ownHand);
  // With start chair 2, chairs 2 and 1 hold 41 cards and chairs 3 and 0 hold 40, 162 in all.
  for (int chair = 0; chair < kTableChairs; ++chair) {
    // The chair that starts the deal and the one dealt next get 41 cards.
    const bool first = chair == dealStartChair || chair == (dealStartChair + 3) % kTableChairs;
    info.chairs[chair].chair = chair;
    info.chairs[chair].cardsLeft = static_cast<BYTE>(first ? 41 : 40);
    info.cardsHeld[chair] = first ? 41 : 40;
  }
  (void)ownChair;
}
