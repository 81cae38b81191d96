/*
 * Decodes a PNG from an open file or a block of memory into top-down BGRA pixels. Both entry
 * points differ only in the input they attach; the shared template sets up libpng, asks it to turn
 * the picture's format into four bytes a pixel, reads the rows and premultiplies them. A libpng
 * error jumps back into the template, which then returns false with the output still empty.
 */
#include "ui/png_pixels.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace {

struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  // Runs after a jump too, because the jump lands inside the reader's scope.
  ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// A broken picture is refused, not reported on the console: the error ends the decode quietly.
[[noreturn]] void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietWarning(png_structp, png_const_charp) {}

struct MemorySource {
  const unsigned char* data;
  size_t size;
  size_t at;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
  // Subtracting cannot wrap, since at never passes size, whereas at + length could overflow.
  if (length > source->size - source->at) png_error(png, "truncated");
  std::memcpy(out, source->data + source->at, length);
  source->at += length;
}

// The source is set by `attach` inside the jump's reach, so that libpng's errors end up here.
template <typename Attach>
bool Decode(Attach attach, PngPixels& out) {
  out = PngPixels();
  std::vector<png_byte> pixels;
  std::vector<png_bytep> rows;  // outside the jump's reach: an error longjmps past this block
  png_uint_32 width = 0, height = 0;
  bool alpha = false;
  bool ok = false;
  {
    PngReader reader;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    reader.info = reader.png ? png_create_info_struct(reader.png) : nullptr;
    if (reader.info && !setjmp(png_jmpbuf(reader.png))) {
      attach(reader.png);
      png_read_info(reader.png, reader.info);
      width = png_get_image_width(reader.png, reader.info);
      height = png_get_image_height(reader.png, reader.info);
      if (width == 0 || height == 0 || width > kMaxPngSide || height > kMaxPngSide) png_error(reader.png, "size");
      png_set_expand(reader.png);
      png_set_strip_16(reader.png);
      png_set_gray_to_rgb(reader.png);
      // Asked before the update below, while the colour type is still the file's own; a tRNS chunk
      // does not show in it and is checked separately.
      alpha = (png_get_color_type(reader.png, reader.info) & PNG_COLOR_MASK_ALPHA) != 0 ||
              png_get_valid(reader.png, reader.info, PNG_INFO_tRNS);
      png_set_bgr(reader.png);
      // Pictures without alpha get an opaque fourth byte, so both kinds come out four bytes wide.
      png_set_filler(reader.png, 0xFF, PNG_FILLER_AFTER);
      png_set_interlace_handling(reader.png);
      png_read_update_info(reader.png, reader.info);
      if (png_get_rowbytes(reader.png, reader.info) != width * 4) png_error(reader.png, "layout");
      pixels.resize(static_cast<size_t>(width) * height * 4);
      rows.resize(height);
      for (png_uint_32 y = 0; y < height; ++y) rows[y] = &pixels[static_cast<size_t>(y) * width * 4];
      png_read_image(reader.png, rows.data());
      png_read_end(reader.png, nullptr);
      // Reached only after the trailing chunks are read as well, so a file cut off behind its
      // pixels is refused.
      ok = true;
    }
  }
  if (!ok) return false;
  if (alpha) {  // AlphaBlend wants premultiplied colours
    for (size_t i = 0; i < pixels.size(); i += 4) {
      const unsigned a = pixels[i + 3];
      // Rounds down: a colour of 200 at alpha 128 becomes 100.
      for (int c = 0; c < 3; ++c) pixels[i + c] = static_cast<png_byte>(pixels[i + c] * a / 255);
    }
  }
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.alpha = alpha;
  out.bgra.assign(pixels.begin(), pixels.end());
  return true;
}

}  // namespace

bool DecodePngFile(std::FILE* file, PngPixels& out) {
  if (!file) {
    out = PngPixels();
    return false;
  }
  return Decode([file](png_structp png) { png_init_io(png, file); }, out);
}

bool DecodePngBytes(const unsigned char* data, size_t size, PngPixels& out) {
  // Null data counts as zero bytes, so the first read fails as truncated.
  MemorySource source{data, data ? size : 0, 0};
  return Decode([&source](png_structp png) { png_set_read_fn(png, &source, ReadFromMemory); }, out);
}
