#include "framework/util/dpi_scale.h"

#include <cstdint>

int ScaleByDpi(int value, int dpi) {
  // In 64 bits: a large coordinate times the resolution must not overflow.
  return static_cast<int>(static_cast<std::int64_t>(value) * dpi / 96);
}
