// Any bytes as a BMP file: the decoder either refuses them or reads only inside them.
#include <cstdint>
#include <vector>

#include "ui/bmp_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  BmpLayout layout;
  if (!ParseBmp(data, size, &layout)) return 0;
  const std::size_t pixels = static_cast<std::size_t>(layout.width) * layout.height;
  if (!layout.converted && pixels > (1u << 22)) return 0;  // a blank picture: nothing read from the file
  const std::size_t pitch = (static_cast<std::size_t>(layout.width) * 2 + 3) & ~std::size_t{3};
  std::vector<WORD> surface(pitch / 2 * layout.height);
  std::vector<BYTE> alpha(layout.bitsPerPixel == 32 ? pixels : 0);
  DecodeBmp(data, layout, surface.data(), pitch, alpha.empty() ? nullptr : alpha.data());
  return 0;
}
