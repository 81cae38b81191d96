// Asking the hall a question, with a window of a helper thread standing in for the hall and one
// for the comm thread's wait dialog to which the hall replies: an answer in time, a reply about
// another user, a late reply, a forged token, replies whatever sender they name, and two
// questions in a row.
#include "framework/win32/app/game_app.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/app_test_support.h"
#include "tests/support/other_process_window.h"

namespace {

constexpr DWORD kWaitMs = 300;

// How the stand-in hall answers a question.
struct HallScript {
  const char* answer = "SIG";
  int userId = 101;        // the user the reply is about
  DWORD tokenShift = 0;    // added to the question's token
  DWORD delayMs = 0;       // before the reply goes out
  // The sender the reply names (its wParam); it is always sent from the hall's thread.
  enum class From { kHall, kSecondHallWindow, kOtherProcess, kNone } from = From::kHall;
};

class HallQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HandOverValues values;
    values.userId = 101;
    values.chair = 1;
    values.tableNo = 0;
    app.SetHandOver(values);
    app.GetSharedSettings();
    SetHallQueryTimeoutForTesting(kWaitMs);
    helper.Run([this] {
      replyWindow = std::make_unique<CProbeWindow>([this](UINT message, WPARAM, LPARAM lParam, bool& handled) {
        if (message != WM_COPYDATA) return LRESULT(0);
        const BOOL taken = app.OnHallQueryReply(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        std::lock_guard<std::mutex> guard(lock);
        replies.push_back(taken);
        handled = true;
        return LRESULT(TRUE);
      });
      replyWindow->CreateMessageOnly();
      second = std::make_unique<CProbeWindow>();
      second->CreateMessageOnly();
      hall = std::make_unique<CProbeWindow>(HallHandler());
      hall->CreateMessageOnly();
    });
    app.replyWindow = replyWindow->m_hWnd;
    app.HandOver().hallWindow = static_cast<int>(reinterpret_cast<INT_PTR>(hall->m_hWnd));
  }
  void TearDown() override {
    helper.Run([this] {
      hall.reset();
      replyWindow.reset();
      second.reset();
    });
    SetHallQueryTimeoutForTesting(0);
  }

  struct Pending {
    HWND to, from;
    HallScript script;
    DWORD token;
  };
  HWND Sender() const {
    switch (script.from) {
      case HallScript::From::kSecondHallWindow: return second->m_hWnd;
      case HallScript::From::kOtherProcess: return WindowOfAnotherProcess();
      case HallScript::From::kNone: return nullptr;
      default: return hall->m_hWnd;
    }
  }
  // The question handler, and the timer that sends each reply.
  CProbeWindow::Handler HallHandler() {
    CProbeWindow::Handler ask = [this](UINT message, WPARAM wParam, LPARAM lParam, bool& handled) -> LRESULT {
      if (message == kWmHallQuery) {
        handled = true;
        std::lock_guard<std::mutex> guard(lock);
        tokens.push_back(static_cast<DWORD>(lParam));
        const UINT_PTR id = tokens.size();
        pending[id] = {reinterpret_cast<HWND>(wParam), Sender(), script, static_cast<DWORD>(lParam)};
        ::SetTimer(hall->m_hWnd, id, script.delayMs ? script.delayMs : USER_TIMER_MINIMUM, nullptr);
        return 0;
      }
      if (message == WM_TIMER) {
        handled = true;
        ::KillTimer(hall->m_hWnd, wParam);
        Pending p;
        {
          std::lock_guard<std::mutex> guard(lock);
          p = pending[wParam];
        }
        HallQueryReply reply{};
        reply.userId = p.script.userId;
        reply.token = p.token + p.script.tokenShift;
        std::strcpy(reply.answer, p.script.answer);
        SendHallCopyData(p.to, p.from, CDS_QUERY_REPLY, &reply, sizeof reply);
        return 0;
      }
      return 0;
    };
    return ask;
  }
  // The replies the wait dialog took (TRUE) or refused, once `count` have come.
  std::vector<BOOL> Replies(size_t count) {
    PumpUntil([&] {
      std::lock_guard<std::mutex> guard(lock);
      return replies.size() >= count;
    }, 2000);
    std::lock_guard<std::mutex> guard(lock);
    return replies;
  }

