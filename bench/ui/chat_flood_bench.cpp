// A flood of chat lines through the chat display on its UI thread: 10,000 posted within one
// second by another thread, each appended as the chat pane appends a line (a name in colour and
// the text). The flood runs twice on a fresh display: line by line (each line inserted as it
// comes, the reference) and in batches as the chat pane queues them (a line that comes while
// more are queued waits for them; what is pending goes in once the queue has drained).
// Printed: the UI thread's time to append them and drain its queue (paints included), against
// the goal of 1 s, and the display's line count afterwards.
// Run by hand under Wine (build/win32/wine-run build/win32/bin/chat_flood_bench.exe).
#include "bench/support/bench_clock.h"
#include "bench/support/message_sink.h"
#include "ui/chat_rich_edit.h"
#include "ui/rich_edit2_loader.h"

#include <cstdio>
#include <thread>

namespace {
constexpr int kFlood = 10000;
constexpr int kBursts = 100;  // of kFlood / kBursts, 10 ms apart: the flood takes one second
constexpr UINT kLineMessage = WM_APP + 1;
constexpr double kGoalSeconds = 1.0;

CChatRichEdit* g_display = nullptr;
bool g_batched = false;
int g_appended = 0;

LRESULT CALLBACK SinkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kLineMessage) return DefWindowProcA(window, message, wParam, lParam);
  char line[96];
  std::snprintf(line, sizeof line, "<c=255>player%u<>: line %u of the flood\r\n", static_cast<unsigned>(wParam % 7),
                static_cast<unsigned>(wParam));
  if (g_batched) {
    g_display->QueueChatText(line);
  } else {
    g_display->AppendChatText(line);
  }
  ++g_appended;
  return 0;
}

struct FloodResult {
  double cpuSeconds = 0;
  double wallSeconds = 0;
  int lines = 0;
};

bool RunFlood(HWND sink, bool batched, FloodResult& result) {
  CWnd parent;
  CChatRichEdit display;
  if (!parent.CreateEx(0, nullptr, "chat", WS_POPUP | WS_VISIBLE, 20, 20, 400, 300, nullptr, nullptr) ||
      !display.Create(WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, CRect(0, 0, 400, 300), &parent, 1005))
    return false;
  display.SetDefaultFont();
  g_display = &display;
  g_batched = batched;
  g_appended = 0;

  const double cpuStart = ThreadCpuSeconds();
  const double wallStart = NowMicroseconds();
  std::thread poster([sink] {
    for (int burst = 0; burst < kBursts; ++burst) {
      for (int i = 0; i < kFlood / kBursts; ++i) PostMessageA(sink, kLineMessage, burst * 100 + i, 0);
      Sleep(10);
    }
  });
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    display.FlushPendingTexts();  // the pane's timer does this once its queue has drained
    if (g_appended == kFlood && !GetUpdateRect(display.m_hWnd, nullptr, FALSE)) break;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  result.cpuSeconds = ThreadCpuSeconds() - cpuStart;
  result.wallSeconds = (NowMicroseconds() - wallStart) / 1e6;
  poster.join();
  result.lines = display.GetLineCount();
  g_display = nullptr;
  parent.DestroyWindow();
  return true;
}

}  // namespace

int main() {
  setvbuf(stdout, nullptr, _IONBF, 0);
  if (!AfxOleInit() || !EnsureRichEdit2()) {
    std::printf("no rich edit\n");
    return 1;
  }
  HWND sink = CreateMessageSink("ChatFloodSink", SinkProc);

  // Without the sink no line would ever come, and the flood's loop would wait for them for good.
  FloodResult lineByLine, batched;
  if (!sink || !RunFlood(sink, false, lineByLine) || !RunFlood(sink, true, batched)) {
    std::printf("no window\n");
    return 1;
  }
  std::printf("chat flood: %d lines posted within 1 s      batched     line by line   goal\n", kFlood);
  std::printf("  UI thread time to append them and drain  %8.3f s   %8.3f s   %8.3f s\n", batched.cpuSeconds,
              lineByLine.cpuSeconds, kGoalSeconds);
  std::printf("  from the first post to the drained queue %8.3f s   %8.3f s   %8.3f s (the flood)\n",
              batched.wallSeconds, lineByLine.wallSeconds, 1.0);
  std::printf("  lines in the display                     %8d     %8d\n", batched.lines, lineByLine.lines);
  DestroyWindow(sink);
  return 0;
}
