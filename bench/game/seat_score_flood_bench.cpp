// A flood of seat-score notifications through the table view on its UI thread: 10,000 posted
// within one second by another thread, as the network thread posts them, each handled by the
// view as the game's handler does. Printed: the UI thread's time to handle them and to drain its
// queue (paints included), against the goal of 1 s; how long a turn posted right behind the
// flood waits for the UI thread, against the turn clock of the server's default (30 s); and for
// reference, the same view painting at once for every notification, over 1,000.
// Run by hand under Wine (build/win32/wine-run build/win32/bin/seat_score_flood_bench.exe).
#include "bench/support/bench_clock.h"
#include "bench/support/message_sink.h"
#include "game/model/game_notices.h"
#include "tests/game/table_harness.h"

#include <windows.h>

#include <cstdio>
#include <thread>

namespace {
constexpr int kFlood = 10000;
constexpr int kBursts = 100;  // of kFlood / kBursts, 10 ms apart: the flood takes one second
constexpr UINT kScoreMessage = WM_APP + 1;
constexpr UINT kTurnMessage = WM_APP + 2;
constexpr double kGoalSeconds = 1.0;
constexpr int kTurnClockSeconds = 30;

CTableView* g_view = nullptr;
int g_handled = 0;
double g_turnPosted = 0, g_turnHandled = 0;

LRESULT CALLBACK SinkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kScoreMessage) {
    SeatScoresNotice scores{};
    for (int chair = 0; chair < kTableChairs; ++chair) scores.points[chair] = static_cast<int>(wParam % 300) + chair;
    g_view->OnGameEventSeatScores(scores);
    ++g_handled;
    return 0;
  }
  if (message == kTurnMessage) {
    g_turnHandled = NowMicroseconds();
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Dispatches until `done` and nothing is left to do: no message waits and no paint is due.
template <typename Done>
void DrainUntil(HWND view, Done done) {
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (done() && !GetUpdateRect(view, nullptr, FALSE)) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}
}  // namespace

int main() {
  setvbuf(stdout, nullptr, _IONBF, 0);
  CTableHarness table{kTable1024};
  g_view = &table.View();
  table.PumpPending();
  HWND sink = CreateMessageSink("SeatScoreFloodSink", SinkProc);
  HWND view = g_view->m_hWnd;
  if (!sink || !view) {
    std::printf("no window\n");
    return 1;
  }

  // Reference: a paint for every notification, as the view did before it marked them.
  const int kReference = 1000;
  const double referenceStart = ThreadCpuSeconds();
  for (int i = 0; i < kReference; ++i) {
    SeatScoresNotice scores{};
    scores.points[0] = i;
    for (int chair = 0; chair < kTableChairs; ++chair) g_view->SeatPainter().SetPoints(chair, scores.points[chair]);
    g_view->RepaintPlates();
    g_view->UpdateTablePointsBox();
  }
  const double referenceSeconds = ThreadCpuSeconds() - referenceStart;
  table.PumpPending();

  const double cpuStart = ThreadCpuSeconds();
  const double wallStart = NowMicroseconds();
  std::thread poster([sink] {
    for (int burst = 0; burst < kBursts; ++burst) {
      for (int i = 0; i < kFlood / kBursts; ++i) PostMessageA(sink, kScoreMessage, burst * 100 + i, 0);
      Sleep(10);
    }
    g_turnPosted = NowMicroseconds();
    PostMessageA(sink, kTurnMessage, 0, 0);
  });
  DrainUntil(view, [] { return g_handled == kFlood && g_turnHandled > 0; });
  const double cpuSeconds = ThreadCpuSeconds() - cpuStart;
  const double wallSeconds = (NowMicroseconds() - wallStart) / 1e6;
  poster.join();

  std::printf("seat-score flood: %d notifications posted within 1 s\n", kFlood);
  std::printf("  UI thread time to handle them and drain    %8.3f s   goal      %8.3f s\n", cpuSeconds, kGoalSeconds);
  std::printf("  from the first post to the drained queue    %8.3f s   the flood %8.3f s\n", wallSeconds, 1.0);
  std::printf("  a turn posted behind the flood handled after %7.1f ms  turn clock %6d s\n",
              (g_turnHandled - g_turnPosted) / 1000.0, kTurnClockSeconds);
  std::printf("  reference, a paint per notification: %d take %8.3f s, %8.1f us each (x %d = %.1f s)\n", kReference,
              referenceSeconds, referenceSeconds * 1e6 / kReference, kFlood, referenceSeconds * kFlood / kReference);
  DestroyWindow(sink);
  return g_handled == kFlood ? 0 : 1;
}
