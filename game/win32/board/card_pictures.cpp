#include "game/win32/board/card_pictures.h"

#include "game/board/card_board_model.h"
#include "netlib/core/text_log.h"
#include "rules/card_codes.h"

namespace {

// DSna: the destination where the source is black, black where it is white.
constexpr DWORD kAndNotSource = 0x00220326;

// One picture of the library as a 32-bit top-down DIB section with the picture's own colours (a
// mask's 1 bits white, its 0 bits black). Under Wine selecting a device-dependent bitmap into a
// context goes to the server, and every card drawn selects two; a DIB section is selected in
// the process. The same colours as the device-dependent bitmap on a true-colour screen, so the
// drawing gives the same pixels.
HBITMAP LoadPicture(HMODULE library, int id, HDC scratch) {
  HBITMAP source = static_cast<HBITMAP>(
      ::LoadImageA(library, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (!source) return nullptr;
  BITMAP info{};
  HBITMAP picture = nullptr;
  if (::GetObjectA(source, sizeof info, &info) && info.bmWidth > 0 && info.bmHeight > 0) {
    BITMAPINFO bits{};
    bits.bmiHeader.biSize = sizeof bits.bmiHeader;
    bits.bmiHeader.biWidth = info.bmWidth;
    bits.bmiHeader.biHeight = -info.bmHeight;
    bits.bmiHeader.biPlanes = 1;
    bits.bmiHeader.biBitCount = 32;
    bits.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    picture = ::CreateDIBSection(nullptr, &bits, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (picture && ::GetDIBits(scratch, source, 0, static_cast<UINT>(info.bmHeight), pixels, &bits,
                               DIB_RGB_COLORS) != info.bmHeight) {
      ::DeleteObject(picture);
      picture = nullptr;
    }
  }
  ::DeleteObject(source);
  return picture;
}

template <size_t N>
void LoadRange(HMODULE library, HBITMAP (&out)[N], int firstId, HDC scratch) {
  for (size_t i = 0; i < N; ++i) out[i] = LoadPicture(library, firstId + static_cast<int>(i), scratch);
}

template <size_t N>
void FreeRange(HBITMAP (&bitmaps)[N]) {
  for (HBITMAP& b : bitmaps) {
    if (b) ::DeleteObject(b);
    b = nullptr;
  }
}

template <size_t N>
int CountRange(const HBITMAP (&bitmaps)[N]) {
  int n = 0;
  for (HBITMAP b : bitmaps) n += b ? 1 : 0;
  return n;
}

}  // namespace

CCardPictures::CCardPictures() {
  m_pictureDC = ::CreateCompatibleDC(nullptr);
  m_maskDC = ::CreateCompatibleDC(nullptr);
}

CCardPictures::~CCardPictures() {
  Free();
  if (m_pictureDC) ::DeleteDC(m_pictureDC);
  if (m_maskDC) ::DeleteDC(m_maskDC);
}

void CCardPictures::Load(const char* libraryPath) {
  Free();
  m_libraryPath = libraryPath ? libraryPath : "";
}

void CCardPictures::EnsureLoaded() {
  if (m_libraryPath.empty()) return;
  const std::string path = std::move(m_libraryPath);
  m_libraryPath.clear();
  LoadNow(path.c_str());
}

void CCardPictures::LoadNow(const char* libraryPath) {
  if (!*libraryPath) return;
  // The library is an outside file that only holds pictures: mapped as data, its code never runs.
  HMODULE library = ::LoadLibraryExA(libraryPath, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!library) {
    // The table plays on without cards drawn; the log says why, once a load.
    const DWORD error = ::GetLastError();
    if (::GetFileAttributesA(libraryPath) == INVALID_FILE_ATTRIBUTES) {
      LogPrintf("card pictures: %s is missing (error %lu): no card is drawn", libraryPath,
                static_cast<unsigned long>(error));
    } else {
      LogPrintf("card pictures: %s is no picture library (error %lu): no card is drawn", libraryPath,
                static_cast<unsigned long>(error));
    }
    return;
  }
  // The scratch context only reads the pictures' bits: nothing is selected into it.
  HDC scratch = m_pictureDC;
  LoadRange(library, m_faceA, cardres::kLargeFaces, scratch);
  LoadRange(library, m_faceB, cardres::kSideFaces, scratch);
  LoadRange(library, m_faceC, cardres::kSmallFaces, scratch);
  LoadRange(library, m_largeMasks, cardres::kLargeMaskSpare, scratch);
  LoadRange(library, m_smallMasks, cardres::kSideMask, scratch);
  LoadRange(library, m_backs, cardres::kFirstBack, scratch);
  LoadRange(library, m_moreBacks, cardres::kSideBack, scratch);
  ::FreeLibrary(library);
  const int loaded = CountPictures();
  if (loaded < kPictureCount)
    LogPrintf("card pictures: %s holds %d of the %d pictures: the others are not drawn", libraryPath, loaded,
              kPictureCount);
  for (HBITMAP face : m_faceA) Premask(face, m_largeMasks[1]);
  for (HBITMAP face : m_faceB) Premask(face, m_smallMasks[0]);
  for (HBITMAP face : m_faceC) Premask(face, m_smallMasks[1]);
  Premask(m_backs[3], m_largeMasks[1]);
  Premask(m_moreBacks[0], m_smallMasks[0]);
  Premask(m_moreBacks[1], m_smallMasks[1]);
  Premask(m_moreBacks[3], m_smallMasks[1]);
}

void CCardPictures::SelectPair(HBITMAP picture, HBITMAP mask) {
  HGDIOBJ oldPicture = ::SelectObject(m_pictureDC, picture);
  HGDIOBJ oldMask = ::SelectObject(m_maskDC, mask);
  if (!m_pictureDefault) m_pictureDefault = oldPicture;
  if (!m_maskDefault) m_maskDefault = oldMask;
}

void CCardPictures::Premask(HBITMAP picture, HBITMAP mask) {
  if (!picture || !mask || !m_pictureDC || !m_maskDC) return;
  BITMAP info{};
  if (!::GetObjectA(picture, sizeof info, &info)) return;
  SelectPair(picture, mask);
  // The mask's white (transparent) turns the picture black there, its black keeps it.
  ::BitBlt(m_pictureDC, 0, 0, info.bmWidth, info.bmHeight, m_maskDC, 0, 0, kAndNotSource);
}

void CCardPictures::Free() {
  m_libraryPath.clear();
  // Deselect first: a bitmap selected into a context cannot be deleted.
  if (m_pictureDefault) ::SelectObject(m_pictureDC, m_pictureDefault);
  if (m_maskDefault) ::SelectObject(m_maskDC, m_maskDefault);
  m_pictureDefault = m_maskDefault = nullptr;
  FreeRange(m_faceA);
  FreeRange(m_faceB);
  FreeRange(m_faceC);
  FreeRange(m_largeMasks);
  FreeRange(m_smallMasks);
  FreeRange(m_backs);
  FreeRange(m_moreBacks);
}

int CCardPictures::LoadedCount() const {
  // The pictures are the library's, read on first use: counting them is such a use.
  const_cast<CCardPictures*>(this)->EnsureLoaded();
  return CountPictures();
}

int CCardPictures::CountPictures() const {
  return CountRange(m_faceA) + CountRange(m_faceB) + CountRange(m_faceC) + CountRange(m_largeMasks) +
         CountRange(m_smallMasks) + CountRange(m_backs) + CountRange(m_moreBacks);
}

SIZE CCardPictures::CardSize(int style) {
  switch (style) {
    case kStyleSide: return SIZE{cardres::kSideWidth, cardres::kSideHeight};
    case kStyleSmall: return SIZE{cardres::kSmallWidth, cardres::kSmallHeight};
    default: return SIZE{cardres::kLargeWidth, cardres::kLargeHeight};
  }
}

void CCardPictures::DrawCard(HDC dc, int style, int code, BOOL faceUp, int x, int y) {
  EnsureLoaded();
  const bool face = faceUp != 0 && code != kHiddenCard;  // a hidden card of a shown hand: its back
  if (face && !IsDealtCardCode(code)) return;  // an empty or unknown slot shows nothing
  const int index = face ? NormalizeCard(code) : 0;
  HBITMAP picture = nullptr;
  HBITMAP mask = nullptr;
  switch (style) {
    case kStyleSide:
      picture = face ? m_faceB[index] : m_moreBacks[0];
      mask = m_smallMasks[0];
      break;
    case kStyleSmall:
      picture = face ? m_faceC[index] : m_moreBacks[1];
      mask = m_smallMasks[1];
      break;
    default:
      picture = face ? m_faceA[index] : m_backs[3];
      mask = m_largeMasks[1];
      break;
  }
  Blit(dc, picture, mask, x, y + (style == kStyleLargeLow ? kSelectedRise : 0), CardSize(style));
}

void CCardPictures::DrawPileCard(HDC dc, int x, int y) {
  EnsureLoaded();
  Blit(dc, m_moreBacks[3], m_smallMasks[1], x, y, CardSize(kStyleSmall));
}

void CCardPictures::Blit(HDC dc, HBITMAP picture, HBITMAP mask, int x, int y, SIZE size) {
  if (!picture || !mask || !m_pictureDC || !m_maskDC) return;
  SelectPair(picture, mask);
  // What BlitWithMask does, on a picture blackened outside its mask already: a hole the shape of
  // the card (the mask is in colour, so the context's text and background colours play no part),
  // then the card ORed into it.
  ::BitBlt(dc, x, y, size.cx, size.cy, m_maskDC, 0, 0, SRCAND);
  ::BitBlt(dc, x, y, size.cx, size.cy, m_pictureDC, 0, 0, SRCPAINT);
}
