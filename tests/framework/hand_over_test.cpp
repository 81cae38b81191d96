// The hall's hand-over string and the client's relaunch string.
#include "framework/app/hand_over_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {
// No input line below carries this number, so finding it in serverPort shows that the default was
// taken and not a value from the string.
constexpr int kDefaultPort = 21310;

// Drops the result of ParseHandOver, so it suits lines known to be good. A test about refused
// lines must call ParseHandOver itself, as the table test below does.
HandOverParse Parse(const std::string& line) {
  HandOverParse parse;
  ParseHandOver(line.c_str(), kDefaultPort, parse);
  return parse;
}
}  // namespace

TEST(HandOverParse, QuotesAndFieldCounts) {
  struct Case {
    const char* line;
    bool ok;
    int fields;
    int lastNumber;  // the number of the last field read (field 9, or 15 when there are 15)
  };
  // The field count has a floor and a ceiling here: an empty line still counts as one field, and
  // the last line, which has 32, is reported as 30. Nine fields are the fewest that are accepted.
  // The quote rule shows in the third line, where 12 loses its 2 and the ninth field reads 1.
  const Case cases[] = {
      {"7|h|1|2|3|4|5|6|1", true, 9, 1},
      {"\"7|h|1|2|3|4|5|6|1\"", true, 9, 1},
      // No closing quote: the last character goes all the same.
      {"\"7|h|1|2|3|4|5|6|12", true, 9, 1},
      {"7|h|1|2|3|4|5|6", false, 8, 0},
      {"\"7|h|1|2|3|4|5|6|\"", true, 9, 0},  // an empty ninth field
      {"", false, 1, 0},
      {"\"", false, 1, 0},
      {"\"\"", false, 1, 0},
      {"7|h|1|2|3|4|5|6|0|1|t|99|4|5|15", true, 15, 15},
      {"7|h|1|2|3|4|5|6|0|1|t|99|4|5|15|16|17|18|19|20|21|22|23|24|25|26|27|28|29|30", true, 30, 15},
      {"7|h|1|2|3|4|5|6|0|1|t|99|4|5|15|16|17|18|19|20|21|22|23|24|25|26|27|28|29|30|31|32", true, 30, 15},
  };
  for (const Case& c : cases) {
    HandOverParse parse;
    EXPECT_EQ(ParseHandOver(c.line, kDefaultPort, parse), c.ok) << c.line;
    EXPECT_EQ(parse.fieldCount, c.fields) << c.line;
    // A refused line still reports how many fields it had, which is checked above. Its values are
    // not looked at.
    if (!c.ok) continue;
    EXPECT_EQ(parse.values.gameId, 7) << c.line;
    EXPECT_STREQ(parse.values.serverHost, "h") << c.line;
    EXPECT_EQ(parse.values.chair, 6) << c.line;
    // With 15 fields or more the ninth is 0 in these lines, so reading field15 and finding 15 also
    // shows that the fields in between were counted correctly.
    EXPECT_EQ(c.fields >= 15 ? parse.room.field15 : parse.values.watcher, c.lastNumber) << c.line;
  }
}

TEST(HandOverParse, NineFieldsTakeTheDefaults) {
  HandOverParse parse = Parse("\"11|game.example|3|65572|5|1001|2|3|1\"");
  const HandOverValues& v = parse.values;
  EXPECT_EQ(v.gameId, 11);
  EXPECT_STREQ(v.serverHost, "game.example");
  EXPECT_EQ(v.roomId, 3);
  EXPECT_EQ(v.hallWindow, 65572);
  EXPECT_EQ(v.field5, 5);
  EXPECT_EQ(v.userId, 1001);
  EXPECT_EQ(v.tableNo, 2);
  EXPECT_EQ(v.chair, 3);
  EXPECT_EQ(v.watcher, 1);
  // From here on the line has no fields to offer: the relaunch mark and the room numbers are 0,
  // the title is empty and the port is the one passed in.
  EXPECT_EQ(v.relaunched, 0);
  EXPECT_STREQ(v.windowTitle, "");
  EXPECT_EQ(v.serverPort, kDefaultPort);
  EXPECT_EQ(parse.room.options1, 0);
  EXPECT_EQ(parse.room.options2, 0);
  EXPECT_EQ(parse.room.field15, 0);
}

