/*
 * Creates the GDI fonts from one shared bold GB2312 description; the points font changes its
 * height, width and face before creation.
 */
#include "game/win32/bid/button_font.h"

#include <cstring>

namespace {

LOGFONTA KaiBold() {
  LOGFONTA font{};
  font.lfHeight = -16;
  font.lfWeight = FW_BOLD;
  font.lfCharSet = GB2312_CHARSET;
  font.lfOutPrecision = OUT_STROKE_PRECIS;
  font.lfClipPrecision = CLIP_STROKE_PRECIS;
  font.lfQuality = DRAFT_QUALITY;
  font.lfPitchAndFamily = VARIABLE_PITCH;
  std::strncpy(font.lfFaceName, "楷体_GB2312", LF_FACESIZE - 1);
  return font;
}

}  // namespace

BOOL CreateButtonFont(CFont& font) {
  const LOGFONTA logFont = KaiBold();
  return font.CreateFontIndirect(&logFont);
}

BOOL CreatePointsFont(CFont& font) {
  LOGFONTA logFont = KaiBold();
  logFont.lfHeight = 40;
  logFont.lfWidth = 24;
  // strncpy fills the rest of the field with zeros, so nothing of the longer first face name
  // remains.
  std::strncpy(logFont.lfFaceName, "System", LF_FACESIZE - 1);
  return font.CreateFontIndirect(&logFont);
}
