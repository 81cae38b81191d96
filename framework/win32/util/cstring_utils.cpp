/*
 * Both helpers write into the caller's CString; the prefix work happens in a std::string copy that
 * is then assigned back.
 */
#include "framework/win32/util/cstring_utils.h"

#include "framework/util/http_prefix.h"

#include <string>

CString& IntToString(CString& out, int n) {
  out.Format("%d", n);
  return out;
}

void EnsureHttpPrefix(CString& address) {
  std::string text = address.str();
  EnsureHttpPrefix(text);
  address = text.c_str();
}
