// The stand-in hall's command line.
//   trud_hall [--client PATH] [--host H] [--port N] [--game N] [--room N] [--field5 N]
//             [--user N] [--table N] [--chair N] [--watcher 0|1] [--relaunched N] [--title T]
//             [--options1 N] [--options2 N] [--field15 N] [--handover TEXT]
//             [--folder DIR] [--shared-ini-folder DIR] [--settings PATH] [--records PATH]
//             [--standings PATH] [--script PATH] [--pipe NAME] [--log PATH] [--proxy SOCK:HOST:PORT]
//             [--lifetime SECONDS] [--exit-with-client]
// Without --client it starts no client. --handover replaces the built hand-over as it stands
// ("%HALL%" in it becomes the hall window's handle). --folder (default: the program's folder)
// is laid out as the hall's folder; --shared-ini-folder (default: the system folder) receives
// fenq.ini with [SYSTEM] ExePath naming the hall program in that folder. --standings names the
// game server's standings file (standins/server/player_standings.h): the users' figures in it
// replace those of the records whenever the hall sends a record. Words in the file
// "trud_hall.args" beside the program come before those of the command line.
#pragma once

#include <string>

struct HallOptions {
  std::string client;
  std::string host = "127.0.0.1";
  int port = 21310;
  int game = 11;
  int room = 3;
  int field5 = 0;
  int user = 1001;
  int table = 0;
  int chair = 0;
  int watcher = 0;
  int relaunched = 0;
  std::string title = "\xCB\xAB\xBF\xDB";  // "双扣"
  int options1 = 0;
  int options2 = 0;
  int field15 = 0;
  std::string handover;  // empty: built from the fields above
  std::string folder;
  std::string sharedIniFolder;
  std::string settingsPath;
  std::string recordsPath;
  std::string standingsPath;  // the server's; missing or empty: the records stand as they are
  std::string scriptPath;
  std::string pipeName;
  std::string logPath;
  std::string proxy;  // "SOCK:HOST:PORT"; empty: no proxy
  int lifetimeSeconds = 300;
  bool exitWithClient = false;
};

// Words as Windows splits a command line (quotes group, backslashes before a quote escape it).
bool ParseHallOptions(int argc, char** argv, HallOptions& options, std::string* error);
// The hand-over string the hall gives its client.
std::string BuildHandOver(const HallOptions& options, long long hallWindow);
