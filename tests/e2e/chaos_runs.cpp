// Chaos runs: the real client at chair 2 against the stand-in server's bots, with one fault
// injected at a random point of the round. Every run must end on one of the client's own
// paths within its time-outs: the disconnect box (then the client goes), the client ending with
// its report to the hall, a resync of the table, or play going on past a fault that the client
// drops. A client that gives its table up relaunches itself: the new client is followed, and
// must enter again and play on or end on one of those paths. A crash (an exit code of an
// exception), a hang (the window stops answering, or nothing ends in time) or a process left
// over is a failure.
//   trud_chaos [--runs N] [--seed N] [--run N]
// Prints the seed, each run, then the runs, the ends by kind and the failures; exit code 0 when
// none failed. A run's fault and its moment follow from the seed and the run's number alone, so
// `--seed S --run N` plays run N of seed S again by itself.
#include "resources/resource_ids.h"
#include "rules/table_sizes.h"
#include "tests/support/open_boxes.h"
#include "tests/support/play_session.h"
#include "tests/support/unix_process.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

enum class Fault { kDrop, kGarbage, kBadCrc, kStall, kByteWise, kBadChair, kBadCount, kCorrectionLoop, kHallGone };
constexpr Fault kFaults[] = {Fault::kDrop,     Fault::kGarbage,  Fault::kBadCrc,         Fault::kStall,   Fault::kByteWise,
                             Fault::kBadChair, Fault::kBadCount, Fault::kCorrectionLoop, Fault::kHallGone};

const char* FaultName(Fault f) {
  switch (f) {
    case Fault::kDrop: return "drop";
    case Fault::kGarbage: return "garbage";
    case Fault::kBadCrc: return "bad-crc";
    case Fault::kStall: return "stall";
    case Fault::kByteWise: return "bytewise";
    case Fault::kBadChair: return "bad-chair";
    case Fault::kBadCount: return "bad-count";
    case Fault::kCorrectionLoop: return "221100-loop";
    case Fault::kHallGone: return "hall-gone";
  }
  return "?";
}

std::string Hex32(unsigned v) {
  char text[9];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, (v >> 24) & 0xFF);
  return text;
}

// A play notification (221170): chair, next chair, leads, cards left, table type, trick over,
// effect, count, then 41 card slots.
std::string PlayNotice(int chair, int count) {
  std::string hex = Hex32(static_cast<unsigned>(chair)) + Hex32(3) + Hex32(0) + Hex32(30) + Hex32(1) + Hex32(0) +
                    Hex32(0xFFFFFFFFu) + Hex32(static_cast<unsigned>(count));
  for (int i = 0; i < kHandSlots; ++i) hex += Hex32(i < 1 ? 5u : 0xFFFFFFFFu);
  return hex;
}

struct RunEnd {
  std::string kind;     // how the run ended, or what failed
  bool failed = false;
};

// The client's requests wait for their replies on the UI thread, 10 s each; after a play that
// got no reply the table request follows at once, so the window may rightly be deaf for twice
// that. A window that doesn't answer for longer hangs.
constexpr int kRequestSeconds = 10;
constexpr DWORD kDeafMillis = (2 * kRequestSeconds + 1) * 1000;

// Whether the window answers within the waits the client may make on its UI thread.
bool Answers(HWND window) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, kDeafMillis, &result) != 0;
}

// An exit code of a crash: an exception's status (0xC0000005 and the like).
bool CrashCode(DWORD code) { return code >= 0xC0000000u && code != STILL_ACTIVE; }

// The connection of the user's client at the server that the run does not follow yet: the
// newest one that entered, "" when none.
std::string NewConnection(CServerTimeline& log, const std::set<std::string>& followed) {
  std::string found;
  for (size_t i : log.Find("enter client=", {" user=1001 ", " room="})) {
    const std::string connection = LogField(log.Lines()[i].text, "client");
    if (!followed.count(connection)) found = connection;
  }
  return found;
}

// A scenario file for the server, beside the programs (on drive Z:, which the server sees);
// its path as the server names it.
std::string ScenarioFile(const std::string& lines) {
  const std::string path = ProgramBuildFolder() + "trud_chaos_scenario.txt";
  std::ofstream(path) << lines;
  return NativePath(path);
}

