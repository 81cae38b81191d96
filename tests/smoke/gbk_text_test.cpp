#include <gtest/gtest.h>

#include <cstring>
#include <string>

// System texts are written as UTF-8 in the sources and must be GBK bytes in the program.
TEST(SystemText, LiteralArrivesAsGbk) {
  const std::string text = "双扣";
  ASSERT_EQ(text.size(), 4u);
  const unsigned char expected[] = {0xcb, 0xab, 0xbf, 0xdb};
  EXPECT_EQ(std::memcmp(text.data(), expected, 4), 0);
}
