// From Connect to the EnterGame reply against the stand-in server, as the client starts: connect
// and greet, the version check, then EnterGame with the own record of the room snapshot. Each
// step is timed on its own and the whole; the figures are medians and means over the runs.
// Run by hand under Wine (build/win32/wine-run build/win32/bin/enter_game_bench.exe).
#include "framework/win32/connection/game_connection.h"  // first: it brings Winsock in before <windows.h>

#include "bench/support/bench_clock.h"
#include "bench/support/bench_start.h"
#include "bench/support/sample_figures.h"
#include "framework/win32/app/game_app.h"
#include "tests/support/net_receiver.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr int kWarmUp = 10;
constexpr int kRuns = 200;

class CBenchApp : public CGameApp {
 public:
  CBenchApp() : CGameApp("trud", 21310, 3, 2) {}
};

double NowMs() { return NowMicroseconds() / 1e3; }

struct Series {
  const char* name;
  std::vector<double> ms;
  void Print() const {
    const Figures f = Summarize(ms);
    std::printf("  %-28s median %7.3f ms  mean %7.3f ms  min %7.3f ms  max %7.3f ms\n", name, f.median, f.mean, f.min,
                f.max);
  }
};
}  // namespace

int main() {
  if (!StartSockets()) return 1;
  CStandInServer server;
  if (!StartStandInServer(server)) return 1;
  CBenchApp app;
  HandOverValues values;
  values.gameId = 63;
  values.roomId = 7;
  values.userId = 101;
  values.tableNo = 3;
  values.chair = 2;
  std::strcpy(values.serverHost, "127.0.0.1");
  values.serverPort = server.Port();
  app.SetHandOver(values);
  UserRecord* own = app.GetSeatRecord(2);
  own->userId = 101;
  own->chair = 2;
  own->tableNo = 3;
  std::strcpy(own->name, "bench");

  CNetReceiver receiver;
  Series connect{"connect and greeting", {}}, version{"version check", {}}, enter{"EnterGame", {}},
      whole{"Connect to EnterGame reply", {}};
  for (int run = 0; run < kWarmUp + kRuns; ++run) {
    CGameConnection connection;
    connection.InitCodec();
    connection.SetNotifyThread(receiver.ThreadId());
    int kind = 0;
    CString text;
    int major = 0, minor = 0;
    const double start = NowMs();
    if (!connection.Connect("", app.GetServerHost(), app.GetServerPort(), kind)) {
      std::fprintf(stderr, "connect failed\n");
      return 1;
    }
    const double connected = NowMs();
    if (!connection.CheckVersion(text, major, minor)) {
      std::fprintf(stderr, "version check failed\n");
      return 1;
    }
    const double checked = NowMs();
    if (!connection.EnterGame(text)) {
      std::fprintf(stderr, "EnterGame failed: %s\n", static_cast<const char*>(text));
      return 1;
    }
    const double entered = NowMs();
    connection.Disconnect();
    if (run < kWarmUp) continue;
    connect.ms.push_back(connected - start);
    version.ms.push_back(checked - connected);
    enter.ms.push_back(entered - checked);
    whole.ms.push_back(entered - start);
  }
  std::printf("game connection against the stand-in server, %d runs:\n", kRuns);
  connect.Print();
  version.Print();
  enter.Print();
  whole.Print();
  return 0;
}
