#include "netlib/core/drop_log.h"
#include "netlib/core/test_seams.h"
#include "netlib/core/text_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::vector<std::string> g_lines;
std::uint64_t g_millis = 0;
void Capture(const char*, const char* bytes, size_t length) {
  std::string line(bytes, length);
  g_lines.push_back(line.substr(line.find("  ", 12) + 2));  // after the stamp
}
std::uint64_t Millis() { return g_millis; }
LogTime Fixed() { return {2026, 1, 1, 0, 0, 0}; }

class DropLog : public testing::Test {
 protected:
  void SetUp() override {
    g_lines.clear();
    g_millis = 5000;
    SetLogClock(Fixed);
    SetLogFileWriter(Capture);
    LogInit(nullptr, LOG_FILE);  // no line ends: the lines compare as texts
  }
  void TearDown() override {
    LogTerm();
    SetLogFileWriter(nullptr);
    SetLogClock(nullptr);
  }
  CDropLog log{Millis};
};
}  // namespace

// 10,000 drops of one reason in a second and a half: the first line at once, then one line with
// the count once the second is over; another reason has lines of its own.
TEST_F(DropLog, RepeatsAreCountedIntoALineASecond) {
  for (int i = 0; i < 10000; ++i) {
    g_millis = 5000 + static_cast<std::uint64_t>(i) * 3 / 20;  // 0-1.5 s
    log.Drop("notification 211090 dropped: chair outside 0-3");
    if (i == 5000) log.Drop("notification 211040 dropped: body too short");
  }
  log.Flush();
  EXPECT_EQ(g_lines, (std::vector<std::string>{
                         "notification 211090 dropped: chair outside 0-3",
                         "notification 211040 dropped: body too short",
                         "notification 211090 dropped: chair outside 0-3 (6666 more times)",
                         "notification 211090 dropped: chair outside 0-3 (3333 more times)",
                     }));
}

// A burst that stops: its count is written by the timer's flush once its second is over, with no
// further drop needed.
TEST_F(DropLog, ABurstsLastCountIsWrittenWhenItsSecondEnds) {
  for (int i = 0; i < 50; ++i) log.Drop("x");
  g_millis += 999;
  log.FlushDue();
  EXPECT_EQ(g_lines, std::vector<std::string>{"x"}) << "the second is not over yet";
  g_millis += 1;
  log.FlushDue();
  EXPECT_EQ(g_lines, (std::vector<std::string>{"x", "x (49 more times)"}));
  g_millis += 1000;
  log.FlushDue();
  log.Drop("x");
  EXPECT_EQ(g_lines, (std::vector<std::string>{"x", "x (49 more times)", "x"})) << "a quiet second starts again";
}

// After a quiet second the next drop is logged at once, as a first one.
TEST_F(DropLog, AQuietSecondStartsAgain) {
  log.Drop("x");
  g_millis += 1500;
  log.Drop("y");  // the quiet "x" is forgotten here
  g_millis += 10;
  log.Drop("x");
  EXPECT_EQ(g_lines, (std::vector<std::string>{"x", "y", "x"}));
}

// A peer can't grow the table of reasons: past the limit, new reasons share one counter.
TEST_F(DropLog, ReasonsBeyondTheLimitShareOneCounter) {
  for (int i = 0; i < 1000; ++i) log.Drop("reason " + std::to_string(i));
  log.Flush();
  ASSERT_EQ(g_lines.size(), CDropLog::kMaxReasons + 1);
  const std::string more = std::to_string(1000 - CDropLog::kMaxReasons);
  EXPECT_EQ(g_lines.back(), "drops of further reasons (" + more + " more times)");
}
