// Whole games of the real client for the end-to-end programs (the end-to-end test, the chaos
// runs, the benchmarks and the play driver): the stand-in server with its bots in some chairs,
// and per client a stand-in hall of its own that starts trud.exe from a copy of the program's
// folder, so that the run's trud.ini and log are its own.
#pragma once

#include "tests/support/stand_in_hall.h"
#include "tests/support/stand_in_server.h"

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

// How the server plays the table: its bots' chairs and clocks (game_scenario.h).
struct TableScenario {
  std::string bots = "0,1,3";
  int turnSeconds = 3;
  int bidSeconds = 2;
  int questionSeconds = 2;
  bool autoStart = true;
  int rounds = 0;  // 0: no limit
  long long seed = -1;  // -1: a new deal every run
  int botDelayMs = 0;
  int lifetimeSeconds = 600;
  std::vector<std::string> extra;  // further server words, as they are
};
std::vector<std::string> ServerArgs(const TableScenario& scenario);

// The record a play session's hall gives the player at a chair: a player of some standing.
struct PlayerStanding {
  int wins, losses, draws;
};
PlayerStanding StandingAtChair(int chair);
// The room's level titles, one for each level a score can reach (0 to 19), as the play
// session's hall lists them.
extern const char* const kPlayLevelTitles[20];

// One client and the hall that starts it.
struct ClientSeat {
  int user = 1001;
  int table = 0;
  int chair = 2;
  bool watcher = false;  // the user watches `chair`
  std::string skin;      // a skin folder name ("skin2"): chosen in trud.ini before the start
  std::string proxy;     // the hall's --proxy SOCK:HOST:PORT; empty: none
  // A web server ("http://127.0.0.1:PORT/") for the rules pages (the client's web home) and the
  // room's notices; empty: the settings' own addresses.
  std::string webHome;
  std::string botSeats = "0,1,3";  // chairs whose bots the hall lists as seated (their names)
  std::vector<std::pair<int, int>> players;  // other real users seated: user id, chair
  int lifetimeSeconds = 600;
  std::vector<std::string> hallArgs;  // further hall words
};

// The result of one round, from the server's log line "game table=T result round=N kind=K ...".
struct RoundResult {
  int table = 0;
  int round = 0;
  int kind = 0;
  int banker = -1;
  std::string scores;  // "a,b,c,d" by chair
  std::string points;  // captured points by chair
};
std::vector<RoundResult> RoundResults(CStandInServer& server);
const char* ResultKindName(int kind);

// A client's memory and windows: resident and private memory from /proc, and as Windows
// reports them (Wine keeps no GDI or USER object counts: GetGuiResources gives 0 there, so the
// client's windows are counted as well). -1 where unreadable.
struct ClientStats {
  long rssKb = -1;
  long anonKb = -1;  // the resident memory that no file backs: the client's private memory
  unsigned long workingSetKb = 0;
  unsigned long pagefileKb = 0;
  unsigned long gdiObjects = 0;
  unsigned long userObjects = 0;
  int windows = 0;  // top-level and child windows
};

class CPlayClient {
 public:
  CPlayClient() = default;
  ~CPlayClient();
  CPlayClient(const CPlayClient&) = delete;
  CPlayClient& operator=(const CPlayClient&) = delete;

  // Copies the program's folder, starts the hall, which starts trud.exe with the hand-over.
  bool Start(int serverPort, const ClientSeat& seat, std::string* error = nullptr);
  // The client that runs now: the newest client process of the run, the one the hall started
  // or one that a client started when it relaunched itself. 0 before the launch.
  DWORD Pid();
  // How many client processes the run has had (launched, or relaunched).
  int ClientsSeen();
  // Whether a client process of the run still runs.
  bool Running();
  // The exit code of each client process of the run in the order they came (STILL_ACTIVE for
  // one that runs).
  std::vector<DWORD> ExitCodes();
  // The client's largest visible top-level window (its frame), or null.
  HWND MainWindow();
  // Waits until a client's main window shows; false after timeoutMs.
  bool WaitForWindow(int timeoutMs);
  // The client's own exit path: the hall posts WM_CLOSE to the game's window, and a question
  // of a running game is answered with leaving. Waits for the client to end; false when it
  // still runs after timeoutMs.
  bool Close(int timeoutMs);
  bool WaitForExit(int timeoutMs);
  // Ends every process this run started that still runs (every client, a relaunched one too,
  // then the hall).
  void Stop();

