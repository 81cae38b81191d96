// The fixture of the frame's in-process tests: the application with a hand-over naming a probe
// window as the hall, a seated table of four and a watcher, and a test frame as the main window.
#pragma once

#include "rules/table_sizes.h"
#include "tests/framework/frame_test_support.h"
#include "tests/support/hall_test_records.h"

#include <gtest/gtest.h>

#include <cstring>

class FrameFixture : public ::testing::Test {
 protected:
  static constexpr int kOwnUser = 1001;
  static constexpr int kTable = 3;
  static constexpr int kWatcherUser = 1005;

  // Notes what the link boxes open instead of opening it.
  static std::vector<std::string>& Opened() {
    static std::vector<std::string> opened;
    return opened;
  }
  static HINSTANCE WINAPI NoShell(HWND, LPCSTR, LPCSTR file, LPCSTR params, LPCSTR, INT) {
    Opened().push_back(params ? params : file ? file : "");
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));  // "opened"
  }

  void SetUp() override {
    Opened().clear();
    SetShellRunnerForTesting(&NoShell);
    hall.SetHandler([this](UINT message, WPARAM wParam, LPARAM lParam, bool& handled) -> LRESULT {
      if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        statusReports.push_back(static_cast<int>(data->dwData));
        if (data->cbData == sizeof(HallStatusReport)) std::memcpy(&lastReport, data->lpData, sizeof lastReport);
        handled = true;
        return TRUE;
      }
      if (message >= 0x9100 && message <= 0x91FF) {
        hallMessages.push_back({message, wParam, lParam});
        handled = true;
      }
      return 0;
    });
    ASSERT_TRUE(hall.CreateMessageOnly());
    HandOverValues values;
    values.gameId = 11;
    values.userId = kOwnUser;
    values.tableNo = kTable;
    values.chair = 1;
    values.hallWindow = static_cast<std::int32_t>(reinterpret_cast<INT_PTR>(hall.m_hWnd));
    std::strcpy(values.windowTitle, "双扣");
    app.SetHandOver(values);
    SeatTable();
    MakeFrame();
  }
  void TearDown() override {
    for (const OpenBox& box : OpenBoxes()) ::DestroyWindow(box.window);
    PumpOnce();
    if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    PumpOnce();
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    SetShellRunnerForTesting(nullptr);
  }

  // Chairs 0-3 hold users 1002, 1001 (the own user), 1003 and 1004, at table 3; one watcher.
  void SeatTable() {
    const int users[kTableChairs] = {1002, kOwnUser, 1003, 1004};
    for (int chair = 0; chair < kTableChairs; ++chair) {
      UserRecord record = MakeUser(users[chair], chair);
      record.tableNo = kTable;
      *app.GetSeatRecord(chair) = record;
    }
    UserRecord watcher = MakeUser(kWatcherUser, 1, 1);
    watcher.tableNo = kTable;
    *app.GetWatcherRecord(0) = watcher;
  }
  void MakeFrame(bool bare = false) {
    frame = new CTestFrame;
    frame->bare = bare;
    ASSERT_TRUE(frame->Create(nullptr, "双扣", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
    app.m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOWNOACTIVATE);
    PumpOnce();
  }
  bool FrameAlive() const { return frame && ::IsWindow(frame->m_hWnd); }
  void Notify(DWORD code, const std::vector<BYTE>& body) {
    PostNotification(frame->m_hWnd, static_cast<DWORD>(app.connection.GetConnectionId()), code, body);
    PumpOnce();
  }
  // Ends the box with its button and lets the frame close as the box tells it to.
  void Answer(const OpenBox& box, int button) {
    ::SendMessageA(box.window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    PumpUntil([&] { return !FrameAlive(); }, 3000);
  }

  struct HallMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  CFrameTestApp app;
  CProbeWindow hall;
  CTestFrame* frame = nullptr;
  std::vector<int> statusReports;
  HallStatusReport lastReport{};
  std::vector<HallMessage> hallMessages;
  CLogRecorder log;
};
