// Any bytes as Base64 text; and as bytes, which must come back from their own encoding: the text
// form with the platform's pad, the bytes form (no line breaks) with either padding. (A text
// that ends in blanks decodes to nothing, as this decoder reads it: a standard text of whole
// lines is never decoded by the program.)
#include <cstdint>
#include <string>
#include <vector>

#include "netlib/core/base64_coder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CBase64Coder coder;
  std::vector<BYTE> decoded;
  coder.Decode(std::string(reinterpret_cast<const char*>(data), size), decoded);
  std::vector<BYTE> bytes(data, data + size);
  std::string text;
  coder.Encode(bytes, text, Base64Padding::kPlatform);
  std::vector<BYTE> back;
  if (!coder.Decode(text, back) || back != bytes) __builtin_trap();
  for (Base64Padding padding : {Base64Padding::kPlatform, Base64Padding::kStandard}) {
    std::vector<BYTE> chars;
    coder.Encode(bytes, chars, padding);
    coder.Decode(chars, back);
    if (back != bytes) __builtin_trap();
  }
  return 0;
}
