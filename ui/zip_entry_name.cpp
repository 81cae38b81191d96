/*
 * Strips unwanted prefixes from archive entry names and tests whether a path stays inside its
 * folder. The two entry points are independent: cleaning writes into the caller's buffer, the test
 * only reads.
 */
#include "ui/zip_entry_name.h"

#include <cstring>

namespace {
// Loops because each cut can expose another prefix: "C:\a/../b" loses "C:", then "\", then
// "a/../", and a pointer to "b" inside the input is returned.
const char* SkipUnsafePrefix(const char* p) {
  static const char* const kParentParts[] = {"\\..\\", "\\../", "/../", "/..\\"};
  for (;;) {
    if (p[0] && p[1] == ':') {
      p += 2;
    } else if (p[0] == '\\' || p[0] == '/') {
      p += 1;
    } else if (p[0] == '.' && p[1] == '.' && (p[2] == '\\' || p[2] == '/')) {
      p += 3;
    } else {
      const char* found = nullptr;
      for (const char* part : kParentParts) {
        found = std::strstr(p, part);
        if (found) {
          p = found + 4;
          break;
        }
      }
      if (!found) return p;
    }
  }
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }
}  // namespace

void CleanZipEntryName(const char* name, char* out, std::size_t outSize) {
  if (outSize == 0) return;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(SkipUnsafePrefix(name ? name : ""));
  std::size_t n = 0;
  while (*p) {
    const std::size_t width = (IsGbkLeadByte(*p) && p[1]) ? 2 : 1;
    // The >= reserves the terminator's byte: with outSize 4 and two bytes written, a double-byte
    // character is dropped whole.
    if (n + width >= outSize) break;
    for (std::size_t i = 0; i < width; ++i) out[n++] = static_cast<char>(*p++);
  }
  out[n] = '\0';
}

bool IsConfinedZipPath(const char* path) {
  if (!path || !*path || IsSeparator(path[0]) || std::strchr(path, ':')) return false;
  const char* part = path;
  for (const char* p = path;; ++p) {
    // The string's end closes a part too, so a trailing ".." is caught, while "a..b" passes.
    if (*p == '\0' || IsSeparator(*p)) {
      if (p - part == 2 && part[0] == '.' && part[1] == '.') return false;
      if (*p == '\0') return true;
      part = p + 1;
    }
  }
}