TEST(HandOverParse, Numbers) {
  // Leading blanks and one sign are accepted, then digits up to the first other character. A sign
  // that is not directly followed by a digit gives 0, and values beyond the range of int stop at
  // its nearest end: 2147483648 becomes 2147483647.
  const std::pair<const char*, int> cases[] = {
      {"12", 12},        {"  12", 12},      {"\t 9", 9},      {"+7", 7},          {"-3", -3},
      {"  -0042", -42},  {"12abc", 12},     {"abc", 0},       {"", 0},            {"- 3", 0},
      {"+-1", 0},        {"1 2", 1},        {"2147483647", INT_MAX},              {"2147483648", INT_MAX},
      {"99999999999999999999", INT_MAX},    {"-2147483648", INT_MIN},             {"-99999999999", INT_MIN},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(HandOverNumber(text), value) << '"' << text << '"';
  // The same rule inside the string, for a field of each kind.
  HandOverParse parse = Parse("\" 5|h|+3|x|5|-9|  2|3|0|1|t| 0|-1|+2|3\"");
  EXPECT_EQ(parse.values.gameId, 5);
  EXPECT_EQ(parse.values.roomId, 3);
  // The field holds x, which has no digits, so it reads as 0 and the line is still accepted.
  EXPECT_EQ(parse.values.hallWindow, 0);
  EXPECT_EQ(parse.values.userId, -9);
  EXPECT_EQ(parse.values.tableNo, 2);
  EXPECT_EQ(parse.values.serverPort, kDefaultPort);  // " 0" is 0: defaulted
  EXPECT_EQ(parse.room.options1, -1);
  EXPECT_EQ(parse.room.options2, 2);
}

TEST(HandOverParse, TextsAreCutToTheirWidths) {
  const std::string host(40, 'h');
  std::string title;
  for (int i = 0; i < 100; ++i) title += "\xCB\xAB";  // 200 bytes of double-byte characters
  // The title is 201 bytes here, x and 100 characters of two bytes, so both texts are longer than
  // what is kept of them.
  HandOverParse parse = Parse("\"1|" + host + "|3|4|5|6|7|0|0|0|x" + title + "|1|2|3|4\"");
  // 31 of the 40 bytes stay.
  EXPECT_EQ(std::string(parse.values.serverHost), host.substr(0, 31));
  // 127 bytes would split a character: 1 + 63 characters of 2 bytes = 127, so all of them fit;
  // one more byte in front moves the boundary.
  EXPECT_EQ(std::strlen(parse.values.windowTitle), 127u);
  parse = Parse("\"1|h|3|4|5|6|7|0|0|0|xy" + title + "|1|2|3|4\"");
  // Byte 127 would be the first half of a character. The cut steps back to 126 so that the title
  // never ends in half a character.
  EXPECT_EQ(std::strlen(parse.values.windowTitle), 126u);  // 2 + 62 characters
  EXPECT_EQ(std::string(parse.values.windowTitle), "xy" + title.substr(0, 124));
  EXPECT_EQ(parse.values.serverPort, 1);  // the fields after a long one are still read
}

TEST(RelaunchHandOver, WritesTheFieldsBack) {
  HandOverParse parse = Parse("\"11|game.example|3|65572|5|1001|2|3|1|0|双扣|0|4|66|15\"");
  parse.values.tableNo = 6;  // the values at the moment of the relaunch
  parse.values.chair = 1;
  parse.room.options1 = 0x4005;
  // Three fields differ from the input without being set above: watcher goes from 1 to 0,
  // relaunched from 0 to 1, and the port, given as 0, is written as the default 21310. 0x4005
  // comes out in decimal, 16389.
  EXPECT_EQ(FormatRelaunchHandOver(parse.values, parse.room),
            "\"11|game.example|3|65572|5|1001|6|1|0|1|双扣|21310|16389|66|15\"");
}

TEST(RelaunchHandOver, LongestFieldsFitAndReadBack) {
  HandOverParse parse;
  // Each number is the longest an int can be, 11 characters with its sign, and both texts are over
  // their widths, so the string written back is as long as it can get.
  std::string line = "\"-2147483648|" + std::string(50, 'h') + "|-2147483648|-2147483648|-2147483648|-2147483648|" +
                     "-2147483648|-2147483648|1|0|" + std::string(300, 't') +
                     "|-2147483648|-2147483648|-2147483648|-2147483648\"";
  ASSERT_TRUE(ParseHandOver(line.c_str(), kDefaultPort, parse));
  const std::string relaunch = FormatRelaunchHandOver(parse.values, parse.room);
  // The sum is 2 + 121 + 2 + 14 + 31 + 127 = 297. A new field or a wider text changes it, and
  // kRelaunchBufferSize must stay above it.
  EXPECT_EQ(relaunch.size(), 2 + 11 * 11 + 2 + 14 + 31 + 127u);  // quotes, numbers, 0 and 1, bars, texts
  EXPECT_LT(relaunch.size(), kRelaunchBufferSize);

  HandOverParse again;
  ASSERT_TRUE(ParseHandOver(relaunch.c_str(), kDefaultPort, again));
  EXPECT_EQ(again.fieldCount, 15);
  EXPECT_STREQ(again.values.serverHost, parse.values.serverHost);
  EXPECT_STREQ(again.values.windowTitle, parse.values.windowTitle);
  // The line said 1 for watcher and 0 for relaunched. Writing the string swaps both, so these two
  // do not survive the round trip.
  EXPECT_EQ(again.values.watcher, 0);
  EXPECT_EQ(again.values.relaunched, 1);
  EXPECT_EQ(again.values.userId, INT_MIN);
  EXPECT_EQ(again.room.field15, INT_MIN);
}
