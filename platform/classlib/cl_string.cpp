/*
 * Implements a text class over a std::string of bytes in the system's ANSI code page. Searches and
 * case changes step by whole characters, so that the second byte of a double-byte character is not
 * taken for a letter or separator; lengths and positions count bytes. Callers may write into the
 * text directly between GetBuffer and ReleaseBuffer.
 */
#include "platform/classlib/cl_string.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/classlib/cl_thread.h"

namespace {

// Steps over one character: two bytes for a lead byte followed by a trail byte.
size_t CharLength(const std::string& text, size_t pos) {
  // A lead byte at the very end counts as 1, so a step never runs past the text.
  if (IsDBCSLeadByte(static_cast<BYTE>(text[pos])) && pos + 1 < text.size()) return 2;
  return 1;
}

}  // namespace

int CString::Compare(const char* other) const { return std::strcmp(m_text.c_str(), other ? other : ""); }

int CString::CompareNoCase(const char* other) const { return lstrcmpiA(m_text.c_str(), other ? other : ""); }

CString CString::Left(int count) const {
  if (count < 0) count = 0;
  return CString(m_text.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
  if (count < 0) count = 0;
  if (count >= GetLength()) return *this;
  return CString(m_text.substr(m_text.size() - static_cast<size_t>(count)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  if (first < 0) first = 0;
  // substr throws for a start beyond the end, so that case is caught first.
  if (count < 0 || first >= GetLength()) return CString();
  return CString(m_text.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

int CString::Find(char ch, int start) const {
  for (size_t i = start > 0 ? static_cast<size_t>(start) : 0; i < m_text.size(); i += CharLength(m_text, i)) {
    if (m_text[i] == ch) return static_cast<int>(i);
  }
  return -1;
}

int CString::Find(const char* sub, int start) const {
  if (!sub) return -1;
  size_t n = std::strlen(sub);
  // The start must lie on a character boundary. An empty sub matches at the start itself if that
  // is within the text.
  for (size_t i = start > 0 ? static_cast<size_t>(start) : 0; i + n <= m_text.size(); i += CharLength(m_text, i)) {
    if (m_text.compare(i, n, sub) == 0) return static_cast<int>(i);
  }
  return -1;
}

int CString::ReverseFind(char ch) const {
  int found = -1;
  // Scans forward, because a byte met from the end can't be told apart as lead or trail.
  for (size_t i = 0; i < m_text.size(); i += CharLength(m_text, i)) {
    if (m_text[i] == ch) found = static_cast<int>(i);
  }
  return found;
}

void CString::MakeUpper() {
  for (size_t i = 0; i < m_text.size(); i += CharLength(m_text, i)) {
    if (m_text[i] >= 'a' && m_text[i] <= 'z') m_text[i] = static_cast<char>(m_text[i] - 'a' + 'A');
  }
}

void CString::MakeLower() {
  for (size_t i = 0; i < m_text.size(); i += CharLength(m_text, i)) {
    if (m_text[i] >= 'A' && m_text[i] <= 'Z') m_text[i] = static_cast<char>(m_text[i] - 'A' + 'a');
  }
}

CString& CString::TrimLeft() {
  size_t n = 0;
  while (n < m_text.size() && (m_text[n] == ' ' || m_text[n] == '\t' || m_text[n] == '\r' || m_text[n] == '\n')) ++n;
  m_text.erase(0, n);
  return *this;
}

CString& CString::TrimRight() {
  while (!m_text.empty()) {
    char c = m_text.back();
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
    m_text.pop_back();
  }
  return *this;
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The measuring pass uses up args, so the second pass needs its own copy.
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (n < 0) {
    va_end(again);
    m_text.clear();
    return;
  }
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, again);
  va_end(again);
  out.resize(static_cast<size_t>(n));
  // The text is replaced only now, so an argument may point into this string's own characters.
  m_text.swap(out);
}

BOOL CString::LoadString(UINT id) {
  char buffer[1024];
  int n = ::LoadStringA(AfxGetResourceHandle(), id, buffer, sizeof buffer);
  // A missing or empty resource leaves the present text as it was.
  if (n <= 0) return FALSE;
  m_text.assign(buffer, static_cast<size_t>(n));
  return TRUE;
}

char* CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) m_text.resize(static_cast<size_t>(minLength));
  return m_text.data();
}

void CString::ReleaseBuffer(int newLength) {
  // A negative length means the text ends at the first NUL, which drops the padding GetBuffer
  // added.
  if (newLength < 0) newLength = static_cast<int>(std::strlen(m_text.c_str()));
  m_text.resize(static_cast<size_t>(newLength));
}
