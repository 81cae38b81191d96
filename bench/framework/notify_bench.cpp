// A server notification's way to its handler on the UI thread: the network thread, the comm
// thread, the frame's WM_NET_MESSAGE and the dispatcher, against the bare request round trip
// of the same connection, both measured in this run against the stand-in server. The server
// sends the notification when a request without reply asks for it (a script rule), so one
// measurement runs from the request's send to the handler: the notification's own time is that
// less the request's way out, taken as half the round trip.
// Run by hand under Wine (build/win32/wine-run build/win32/bin/notify_bench.exe).
#include "framework/win32/connection/game_connection.h"  // first: it brings Winsock in before <windows.h>

#include "bench/support/bench_clock.h"
#include "bench/support/bench_start.h"
#include "bench/support/sample_figures.h"
#include "framework/win32/comm/comm_thread.h"
#include "framework/win32/app/game_app.h"
#include "framework/win32/frame/game_frame_wnd.h"
#include "framework/win32/frame/game_notify_handler.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr int kWarmUp = 200;
constexpr int kRounds = 3000;
constexpr DWORD kEchoCode = 300100;      // answered with a reply
constexpr DWORD kTriggerCode = 300200;   // answered with the notification
constexpr DWORD kNotification = 219001;

double g_arrived = 0;

class CBenchHandler : public CGameNotifyHandler {
 public:
  void OnGameNotify(DWORD code, const BYTE* body, int length) override {
    if (code == kNotification) {
      g_arrived = NowMicroseconds();
      return;
    }
    CGameNotifyHandler::OnGameNotify(code, body, length);
  }
};

class CBenchApp : public CGameApp {
 public:
  CBenchApp() : CGameApp("trud", 21310, 3, 2) {}
  CGameConnection* GetConnection() override { return &connection; }
  CGameNotifyHandler* GetNotifyHandler() override { return &handler; }
  CGameConnection connection;
  CBenchHandler handler;
};

struct Series {
  const char* name;
  std::vector<double> us;
  void Print() const {
    const Figures f = Summarize(us);
    std::printf("  %-48s median %8.1f us  mean %8.1f us  min %8.1f us  max %8.1f us\n", name, f.median, f.mean, f.min,
                f.max);
  }
};

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!AfxPreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}
}  // namespace

int main() {
  if (!StartSockets()) return 1;
  CStandInServer server;
  if (!StartStandInServer(server)) return 1;
  if (server.Command("on " + std::to_string(kEchoCode) + " reply 10") != "ok" ||
      server.Command("on " + std::to_string(kTriggerCode) + " notify " + std::to_string(kNotification)) != "ok") {
    std::fprintf(stderr, "the server took no rules\n");
    return 1;
  }
  CBenchApp app;
  CWnd hall;  // the hall window of the hand-over: the frame ends the client when it is gone
  hall.CreateEx(0, nullptr, "hall", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
  HandOverValues values;
  values.userId = 101;
  values.tableNo = 3;
  values.chair = 2;
  values.hallWindow = static_cast<std::int32_t>(reinterpret_cast<INT_PTR>(hall.m_hWnd));
  std::strcpy(values.serverHost, "127.0.0.1");
  values.serverPort = server.Port();
  app.SetHandOver(values);
  if (!app.StartCommThread()) return 1;
  app.connection.InitCodec();
  app.connection.SetNotifyThread(GetCommThreadId());
  int kind = 0;
  if (!app.connection.Connect("", app.GetServerHost(), app.GetServerPort(), kind)) {
    std::fprintf(stderr, "connect failed\n");
    return 1;
  }
  auto* frame = new CGameFrameWnd;
  if (!frame->Create(nullptr, "bench", WS_OVERLAPPEDWINDOW)) return 1;
  app.m_pMainWnd = frame;
  PostCommTarget(frame->m_hWnd);

  Series roundTrip{"request round trip (reply to the UI thread)", {}};
  Series requestToHandler{"request out to the notification's handler", {}};
  Series notification{"server's send to the handler (less half a trip)", {}};
  for (int i = 0; i < kWarmUp + kRounds; ++i) {
    CString text;
    int length = 0;
    DWORD replyCode = 0;
    BYTE* reply = nullptr;
    const double start = NowMicroseconds();
    if (!app.connection.SendRequest(text, kEchoCode, length, nullptr, replyCode, reply, TRUE) || replyCode != 10) {
      std::fprintf(stderr, "round trip %d failed\n", i);
      return 1;
    }
    const double replied = NowMicroseconds();
    CGameConnection::FreeReplyData(reply);

    g_arrived = 0;
    length = 0;
    const double sent = NowMicroseconds();
    if (!app.connection.SendRequest(text, kTriggerCode, length, nullptr, replyCode, reply, FALSE)) return 1;
    while (g_arrived == 0) {
      Pump();
      if (g_arrived == 0) MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
      if (NowMicroseconds() - sent > 5e6) {
        std::fprintf(stderr, "notification %d never came\n", i);
        return 1;
      }
    }
    if (i < kWarmUp) continue;
    roundTrip.us.push_back(replied - start);
    requestToHandler.us.push_back(g_arrived - sent);
  }
  const double halfTrip = Median(roundTrip.us) / 2;
  for (double t : requestToHandler.us) notification.us.push_back(t - halfTrip);
  std::printf("framework notification against the stand-in server, %d rounds:\n", kRounds);
  roundTrip.Print();
  requestToHandler.Print();
  notification.Print();
  frame->DestroyWindow();
  app.connection.Disconnect();
  app.StopCommThread();
  return 0;
}
