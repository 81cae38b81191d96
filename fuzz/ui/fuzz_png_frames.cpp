// Arbitrary bytes as a banner frame through the PNG decoder: a picture it accepts has a size
// within its limit and exactly its pixels' bytes, premultiplied colours never above their alpha;
// one it refuses leaves nothing behind.
#include "ui/png_pixels.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
void Require(bool condition) {
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<unsigned char> bytes(data, data + size);  // exactly as long as given
  PngPixels picture;
  if (!DecodePngBytes(bytes.empty() ? nullptr : bytes.data(), bytes.size(), picture)) {
    Require(picture.width == 0 && picture.height == 0 && picture.bgra.empty());
    return 0;
  }
  Require(picture.width > 0 && picture.width <= kMaxPngSide && picture.height > 0 && picture.height <= kMaxPngSide);
  Require(picture.bgra.size() == static_cast<size_t>(picture.width) * picture.height * 4);
  for (size_t i = 0; i < picture.bgra.size(); i += 4) {
    if (!picture.alpha) {
      Require(picture.bgra[i + 3] == 0xFF);
      continue;
    }
    for (int c = 0; c < 3; ++c) Require(picture.bgra[i + c] <= picture.bgra[i + 3]);
  }
  return 0;
}