  // GetTickCount when the hall was started (the start-up benchmark's zero).
  DWORD HallStartedAt() const { return m_hallStartedAt; }
  CStandInHall& Hall() { return m_hall; }
  const std::string& ProgramFolder() const { return m_program; }  // ends with a backslash
  // The hall's records (written by Start) and the file of the server's standings that the hall
  // answers with; give both to the server (--records, --standings) so that they tell one story.
  std::string RecordsPath() const { return m_hall.Folder() + "records.txt"; }
  std::string StandingsPath() const { return m_hall.Folder() + "standings.txt"; }
  std::string IniPath() const { return m_program + "trud.ini"; }
  // The lines of the client's dated log files in its folder.
  std::vector<std::string> ClientLog() const;
  ClientStats Stats();
  // The rounds the client's score board shows (a column each), -1 before it has one.
  int ScoreBoardRounds();
  // Waits until the score board shows `round` rounds; false after timeoutMs.
  bool WaitForScoreBoard(int round, int timeoutMs);
  // The client's frame on the screen as a PNG (the whole screen when no frame shows).
  bool SaveScreenshot(const std::string& path);

 private:
  // Brings the list of client processes up to date: those in the hall's log, then the clients'
  // relaunches.
  void FindClients();
  void FindRelaunches();
  bool Known(DWORD pid) const;
  HANDLE ProcessOf(DWORD pid);

  CStandInHall m_hall;
  std::string m_program;
  DWORD m_hallStartedAt = 0;
  struct Process {
    DWORD pid;
    HANDLE handle;
  };
  std::vector<Process> m_processes;  // every client process of the run, with a handle, in the order found
  bool m_stopped = false;
};

// The server's log as it grows, each line with the time this program first saw it (read every
// 100 ms while waiting): what came how long after what.
class CServerTimeline {
 public:
  explicit CServerTimeline(CStandInServer& server) : m_server(server), m_start(GetTickCount()) {}
  struct Line {
    DWORD ms;  // since the timeline began
    std::string text;
  };
  // Reads what is new.
  void Poll();
  // Polls until a line that starts with `prefix` and holds every word of `words` has come;
  // false after timeoutMs.
  bool WaitFor(const std::string& prefix, const std::vector<std::string>& words, int timeoutMs);
  const std::vector<Line>& Lines() const { return m_lines; }
  // Indexes of the lines that start with prefix and hold every word.
  std::vector<size_t> Find(const std::string& prefix, const std::vector<std::string>& words = {}) const;

 private:
  CStandInServer& m_server;
  DWORD m_start;
  std::vector<Line> m_lines;
};

// A control of the client's windows by its id (the first visible one), or null.
HWND FindClientControl(DWORD pid, int controlId);
// The largest visible top-level window of a process (its frame once it has one), or null.
HWND LargestClientWindow(DWORD pid);
// A visible dialog (a box, too) of the client that holds the control (any dialog for 0), or null.
HWND FindClientDialog(DWORD pid, int controlId = 0);
// A path under drive Z: as the native server names it.
std::string NativePath(const std::string& windowsPath);

// The folder of the build's programs (trud.exe, the skins), as this program names it; ends with
// a backslash.
std::string ProgramBuildFolder();
// Copies a folder with everything in it; false on the first file that does not copy.
bool CopyFolder(const std::string& from, const std::string& to);
