/*
 * Covers settings read from a file and settings parsed from text already in a CIniFile. One good
 * text with awkward formatting must parse to clean values; then copies of it, each with one thing
 * broken, must be refused with an error message.
 */
#include "base/system_settings.h"

#include <gtest/gtest.h>

// The file the build puts beside the programs (the tests run in that folder).
TEST(SystemSettings, ShippedFileIsComplete) {
  SystemSettings s;
  std::string error;
  ASSERT_TRUE(LoadSystemSettings(kSystemSettingsFile, s, &error)) << error;
  EXPECT_EQ(s.greeting.size(), 20u);
  EXPECT_NE(s.connectionKey, AesKey{});
  EXPECT_NE(s.connectionKey, s.hallKey);
  EXPECT_FALSE(s.platformHosts.empty());
  EXPECT_EQ(s.webHome.back(), '/');
}

TEST(SystemSettings, ValuesAreCheckedAndReadAsTheProfileApiWould) {
  // Mixes CR LF with bare LF, spaces around names and values, and section names in differing case,
  // all of which must be accepted.
  const std::string good =
      "; comment\r\n[server]\r\n  greeting = ABCDEFGHIJKLMNOPQRST \r\nConnectionKey=000102030405060708090A0B0C0D0E0F\r\n"
      "ConnectionKey=ffffffffffffffffffffffffffffffff\r\n"
      "[HALL]\nHallKey=101112131415161718191a1b1c1d1e1f\n[Web]\nDomainListKey=202122232425262728292a2b2c2d2e2f\n"
      "PlatformHosts= Games.Example ; ;b.example\nWebHome=http://games.example\n";
  CIniFile ini;
  ini.Parse(good);
  SystemSettings s;
  std::string error;
  ASSERT_TRUE(ParseSystemSettings(ini, s, &error)) << error;
  EXPECT_EQ(s.greeting, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(s.connectionKey[0], 0x00);
  EXPECT_EQ(s.connectionKey[15], 0x0F);  // the first of two equal keys counts
  EXPECT_EQ(s.hallKey[1], 0x11);
  // Host entries are trimmed and put in lower case, and the blank one between the two semicolons
  // is dropped.
  EXPECT_EQ(s.platformHosts, (std::vector<std::string>{"games.example", "b.example"}));
  EXPECT_EQ(s.webHome, "http://games.example/");  // the home address always ends with "/"

  const struct {
    const char* from;
    const char* to;
  } breaks[] = {
      {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRS"},             // 19 characters
      {"000102030405060708090A0B0C0D0E0F", "000102030405060708090A0B0C0D0E0"},  // short key
      {"101112131415161718191a1b1c1d1e1f", "1011121314151617181g1a1b1c1d1e1f"},  // not hex
      {"DomainListKey", "DomainKey"},                                  // missing
  };
  for (const auto& b : breaks) {
    std::string text = good;
    // Each from text must occur in good, or find returns npos and replace throws
    // std::out_of_range.
    text.replace(text.find(b.from), std::string(b.from).size(), b.to);
    // The same ini is used again, so Parse must drop the earlier text: good keys left in front
    // would still count.
    ini.Parse(text);
    EXPECT_FALSE(ParseSystemSettings(ini, s, &error)) << b.to;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_FALSE(LoadSystemSettings("no-such-file.ini", s, &error));
}
