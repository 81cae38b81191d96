// The messages to the hall window, as a window of a helper thread standing in for the hall sees
// them: the game window with the table, the server's event, the user to show, and the status
// report with its words (id 2, or 5 when the connection dropped during a turn).
#include "framework/win32/app/game_app.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/app_test_support.h"

namespace {

// What the hall window received. The payload is copied into words because the memory behind a
// WM_COPYDATA lParam is valid only while the message is handled.
struct HallMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  ULONG_PTR copyId;
  std::vector<std::int32_t> words;  // of a WM_COPYDATA payload
};

class HallMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HandOverValues values;
    values.gameId = 63;
    values.userId = 101;
    values.tableNo = 3;
    values.chair = 2;
    app.SetHandOver(values);
    // A window's messages are handled on the thread that created it, so the hall is made on the
    // helper thread and answers while the test's thread sends.
    helper.Run([this] {
      hall = std::make_unique<CProbeWindow>([this](UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
        // Leaves the system's own messages, such as those of window creation, to the default
        // handling and out of the record.
        if (message < WM_USER && message != WM_COPYDATA) return LRESULT(0);
        HallMessage kept = {message, wParam, lParam, 0, {}};
        if (message == WM_COPYDATA) {
          const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
          kept.copyId = data->dwData;
          kept.words.resize(data->cbData / 4);
          std::memcpy(kept.words.data(), data->lpData, kept.words.size() * 4);
        }
        // The helper thread writes this list and the test's thread reads it.
        std::lock_guard<std::mutex> guard(lock);
        heard.push_back(kept);
        handled = true;
        return LRESULT(TRUE);
      });
      hall->CreateMessageOnly();
    });
    // Window handles have only 32 significant bits, even on 64-bit Windows, so an int can carry
    // one.
    app.HandOver().hallWindow = static_cast<int>(reinterpret_cast<INT_PTR>(hall->m_hWnd));
    main.CreateMessageOnly();
  }
  void TearDown() override {
    // A window can be destroyed only by the thread that created it.
    helper.Run([this] { hall.reset(); });
  }
  // Waits until that many messages have come or two seconds are over, then returns a copy of all
  // so far. That may be fewer or more than asked for, so the callers check the size.
  std::vector<HallMessage> Heard(size_t count) {
    PumpUntil([&] {
      std::lock_guard<std::mutex> guard(lock);
      return heard.size() >= count;
    }, 2000);
    std::lock_guard<std::mutex> guard(lock);
    return heard;
  }

  CTestApp app;
  CHelperThread helper;
  std::unique_ptr<CProbeWindow> hall;
  CProbeWindow main;
  std::mutex lock;
  std::vector<HallMessage> heard;
};

TEST_F(HallMessagesTest, TheWindowTheEventAndTheUserToShow) {
  const WPARAM mainWord = reinterpret_cast<WPARAM>(main.m_hWnd);
  EXPECT_TRUE(app.TellHallGameWindow(main.m_hWnd));
  EXPECT_TRUE(app.PostHallServerEvent(main.m_hWnd, 42));
  EXPECT_TRUE(app.PostHallShowUser(main.m_hWnd, 555));
  const auto messages = Heard(3);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].message, 0x9105u);
  EXPECT_EQ(messages[0].wParam, mainWord);
  // The table number from the hand-over values.
  EXPECT_EQ(messages[0].lParam, 3);
  EXPECT_EQ(messages[1].message, 0x9107u);
  EXPECT_EQ(messages[1].wParam, mainWord);
  EXPECT_EQ(messages[1].lParam, 42);
  EXPECT_EQ(messages[2].message, 0x9108u);
  EXPECT_EQ(messages[2].lParam, 555);
}

TEST_F(HallMessagesTest, TheStatusReportsWords) {
  app.SetRequiredVersion(0, 3);
  EXPECT_TRUE(app.SendStatusReport(nullptr));  // before the frame exists
  app.SetDroppedWhileClock(1000);
  app.HandOver().watcher = 1;
  EXPECT_TRUE(app.SendStatusReport(main.m_hWnd));
  const auto messages = Heard(2);
  ASSERT_EQ(messages.size(), 2u);
  // Comparing whole vectors checks the length of 47 words too, and that each word not set below is
  // zero.
  std::vector<std::int32_t> first(47, 0);
  first[1] = 101;
  first[2] = 3;
  first[3] = 2;
  first[7] = 63;
  first[8] = 3;
  EXPECT_EQ(messages[0].copyId, 2u);
  EXPECT_EQ(messages[0].wParam, 0u);
  EXPECT_EQ(messages[0].words, first);
  // Between the reports only the window, the watcher flag and the clock value change, in words 0,
  // 5 and 6.
  std::vector<std::int32_t> second = first;
  second[0] = static_cast<std::int32_t>(reinterpret_cast<INT_PTR>(main.m_hWnd));
  second[5] = 1;
  second[6] = 1000;
  EXPECT_EQ(messages[1].copyId, 5u) << "dropped while the clock ran";
  EXPECT_EQ(messages[1].words, second);
}

TEST_F(HallMessagesTest, NothingGoesToAHallWindowThatIsNoWindow) {
  app.HandOver().hallWindow = 0x7FFF0;
  EXPECT_FALSE(app.TellHallGameWindow(main.m_hWnd));
  EXPECT_FALSE(app.PostHallServerEvent(main.m_hWnd, 1));
  EXPECT_FALSE(app.PostHallShowUser(main.m_hWnd, 1));
  EXPECT_FALSE(app.SendStatusReport(main.m_hWnd));
  // No message ever comes, so this waits the full two seconds before it finds the list empty.
  EXPECT_TRUE(Heard(1).empty());
}

}  // namespace
