/*
 * Runs SplitBar and TrimSpaces over tables of texts, each copied into a std::string of its own so
 * that the functions get a writable buffer and not the literal. RunSplit turns the field pointers
 * into strings, which the cases can compare by value.
 */
#include "base/split_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
struct Split {
  std::vector<std::string> fields;
  const char* rest;  // null or the rest's text
  std::string restText;
};

Split RunSplit(std::string& buffer, int max) {
  // Keeps at least one slot even for a max of 0 or less.
  std::vector<char*> fields(max > 0 ? max : 1);
  // Starts as a non-null marker, so a null afterwards can only have been written by SplitBar.
  char* rest = reinterpret_cast<char*>(1);
  int n = SplitBar(buffer.data(), fields.data(), max, &rest);
  Split s;
  for (int i = 0; i < n; ++i) s.fields.emplace_back(fields[i]);
  s.rest = rest;
  if (rest) s.restText = rest;
  return s;
}
}  // namespace

TEST(SplitBar, Cases) {
  struct Case {
    const char* text;
    int max;
    std::vector<std::string> fields;
    const char* rest;  // nullptr: the text ended
  };
  const Case cases[] = {
      {"", 30, {""}, nullptr},
      {"a|b|", 30, {"a", "b", ""}, nullptr},
      {"a|b|c", 2, {"a", "b"}, "c"},
      {"a|b|c|d", 2, {"a", "b"}, "c|d"},
      {"a|b", 2, {"a", "b"}, nullptr},
      {"a|b|", 2, {"a", "b"}, ""},
      {"用户名|140|0|", 1024, {"用户名", "140", "0", ""}, nullptr},
  };
  for (const Case& c : cases) {
    std::string buffer = c.text;
    Split s = RunSplit(buffer, c.max);
    EXPECT_EQ(s.fields, c.fields) << c.text;
    if (c.rest) {
      ASSERT_NE(s.rest, nullptr) << c.text;
      EXPECT_EQ(s.restText, c.rest) << c.text;
    } else {
      EXPECT_EQ(s.rest, nullptr) << c.text;
    }
  }
  char* rest = nullptr;
  // A null text gives 0 fields, whereas the empty text gives one empty field.
  EXPECT_EQ(SplitBar(nullptr, nullptr, 3, &rest), 0);
}

TEST(TrimSpaces, Cases) {
  // Only spaces are trimmed: the tab in front of x stays.
  const std::pair<const char*, const char*> cases[] = {
      {"   ", ""}, {"  ab c ", "ab c"}, {"\tx ", "\tx"}, {"", ""}, {"abc", "abc"}};
  for (auto [in, out] : cases) {
    std::string buffer = in;
    EXPECT_STREQ(TrimSpaces(buffer.data()), out) << in;
  }
}
