// The multibyte string of the class library. Texts are GBK bytes: searching and case changes
// step over double-byte characters whole, so a trail byte is never taken for ASCII.
#pragma once

#include <windows.h>

#include <string>

class CString {
 public:
  CString() = default;
  CString(const char* text) : text_(text ? text : "") {}
  CString(const char* text, int length) : text_(text, text + length) {}
  CString(char ch, int repeat = 1) : text_(repeat > 0 ? repeat : 0, ch) {}
  CString(const std::string& text) : text_(text) {}

  operator const char*() const { return text_.c_str(); }
  const std::string& str() const { return text_; }

  int GetLength() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  void Empty() { text_.clear(); }
  char GetAt(int index) const { return text_[static_cast<size_t>(index)]; }
  char operator[](int index) const { return GetAt(index); }
  void SetAt(int index, char ch) { text_[static_cast<size_t>(index)] = ch; }

  CString& operator=(const char* text) { text_ = text ? text : ""; return *this; }
  CString& operator+=(const char* text) { if (text) text_ += text; return *this; }
  CString& operator+=(const CString& text) { text_ += text.text_; return *this; }
  CString& operator+=(char ch) { text_ += ch; return *this; }
  friend CString operator+(const CString& a, const CString& b) { return CString(a.text_ + b.text_); }
  friend CString operator+(const CString& a, const char* b) { return CString(a.text_ + (b ? b : "")); }
  friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.text_); }

  friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }
  friend bool operator==(const CString& a, const char* b) { return a.text_ == (b ? b : ""); }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
  friend bool operator<(const CString& a, const CString& b) { return a.text_ < b.text_; }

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
  std::string text_;
};