RunEnd RunOnce(Fault fault, std::mt19937& random, int run) {
  TableScenario scenario;
  scenario.bots = "0,1,3";
  scenario.seed = static_cast<long long>(random() % 100000);
  scenario.lifetimeSeconds = 300;
  // Short clocks, so that a run gets through the deal and the auction in a few seconds.
  scenario.turnSeconds = 2;
  scenario.bidSeconds = 1;
  scenario.questionSeconds = 1;
  // The correction loop needs the client to lead, which its automatic play rarely does (it
  // passes when it follows): the client is made the banker, who leads the first trick, and
  // every play it sends is answered with the same play corrected.
  if (fault == Fault::kCorrectionLoop)
    scenario.extra = {"--scenario", ScenarioFile("fault client-banker\nfault correct 1000\n")};
  CStandInServer server;
  std::string error;
  if (!server.Start(ServerArgs(scenario), &error)) return {"server did not start: " + error, true};
  ClientSeat seat;
  seat.lifetimeSeconds = 300;
  CPlayClient client;
  if (!client.Start(server.Port(), seat, &error)) return {"client did not start: " + error, true};
  CServerTimeline log(server);
  if (!log.WaitFor("game table=0 start round=1", {}, 30000)) return {"no round began", true};

  // The point of the round: up to 8 s into it (the deal, the auction or the play). The
  // correction loop comes with the client's first lead.
  const DWORD wait = static_cast<DWORD>(random() % 8000);
  if (fault != Fault::kCorrectionLoop) Sleep(wait);
  log.Poll();
  const size_t before = log.Lines().size();
  const std::vector<std::string> commands = [&]() -> std::vector<std::string> {
    switch (fault) {
      case Fault::kDrop: return {"close"};
      case Fault::kGarbage: {
        std::string hex;
        for (int i = 0, n = 8 + static_cast<int>(random() % 56); i < n; ++i) hex += Hex32(random()).substr(0, 2);
        return {"garbage " + hex};
      }
      case Fault::kBadCrc: return {"notify 211090 size=20 fault=badcrc"};
      case Fault::kStall: return {"pause-read"};
      case Fault::kByteWise: return {"notify 221170 data=" + PlayNotice(1, 1) + " fault=bytewise gap=5"};
      case Fault::kBadChair: return {"notify 221170 data=" + PlayNotice(4 + static_cast<int>(random() % 1000), 1)};
      case Fault::kBadCount: return {"notify 221170 data=" + PlayNotice(1, 42 + static_cast<int>(random() % 100000))};
      case Fault::kCorrectionLoop:
      case Fault::kHallGone: return {};
    }
    return {};
  }();
  for (const std::string& command : commands)
    if (server.Command(command).rfind("ok", 0) != 0) return {"the server refused " + command, true};
  if (fault == Fault::kHallGone && client.Hall().Command("destroy-window").rfind("ok", 0) != 0)
    return {"the hall refused destroy-window", true};

  // The end: the correction loop until the client has given up resending its first lead,
  // anything else 40 s at most. A stall that catches a request of the client (its play or pass)
  // leaves it unanswered for its 10 s and the table request that follows for 10 s more: the
  // client gives its table up and relaunches itself, and the new client enters once the server
  // reads again. A stall that catches none can't be told from a table that waits for its
  // players while the client only waits for notifications (after its ready, say), so it has no
  // end of its own: the server reads again after the client's two waits, and from there the run
  // ends as any other, by the client's playing on at the latest.
  // Measured on the clock: the loop's own work makes its rounds longer than their pause.
  const DWORD began = GetTickCount();
  const auto elapsed = [began] { return static_cast<int>(GetTickCount() - began); };
  const int stallMs = fault == Fault::kStall ? (2 * kRequestSeconds + 2) * 1000 : 0;
  int limitMs = stallMs + 40000;
  bool stalled = fault == Fault::kStall;
  size_t from = before;  // where the client's requests that show an end are looked for
  // The client followed: the first, then the one of each relaunch, with its connection at the
  // server ("" for a relaunched client until it has entered).
  int clients = 1;
  std::string connection = "1";
  std::set<std::string> followed = {connection};
  bool started = false;  // the start button of a relaunched client was pressed
  const auto ending = [&](const std::string& kind) { return clients > 1 ? "relaunched, then " + kind : kind; };
  RunEnd end;
  for (;;) {
    log.Poll();
    if (const int seen = client.ClientsSeen(); seen > clients) {
      clients = seen;
      connection.clear();
      // The new client connects, checks its version (a request's wait while the server still
      // stalls) and enters before it can play on.
      limitMs = std::max(limitMs, elapsed() + 40000);
    }
    if (!client.Running()) {
      end.kind = ending(clients > 1 ? "ended" : "client ended");
      break;
    }
    if (connection.empty() && !(connection = NewConnection(log, followed)).empty()) followed.insert(connection);
    if (clients > 1 && !connection.empty() && !started) {
      // The round it left may have ended meanwhile (the server's bot took the chair over and
      // finished it): the relaunched client, which saw no result, offers the start button then,
      // and the user presses it.
      if (const HWND start = FindClientControl(client.Pid(), IDC_TABLE_START)) {
        PostMessageA(GetParent(start), WM_COMMAND, MAKEWPARAM(IDC_TABLE_START, BN_CLICKED),
                     reinterpret_cast<LPARAM>(start));
        started = true;
      }
    }
    const std::vector<OpenBox> boxes = OpenBoxesOf(client.Pid());
    if (!boxes.empty()) {
      // The disconnect box names the lost connection ("断", GBK B6 CF); any other is named so.
      end.kind = ending(boxes[0].text.find("\xB6\xCF") != std::string::npos ? "disconnect box" : "another box");
      PostMessageA(boxes[0].window, WM_COMMAND, IDOK, 0);
      if (!client.WaitForExit(15000)) end = {"the client stayed after its box", true};
      break;
    }
    if (stalled && elapsed() >= stallMs) {
      stalled = false;
      if (server.Command("resume-read").rfind("ok", 0) != 0) {
        end = {"the server refused resume-read", true};
        break;
      }
      log.Poll();
      from = log.Lines().size();
    }
    bool resynced = false, playedOn = false;
    for (size_t i = from; !connection.empty() && i < log.Lines().size(); ++i) {
      const std::string& text = log.Lines()[i].text;
      if (text.rfind("msg client=" + connection + " ", 0) != 0) continue;
      if (text.find("code=201140") != std::string::npos) resynced = true;
      if (text.find("code=223000") != std::string::npos || text.find("code=221080 ") != std::string::npos ||
          text.find("code=201160") != std::string::npos)
        playedOn = true;
    }
    if (resynced) {
      end.kind = ending("resync");
      if (fault == Fault::kCorrectionLoop) {
        // The client resends a corrected play a few times, then asks for the table.
        const size_t corrections = log.Find("game table=0 corrected chair=2").size();
        if (corrections < 2) end = {"resync without the correction loop", true};
        else end.kind = ending("resync after " + std::to_string(corrections) + " corrections");
      }
      break;
    }
    if (playedOn && !stalled && fault != Fault::kCorrectionLoop && fault != Fault::kHallGone) {
      end.kind = ending("played on");
      break;
    }
    if (elapsed() >= limitMs) {
      const HWND window = client.MainWindow();
      if (window && !Answers(window)) end = {"hang: the window does not answer", true};
      else if (clients > 1 && connection.empty()) end = {"hang: the relaunched client did not enter", true};
      else end = {"hang: no end in time", true};
      break;
    }
    Sleep(200);
  }
  if (stalled) server.Command("resume-read");

  // Whatever still runs goes now; a process that the client's own end left must not stay, and
  // nothing of the run may outlive it (a relaunched client included).
  const bool leftOver = client.Running();
  for (DWORD code : client.ExitCodes())
    if (!end.failed && CrashCode(code)) end = {"crash: exit code " + std::to_string(code), true};
  client.Stop();
  if (!end.failed && leftOver && end.kind.find("ended") != std::string::npos)
    end = {"a client process left over", true};
  if (!end.failed && !WaitUntilNoneRuns(ProgramPathTail(client.ProgramFolder(), "trud.exe"), 5000))
    end = {"a client process outlived the run", true};
  server.Stop();
  std::printf("run %d: %s at %zu lines -> %s%s\n", run, FaultName(fault), before, end.kind.c_str(),
              end.failed ? "  FAILED" : "");
  return end;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  int runs = 10;
  int only = 0;
  unsigned seed = GetTickCount();
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    if (name == "--runs") runs = std::atoi(argv[i + 1]);
    else if (name == "--seed") seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
    else if (name == "--run") only = std::atoi(argv[i + 1]);
  }
  const int first = only > 0 ? only : 1, last = only > 0 ? only : runs;
  std::printf("chaos: runs %d-%d, seed %u\n", first, last, seed);
  std::map<std::string, int> ends;
  int failures = 0;
  for (int run = first; run <= last; ++run) {
    // Every fault in turn, from a random one on, so that a short count still has each of them.
    const Fault fault = kFaults[(run - 1 + seed) % (sizeof kFaults / sizeof kFaults[0])];
    std::seed_seq runSeed{seed, static_cast<unsigned>(run)};
    std::mt19937 random(runSeed);
    const RunEnd end = RunOnce(fault, random, run);
    ++ends[std::string(FaultName(fault)) + " -> " + end.kind];
    if (end.failed) ++failures;
  }
  runs = last - first + 1;
  std::printf("runs: %d, failures: %d\nends by kind:\n", runs, failures);
  for (const auto& [kind, count] : ends) std::printf("  %4d  %s\n", count, kind.c_str());
  return failures == 0 ? 0 : 1;
}
