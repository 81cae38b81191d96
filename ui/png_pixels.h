// A PNG picture decoded to 32-bit pixels, blue-green-red-alpha from the top row down, with the
// colours premultiplied by alpha when the picture has transparency: the waiting banner's frames
// before they become a bitmap. A thin layer over libpng; portable, so that it is fuzzed natively.
#pragma once

#include <cstddef>
#include <cstdio>
#include <vector>

struct PngPixels {
  int width = 0;
  int height = 0;
  bool alpha = false;
  std::vector<unsigned char> bgra;  // width * height * 4
};

// Larger pictures are refused: a banner frame is a few hundred pixels wide.
constexpr int kMaxPngSide = 4096;

// Any PNG libpng reads (palette, grey, 16-bit and transparency expanded); false, and out left
// empty, when the bytes are no PNG of at most kMaxPngSide a side.
bool DecodePngFile(std::FILE* file, PngPixels& out);
bool DecodePngBytes(const unsigned char* data, size_t size, PngPixels& out);
