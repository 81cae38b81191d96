/*
 * Feeds text to CIniFile through Parse, changes it with Set, then checks the result twice: through
 * Get and as the exact text Save leaves on disk. Each table case starts from a fresh object, so no
 * edit carries over to the next. Comparing the whole text shows that comments, blank lines and
 * neighbouring keys survive an edit.
 */
#include "base/ini_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

struct SetCase {
  const char* name;
  const char* before;
  const char* section;
  const char* key;
  const char* value;
  const char* after;  // the lines as Save writes them, CR LF each
};

std::string Saved(const CIniFile& ini) {
  // ctest runs every case as a process of its own, several at once, and other build trees on
  // the machine run the same cases: each save goes to a file of its own.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string path = ::testing::TempDir() + "ini_file_test_" + test->name() + "_" +
                           std::to_string(std::random_device{}()) + ".ini";
  // gtest's ASSERT macros need a function returning void, so a failed save is recorded here and
  // the read goes on.
  EXPECT_TRUE(ini.Save(path));
  // Binary mode keeps CR LF as two characters; a text-mode read on Windows would hide the line
  // ends being compared.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::remove(path.c_str());
  return text.str();
}

}  // namespace

TEST(IniFile, SetWritesTheKeyInItsSectionAndKeepsEveryOtherLine) {
  const SetCase cases[] = {
      {"replaces the value on the key's own line", "; top\r\n[Card]\r\nMade = 1\r\nTotal=9\r\n",
       "card", "MADE", "0", "; top\r\n[Card]\r\nMADE=0\r\nTotal=9\r\n"},
      {"appends at the end of the section, behind its blank lines", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "a", "z", "3",
       "[A]\r\nx=1\r\n\r\nz=3\r\n[B]\r\ny=2\r\n"},
      {"an empty section gets the key right behind its name", "[A]\r\n[B]\r\ny=2\r\n", "A", "k",
       "v", "[A]\r\nk=v\r\n[B]\r\ny=2\r\n"},
      {"a missing section is added at the end", "[A]\r\nx=1\r\n", "New", "k", "v",
       "[A]\r\nx=1\r\n[New]\r\nk=v\r\n"},
      {"an empty file", "", "S", "k", "", "[S]\r\nk=\r\n"},
      {"only the first of two equal keys is written", "[A]\r\nk=1\r\nk=2\r\n", "A", "k", "9",
       "[A]\r\nk=9\r\nk=2\r\n"},
      {"LF-only lines come back as CR LF", "[A]\nx=1\n", "A", "x", "2", "[A]\r\nx=2\r\n"},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.name);
    CIniFile ini;
    ini.Parse(c.before);
    ini.Set(c.section, c.key, c.value);
    // With k=1 and k=2 in the section and 9 set, this reads 9 while k=2 stays in the file: Get and
    // Set must both pick the first of equal keys.
    EXPECT_EQ(ini.Get(c.section, c.key), c.value);
    EXPECT_EQ(Saved(ini), c.after);
  }
}

TEST(IniFile, AReadAfterTwoSetsSeesBoth) {
  CIniFile ini;
  ini.Parse("[GAMESET]\r\nSilence=0\r\n");
  ini.Set("GAMESET", "Silence", "1");
  ini.Set("GAMESET", "SortFlag", "2");
  // Names match without regard to case, also after a Set.
  EXPECT_EQ(ini.Get("gameset", "silence"), "1");
  EXPECT_EQ(ini.Get("GAMESET", "SortFlag"), "2");
  EXPECT_EQ(Saved(ini), "[GAMESET]\r\nSilence=1\r\nSortFlag=2\r\n");
}

TEST(IniFile, SaveReportsAFolderThatDoesNotExist) {
  CIniFile ini;
  ini.Parse("[A]\r\nx=1\r\n");
  EXPECT_FALSE(ini.Save(::testing::TempDir() + "no-such-folder/x.ini"));
}
