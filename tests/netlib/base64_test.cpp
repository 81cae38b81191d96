/*
 * Checks a Base64 coder both ways and with both kinds of padding. The default form ends every text
 * with at least one '=', and Decode returns TRUE only when it meets a pad, so a missing end is
 * noticed.
 */
#include "netlib/core/base64_coder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::vector<BYTE> V(const std::string& s) { return std::vector<BYTE>(s.begin(), s.end()); }
}  // namespace

TEST(Base64, PlatformAndStandardPadding) {
  struct Case { const char* in; const char* platform; const char* standard; };
  // "abc" fills its group of four characters, so the platform form adds a lone '='; "a" has its
  // two pads already and gets no more.
  const Case cases[] = {
      {"", "=", ""}, {"a", "YQ==", "YQ=="}, {"ab", "YWI=", "YWI="}, {"abc", "YWJj=", "YWJj"},
      {"abcd", "YWJjZA==", "YWJjZA=="}, {"user:pass", "dXNlcjpwYXNz=", "dXNlcjpwYXNz"},
  };
  CBase64Coder coder;
  for (const Case& c : cases) {
    std::string text;
    std::vector<BYTE> bytes, back;
    coder.Encode(V(c.in), text);
    EXPECT_EQ(text, c.platform);
    coder.Encode(V(c.in), bytes, Base64Padding::kStandard);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.standard);
    // Only the platform form is decoded: the standard "YWJj" has no pad and would give FALSE.
    EXPECT_TRUE(coder.Decode(text, back)) << c.in;
    EXPECT_EQ(back, V(c.in));
  }
}

TEST(Base64, LineBreaksInTheTextFormOnly) {
  std::vector<BYTE> in(54, 'q');
  CBase64Coder coder;
  std::string text;
  std::vector<BYTE> bytes, back;
  coder.Encode(in, text);
  // 54 bytes are 18 groups of 3 and give 72 characters; then come the line break and the lone pad.
  ASSERT_EQ(text.size(), 72u + 2 + 1);
  EXPECT_EQ(text.substr(72), "\r\n=");
  coder.Encode(in, bytes);
  // The byte form has no line break: 72 + 1.
  EXPECT_EQ(bytes.size(), 73u);
  EXPECT_TRUE(coder.Decode(text, back));
  EXPECT_EQ(back, in);
}

TEST(Base64, DecodeResults) {
  struct Case { const char* text; BOOL result; const char* bytes; };
  const Case cases[] = {
      {"YWJj=", TRUE, "abc"},
      {"YWJj", FALSE, "abc"},             // no pad: the bytes are kept, the result is 0
      {"YWJjZA", FALSE, ""},              // ends inside a group
      {"YW Jj\r\nZA==", TRUE, "abcd"},    // skip characters
      {"YWJj \r\n", FALSE, ""},           // skip characters at the very end
      {"YW*j=", FALSE, ""},               // invalid character empties the output
      {"YQ=A", TRUE, "a"},                // a pad as third character ends it
      {"=", TRUE, ""},
      {"", FALSE, ""},
  };
  CBase64Coder coder;
  for (const Case& c : cases) {
    std::vector<BYTE> out;
    EXPECT_EQ(coder.Decode(std::string(c.text), out), c.result) << c.text;
    EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes) << c.text;
  }
}
