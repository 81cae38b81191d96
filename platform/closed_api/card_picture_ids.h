// Bitmap ids of the card-picture library "kvcardres.dll" and the sizes of its pictures.
// A face set holds one picture per face index (NormalizeCard of the code: suit x 13 + face - 1
// for the four suits, 52 the lower and 53 the higher joker).
#pragma once

namespace cardres {

constexpr int kFaceCount = 54;

// Upright cards of the own hand, the thrown cards and a large opposite hand.
constexpr int kLargeFaces = 28600;  // 28600-28653
constexpr int kLargeWidth = 71;
constexpr int kLargeHeight = 96;

// Cards lying sideways in the side seats' hands; the last two pictures are blank cards.
constexpr int kSideFaces = 28660;  // 28660-28715
constexpr int kSideFaceCount = 56;
constexpr int kSideWidth = 68;
constexpr int kSideHeight = 50;

// The opposite seat's small cards.
constexpr int kSmallFaces = 28720;  // 28720-28773
constexpr int kSmallWidth = 50;
constexpr int kSmallHeight = 68;

// Monochrome masks: 1 (white) where the picture is transparent, 0 (black) over the card.
constexpr int kLargeMaskSpare = 28596;
constexpr int kLargeMask = 28597;
constexpr int kSideMask = 28598;
constexpr int kSmallMask = 28599;

// Backs; 28785-28787 (large) and 28791 (sideways) are spares that the card board doesn't draw.
constexpr int kFirstBack = 28785;
constexpr int kLargeBack = 28788;
constexpr int kSideBack = 28789;
constexpr int kSmallBack = 28790;
constexpr int kSideBackSpare = 28791;
constexpr int kPileBack = 28792;
constexpr int kLastBack = 28792;

}  // namespace cardres
