// Base64 with the alphabet A-Z a-z 0-9 + / and the pad "=". The platform's own peers expect a
// text that always ends with "=" (a last complete group is followed by one too: "abc" gives
// "YWJj="); a standard peer gets standard padding.
#pragma once

#include "platform/compat/wintypes.h"

#include <string>
#include <vector>

enum class Base64Padding {
  kPlatform,  // always ends with "=": what the platform's peers read
  kStandard,  // RFC 4648: "=" only to fill a last partial group
};

class CBase64Coder {
 public:
  CBase64Coder();
  virtual void Init();
  virtual ~CBase64Coder() = default;

  // 1 when the text ended with "=" (as every text that Encode makes does); 0 when the input
  // ended without one (the bytes decoded so far are kept) or held an invalid character or ended
  // inside a group (the output is then empty).
  virtual BOOL Decode(const std::string& text, std::vector<BYTE>& bytes);
  virtual BOOL Decode(const std::vector<BYTE>& text, std::vector<BYTE>& bytes);
  // The text form breaks lines with "\r\n" after every 72 encoded characters.
  virtual BOOL Encode(const std::vector<BYTE>& bytes, std::string& text, Base64Padding padding = Base64Padding::kPlatform);
  virtual BOOL Encode(const std::vector<BYTE>& bytes, std::vector<BYTE>& text, Base64Padding padding = Base64Padding::kPlatform);

 private:
  BOOL DecodeChars(const BYTE* text, size_t length, std::vector<BYTE>& bytes);
  static std::string EncodeChars(const BYTE* bytes, size_t length, bool lineBreaks, Base64Padding padding);

  BYTE m_decode[256];
};
