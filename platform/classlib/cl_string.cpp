#include "platform/classlib/cl_string.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/classlib/cl_thread.h"

namespace {

// Steps over one character: two bytes for a lead byte followed by a trail byte.
size_t CharLength(const std::string& text, size_t pos) {
  if (IsDBCSLeadByte(static_cast<BYTE>(text[pos])) && pos + 1 < text.size()) return 2;
  return 1;
}

}  // namespace

int CString::Compare(const char* other) const { return std::strcmp(text_.c_str(), other ? other : ""); }

int CString::CompareNoCase(const char* other) const { return lstrcmpiA(text_.c_str(), other ? other : ""); }

CString CString::Left(int count) const {
  if (count < 0) count = 0;
  return CString(text_.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
  if (count < 0) count = 0;
  if (count >= GetLength()) return *this;
  return CString(text_.substr(text_.size() - static_cast<size_t>(count)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  if (first < 0) first = 0;
  if (count < 0 || first >= GetLength()) return CString();
  return CString(text_.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

int CString::Find(char ch, int start) const {
  for (size_t i = start > 0 ? static_cast<size_t>(start) : 0; i < text_.size(); i += CharLength(text_, i)) {
    if (text_[i] == ch) return static_cast<int>(i);
  }
  return -1;
}

int CString::Find(const char* sub, int start) const {
  if (!sub) return -1;
  size_t n = std::strlen(sub);
  for (size_t i = start > 0 ? static_cast<size_t>(start) : 0; i + n <= text_.size(); i += CharLength(text_, i)) {
    if (text_.compare(i, n, sub) == 0) return static_cast<int>(i);
  }
  return -1;
}

int CString::ReverseFind(char ch) const {
  int found = -1;
  for (size_t i = 0; i < text_.size(); i += CharLength(text_, i)) {
    if (text_[i] == ch) found = static_cast<int>(i);
  }
  return found;
}

void CString::MakeUpper() {
  for (size_t i = 0; i < text_.size(); i += CharLength(text_, i)) {
    if (text_[i] >= 'a' && text_[i] <= 'z') text_[i] = static_cast<char>(text_[i] - 'a' + 'A');
  }
}

void CString::MakeLower() {
  for (size_t i = 0; i < text_.size(); i += CharLength(text_, i)) {
    if (text_[i] >= 'A' && text_[i] <= 'Z') text_[i] = static_cast<char>(text_[i] - 'A' + 'a');
  }
}

CString& CString::TrimLeft() {
  size_t n = 0;
  while (n < text_.size() && (text_[n] == ' ' || text_[n] == '\t' || text_[n] == '\r' || text_[n] == '\n')) ++n;
  text_.erase(0, n);
  return *this;
}

CString& CString::TrimRight() {
  while (!text_.empty()) {
    char c = text_.back();
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
    text_.pop_back();
  }
  return *this;
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (n < 0) {
    va_end(again);
    text_.clear();
    return;
  }
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, again);
  va_end(again);
  out.resize(static_cast<size_t>(n));
  text_.swap(out);
}

BOOL CString::LoadString(UINT id) {
  char buffer[1024];
  int n = ::LoadStringA(AfxGetResourceHandle(), id, buffer, sizeof buffer);
  if (n <= 0) return FALSE;
  text_.assign(buffer, static_cast<size_t>(n));
  return TRUE;
}

char* CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) text_.resize(static_cast<size_t>(minLength));
  return text_.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) newLength = static_cast<int>(std::strlen(text_.c_str()));
  text_.resize(static_cast<size_t>(newLength));
}
