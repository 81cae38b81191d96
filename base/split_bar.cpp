/*
 * Cuts and trims C strings inside the caller's own buffer, which must be writable and outlive the
 * fields.
 */
#include "base/split_bar.h"

#include <cstring>

int SplitBar(char* text, char** fields, int max, char** rest) {
  if (!text) return 0;
  if (max <= 0) {  // nothing taken: all of the text is the rest
    if (rest) *rest = text;
    return 0;
  }
  int count = 0;
  char* p = text;
  for (;;) {
    fields[count++] = p;
    while (*p && *p != '|') ++p;
    if (!*p || count >= max) break;
    *p++ = '\0';
  }
  // Must look at *p before the bar is overwritten: "a|b|c" with max 2 leaves *rest at "c".
  if (rest) *rest = *p ? p + 1 : nullptr;
  if (*p) *p = '\0';
  return count;
}

char* TrimSpaces(char* text) {
  if (!text) return text;
  size_t len = std::strlen(text);
  while (len > 0 && text[len - 1] == ' ') text[--len] = '\0';
  size_t start = 0;
  while (text[start] == ' ') ++start;
  if (start) std::memmove(text, text + start, len - start + 1);
  return text;
}
