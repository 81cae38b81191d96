/*
 * Checks how log calls turn into a file name and bytes, without touching the disk. The fixture
 * installs a clock that returns g_now and a writer that stores each write in g_lines, so a test
 * sets the time, starts the log, writes and then inspects the captured pairs.
 */
#include "netlib/core/test_seams.h"
#include "netlib/core/text_log.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
std::vector<std::pair<std::string, std::string>> g_lines;  // file name, bytes
LogTime g_now;
void Capture(const char* file, const char* bytes, size_t length) { g_lines.emplace_back(file, std::string(bytes, length)); }
LogTime Now() { return g_now; }

class TextLog : public testing::Test {
 protected:
  void SetUp() override {
    // The captured lines are global and would otherwise carry over from the test before.
    g_lines.clear();
    SetLogClock(Now);
    SetLogFileWriter(Capture);
  }
  // Runs even after a failed ASSERT, so the replaced clock and writer do not stay behind for other
  // tests.
  void TearDown() override {
    LogTerm();
    SetLogFileWriter(nullptr);
    SetLogClock(nullptr);
  }
};
}  // namespace

TEST_F(TextLog, DefaultNameAndLineFormat) {
  g_now = {2013, 3, 3, 9, 5, 7};
  // A null name and zero flags select the defaults: the "ZEVLog" prefix, file output and a CRLF
  // line end.
  LogInit(nullptr, 0);
  LogPrintf("%s", "x");
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_EQ(g_lines[0].first, "ZEVLog20130303.log");
  EXPECT_EQ(g_lines[0].second, "2013/03/03  09:05:07  x\r\n");
}

TEST_F(TextLog, TwoDatesGoToTwoFiles) {
  LogInit("Game", 0xA001D);  // what the application passes: only CRLF and FILE act
  g_now = {2013, 12, 31, 23, 59, 59};
  LogPrintf("packet length error! len = %d", 4001);
  // The clock moves one second past midnight with no new LogInit: the date is taken for each line,
  // not once at the start.
  g_now = {2014, 1, 1, 0, 0, 0};
  LogWriteLine("next day");
  ASSERT_EQ(g_lines.size(), 2u);
  EXPECT_EQ(g_lines[0].first, "Game20131231.log");
  EXPECT_EQ(g_lines[0].second, "2013/12/31  23:59:59  packet length error! len = 4001\r\n");
  EXPECT_EQ(g_lines[1].first, "Game20140101.log");
  EXPECT_EQ(g_lines[1].second, "2014/01/01  00:00:00  next day\r\n");
}

TEST_F(TextLog, FlagsDecideWhatIsWritten) {
  g_now = {2013, 3, 3, 9, 5, 7};
  LogInit("Game", LOG_CRLF);  // no file: nothing anywhere
  LogPrintf("x");
  EXPECT_TRUE(g_lines.empty());
  // A second LogInit replaces the earlier flags. Nonzero flags count as given, so LOG_FILE alone
  // adds no CRLF.
  LogInit(nullptr, LOG_FILE);  // no line end
  LogPrintf("y");
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_EQ(g_lines[0].second, "2013/03/03  09:05:07  y");
}

TEST_F(TextLog, LongTextIsCut) {
  g_now = {2013, 3, 3, 9, 5, 7};
  LogInit(nullptr, 0);
  // 6000 characters exceed kLogMaxText. The limit applies to the text alone: the 22-character time
  // prefix and the CRLF come on top and survive the cut.
  std::string text(6000, 'z');
  LogPrintf("%s", text.c_str());
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_EQ(g_lines[0].second, "2013/03/03  09:05:07  " + std::string(kLogMaxText, 'z') + "\r\n");
}