  CHallFolder folder;
  CTestApp app;
  CHelperThread helper;
  std::unique_ptr<CProbeWindow> hall, replyWindow, second;
  std::mutex lock;
  HallScript script;
  std::vector<DWORD> tokens;
  std::map<UINT_PTR, Pending> pending;
  std::vector<BOOL> replies;
};

DWORD Elapsed(DWORD start) { return ::GetTickCount() - start; }

TEST_F(HallQueryTest, AnAnswerInTimeIsTheSignature) {
  script.answer = "f00dfeed";
  const DWORD start = ::GetTickCount();
  EXPECT_EQ(std::string(app.QueryHall()), "f00dfeed");
  EXPECT_LT(Elapsed(start), kWaitMs) << "the answer ends the wait";
  EXPECT_EQ(Replies(1), std::vector<BOOL>{TRUE});
  EXPECT_EQ(app.GetPendingHallQueryCount(), 1u);
}

TEST_F(HallQueryTest, AReplyAboutAnotherUserEndsTheWaitWithAnEmptyAnswer) {
  script.userId = 999;
  const DWORD start = ::GetTickCount();
  EXPECT_EQ(std::string(app.QueryHall()), "");
  EXPECT_LT(Elapsed(start), kWaitMs);
}

TEST_F(HallQueryTest, ALateReplyWritesNothing) {
  CLogRecorder log;
  script.answer = "late";
  script.delayMs = kWaitMs + 300;
  EXPECT_EQ(std::string(app.QueryHall()), "");
  EXPECT_EQ(Replies(1), std::vector<BOOL>{FALSE});
  EXPECT_TRUE(log.Contains("which waits for nothing"));
  EXPECT_EQ(app.GetPendingHallQueryCount(), 1u) << "the question stays listed until the end";
}

TEST_F(HallQueryTest, AForgedTokenWritesNothing) {
  script.tokenShift = 8;
  const DWORD start = ::GetTickCount();
  EXPECT_EQ(std::string(app.QueryHall()), "");
  EXPECT_GE(Elapsed(start), kWaitMs - 20) << "nothing woke the wait";
  EXPECT_EQ(Replies(1), std::vector<BOOL>{FALSE});
}

// The hall may reply with 0 as its sender or from any window of its own; and a window of
// another process named as the sender proves nothing either way: every one is taken.
TEST_F(HallQueryTest, AReplyIsTakenWhateverSenderItNames) {
  ASSERT_TRUE(IsOfAnotherProcess(WindowOfAnotherProcess()));
  const struct {
    HallScript::From from;
    const char* answer;
  } cases[] = {
      {HallScript::From::kSecondHallWindow, "c0ffee"},
      {HallScript::From::kOtherProcess, "0ther"},
      {HallScript::From::kNone, "n0ne"},
  };
  size_t asked = 0;
  for (const auto& c : cases) {
    {
      std::lock_guard<std::mutex> guard(lock);
      script.from = c.from;
      script.answer = c.answer;
    }
    EXPECT_EQ(std::string(app.QueryHall()), c.answer);
    EXPECT_EQ(Replies(++asked).back(), TRUE) << c.answer;
  }
}

TEST_F(HallQueryTest, TwoQuestionsInARowEachGetTheirOwnBlockAndAnswer) {
  script.answer = "first";
  EXPECT_EQ(std::string(app.QueryHall()), "first");
  {
    std::lock_guard<std::mutex> guard(lock);
    script.answer = "second";
  }
  EXPECT_EQ(std::string(app.QueryHall()), "second");
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_NE(tokens[0], tokens[1]);
  EXPECT_EQ(app.GetPendingHallQueryCount(), 2u);
  // An old token answered again, after its wait: nothing.
  HallQueryReply again{};
  again.userId = 101;
  again.token = tokens[0];
  std::strcpy(again.answer, "again");
  helper.Run([&] { SendHallCopyData(replyWindow->m_hWnd, hall->m_hWnd, CDS_QUERY_REPLY, &again, sizeof again); });
  EXPECT_EQ(Replies(3).back(), FALSE);
  app.FreeHallQueries();
  EXPECT_EQ(app.GetPendingHallQueryCount(), 0u);
}

TEST_F(HallQueryTest, WithoutAHallWindowNothingIsAsked) {
  app.HandOver().hallWindow = 0x7FFF0;  // not a window
  EXPECT_EQ(std::string(app.QueryHall()), "");
  EXPECT_EQ(app.GetPendingHallQueryCount(), 0u);
  EXPECT_TRUE(tokens.empty());
}

}  // namespace
