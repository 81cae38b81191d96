// The multibyte string of the class library. Texts are GBK bytes: searching and case changes
// step over double-byte characters whole, so a trail byte is never taken for ASCII.
#pragma once

#include <windows.h>

#include <list>
#include <string>

class CString {
 public:
  CString() = default;
  CString(const char* text) : m_text(text ? text : "") {}
  CString(const char* text, int length) : m_text(text, text + length) {}
  CString(char ch, int repeat = 1) : m_text(repeat > 0 ? repeat : 0, ch) {}
  CString(const std::string& text) : m_text(text) {}

  operator const char*() const { return m_text.c_str(); }
  const std::string& str() const { return m_text; }

  int GetLength() const { return static_cast<int>(m_text.size()); }
  bool IsEmpty() const { return m_text.empty(); }
  void Empty() { m_text.clear(); }
  char GetAt(int index) const { return m_text[static_cast<size_t>(index)]; }
  char operator[](int index) const { return GetAt(index); }
  void SetAt(int index, char ch) { m_text[static_cast<size_t>(index)] = ch; }

  CString& operator=(const char* text) { m_text = text ? text : ""; return *this; }
  CString& operator+=(const char* text) { if (text) m_text += text; return *this; }
  CString& operator+=(const CString& text) { m_text += text.m_text; return *this; }
  CString& operator+=(char ch) { m_text += ch; return *this; }
  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
  friend CString operator+(const CString& a, const char* b) { return CString(a.m_text + (b ? b : "")); }
  friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.m_text); }

  friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
  friend bool operator==(const CString& a, const char* b) { return a.m_text == (b ? b : ""); }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
  friend bool operator<(const CString& a, const CString& b) { return a.m_text < b.m_text; }

  int Compare(const char* other) const;
  // Without regard to case, as the system compares (lstrcmpi).
  int CompareNoCase(const char* other) const;

  CString Left(int count) const;
  CString Right(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  // Index of the first occurrence at or after start, -1 when none.
  int Find(char ch, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  int ReverseFind(char ch) const;

  void MakeUpper();
  void MakeLower();
  CString& TrimLeft();
  CString& TrimRight();

  void Format(const char* format, ...);
  // The window text of a string resource of the resource module; FALSE when there is none.
  BOOL LoadString(UINT id);

  // Room for at least minLength bytes plus the terminator; ReleaseBuffer(-1) takes the
  // length from the terminator.
  char* GetBuffer(int minLength);
  void ReleaseBuffer(int newLength = -1);

 private:
  std::string m_text;
};

// A list of strings in the order they were added.
class CStringList {
 public:
  void AddTail(const CString& text) { m_items.push_back(text); }
  int GetCount() const { return static_cast<int>(m_items.size()); }
  bool IsEmpty() const { return m_items.empty(); }
  void RemoveAll() { m_items.clear(); }
  const CString& GetHead() const { return m_items.front(); }
  std::list<CString>::const_iterator begin() const { return m_items.begin(); }
  std::list<CString>::const_iterator end() const { return m_items.end(); }

 private:
  std::list<CString> m_items;
};
