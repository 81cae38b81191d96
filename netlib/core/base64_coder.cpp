/*
 * Turns bytes into Base64 characters and back. Both Encode overloads go through EncodeChars, with
 * line breaks only in the string form, and both Decode overloads go through DecodeChars. Decoding
 * looks characters up in m_decode, where whitespace and invalid characters have marks outside
 * 0..63.
 */
#include "netlib/core/base64_coder.h"

#include <cstring>

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr BYTE kSkip = 254, kInvalid = 255;
constexpr size_t kLineLength = 72;
}  // namespace

// A zero in entry 0 means that the table is not built yet: Init leaves 255 there, and DecodeChars
// calls Init when it finds the zero.
CBase64Coder::CBase64Coder() { std::memset(m_decode, 0, sizeof m_decode); }

void CBase64Coder::Init() {
  std::memset(m_decode, kInvalid, sizeof m_decode);
  for (BYTE c : {'\t', '\n', '\r', ' '}) m_decode[c] = kSkip;
  for (int i = 0; i < 64; ++i) m_decode[static_cast<BYTE>(kAlphabet[i])] = static_cast<BYTE>(i);
}

std::string CBase64Coder::EncodeChars(const BYTE* in, size_t length, bool lineBreaks, Base64Padding padding) {
  std::string text;
  text.reserve(length / 3 * 4 + length / 54 * 2 + 8);
  size_t written = 0;
  auto endGroup = [&] {
    // The count leaves out the breaks themselves, so a break follows every 18 groups, that is 54
    // input bytes.
    written += 4;
    if (lineBreaks && written % kLineLength == 0) text += "\r\n";
  };
  size_t i = 0;
  for (; i + 3 <= length; i += 3) {
    // Three bytes make 24 bits, cut into four 6-bit indexes: "abc" is 0x616263, which gives 24,
    // 22, 9 and 35, so "YWJj".
    DWORD v = DWORD(in[i]) << 16 | DWORD(in[i + 1]) << 8 | in[i + 2];
    text += kAlphabet[v >> 18];
    text += kAlphabet[(v >> 12) & 63];
    text += kAlphabet[(v >> 6) & 63];
    text += kAlphabet[v & 63];
    endGroup();
  }
  size_t rest = length - i;
  if (rest == 2) {
    DWORD v = DWORD(in[i]) << 16 | DWORD(in[i + 1]) << 8;
    text += kAlphabet[v >> 18];
    text += kAlphabet[(v >> 12) & 63];
    text += kAlphabet[(v >> 6) & 63];
    text += '=';
    endGroup();
  } else if (rest == 1) {
    DWORD v = DWORD(in[i]) << 16;
    text += kAlphabet[v >> 18];
    text += kAlphabet[(v >> 12) & 63];
    text += "==";
    endGroup();
  } else if (padding == Base64Padding::kPlatform) {
    text += '=';  // the platform's texts always end with a pad
  }
  return text;
}

BOOL CBase64Coder::Encode(const std::vector<BYTE>& bytes, std::string& text, Base64Padding padding) {
  text = EncodeChars(bytes.data(), bytes.size(), true, padding);
  return TRUE;
}

BOOL CBase64Coder::Encode(const std::vector<BYTE>& bytes, std::vector<BYTE>& text, Base64Padding padding) {
  std::string chars = EncodeChars(bytes.data(), bytes.size(), false, padding);
  text.assign(chars.begin(), chars.end());
  return TRUE;
}

BOOL CBase64Coder::Decode(const std::string& text, std::vector<BYTE>& bytes) {
  return DecodeChars(reinterpret_cast<const BYTE*>(text.data()), text.size(), bytes);
}

BOOL CBase64Coder::Decode(const std::vector<BYTE>& text, std::vector<BYTE>& bytes) {
  return DecodeChars(text.data(), text.size(), bytes);
}

BOOL CBase64Coder::DecodeChars(const BYTE* text, size_t length, std::vector<BYTE>& bytes) {
  if (m_decode[0] == 0) Init();
  bytes.clear();
  bytes.reserve(1 + 3 * length / 4);
  size_t pos = 0;
  // The next character that is not skipped, or -1 at the end of the input.
  auto next = [&]() -> int {
    while (pos < length && m_decode[text[pos]] == kSkip) ++pos;
    return pos < length ? text[pos++] : -1;
  };
  for (;;) {
    // Running out between groups keeps the bytes ("YWJj" leaves "abc"); running out inside one, as
    // in "YWJjYW", clears them below.
    if (pos >= length) return FALSE;  // ended without a pad: keep what was decoded
    int c[4];
    c[0] = next();
    if (c[0] == '=') return TRUE;
    for (int k = 1; k < 4; ++k) c[k] = next();
    for (int k = 0; k < 4; ++k) {
      bool pad = k > 0 && c[k] == '=';
      // The test for -1 must come first because c[k] then indexes the table. The pad needs its
      // exemption because Init leaves '=' marked invalid.
      if (c[k] < 0 || (!pad && m_decode[c[k]] == kInvalid)) {
        bytes.clear();
        return FALSE;
      }
    }
    auto value = [&](int k) { return c[k] == '=' ? 0u : DWORD(m_decode[c[k]]); };
    DWORD v = value(0) << 18 | value(1) << 12 | value(2) << 6 | value(3);
    if (c[1] == '=') return TRUE;
    bytes.push_back(static_cast<BYTE>(v >> 16));
    // The place of the first pad tells how many bytes the group holds: "YQ==" ends here after one,
    // "YWI=" after two.
    if (c[2] == '=') return TRUE;
    bytes.push_back(static_cast<BYTE>(v >> 8));
    if (c[3] == '=') return TRUE;
    bytes.push_back(static_cast<BYTE>(v));
  }
}
