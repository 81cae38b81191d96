// Turns raw pictures into PNG files with libpng, for the asset generators (which write only
// the standard library's formats): each pair of arguments is a binary PPM (P6, maxval 255) and
// the PNG to write. The PNGs are 8-bit RGB without a time stamp, so the same picture always
// gives the same bytes.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Picture {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<unsigned char> rgb;
};

// Reads "P6 w h 255" and the pixels; false for anything else.
bool ReadPpm(const char* path, Picture& picture, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open";
    return false;
  }
  std::string magic;
  unsigned maxval = 0;
  in >> magic >> picture.width >> picture.height >> maxval;
  if (!in || magic != "P6" || maxval != 255 || picture.width == 0 || picture.height == 0 ||
      picture.width > 16384 || picture.height > 16384) {
    error = "not a binary PPM of 8-bit channels";
    return false;
  }
  in.get();  // the one blank after the header
  const size_t size = static_cast<size_t>(picture.width) * picture.height * 3;
  picture.rgb.resize(size);
  in.read(reinterpret_cast<char*>(picture.rgb.data()), static_cast<std::streamsize>(size));
  if (static_cast<size_t>(in.gcount()) != size) {
    error = "the pixels are cut short";
    return false;
  }
  return true;
}

bool WritePng(const char* path, const Picture& picture, std::string& error) {
  FILE* out = std::fopen(path, "wb");
  if (!out) {
    error = "cannot create";
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  volatile bool ok = false;  // read again after a jump out of libpng
  if (png && info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, out);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (unsigned y = 0; y < picture.height; ++y)
      png_write_row(png, picture.rgb.data() + static_cast<size_t>(y) * picture.width * 3);
    png_write_end(png, nullptr);
    ok = true;
  } else {
    error = "libpng failed";
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  if (std::fclose(out) != 0 && ok) {
    error = "cannot write";
    ok = false;
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) {
    std::fprintf(stderr, "usage: trud_pngwrite IN.ppm OUT.png [IN.ppm OUT.png ...]\n");
    return 2;
  }
  for (int i = 1; i + 1 < argc; i += 2) {
    Picture picture;
    std::string error;
    if (!ReadPpm(argv[i], picture, error)) {
      std::fprintf(stderr, "%s: %s\n", argv[i], error.c_str());
      return 1;
    }
    if (!WritePng(argv[i + 1], picture, error)) {
      std::fprintf(stderr, "%s: %s\n", argv[i + 1], error.c_str());
      return 1;
    }
  }
  return 0;
}
