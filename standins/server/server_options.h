// The stand-in server's command line.
//   trud_server [--settings PATH] [--port N] [--info PATH] [--log PATH] [--script PATH]
//               [--lifetime SECONDS] [--version MAJOR.MINOR] [--greeting-timeout MS]
//               [--enter-timeout MS] [--piece-timeout MS] [--verbose 0|1]
//               [--records PATH] [--standings PATH] [--scenario PATH] [game settings]
// The game settings (--bots, --turn-seconds ... ) are those of game_scenario.h; they are read
// after the scenario file, whatever their order, and win over it.
// --port 0 (the default) takes a free port; the ports are printed ("port N control M") and
// written to the --info file. --settings defaults to trudsys.ini beside the program. --records is
// the stand-in hall's records file, whose users' standings and room titles the tables take;
// --standings the file the standings go to after each round (player_standings.h).
#pragma once

#include "standins/server/game_scenario.h"
#include "standins/server/request_handlers.h"

#include <string>

struct ServerOptions {
  std::string settingsPath;
  int port = 0;
  std::string infoPath;
  std::string logPath;
  std::string scriptPath;
  int lifetimeSeconds = 300;       // the server ends by itself after this long
  int controlWaitSeconds = 30;     // ... or when no control connection came in this time
  int greetingTimeoutMs = 5000;    // a client that has not greeted in this time is closed
  int enterTimeoutMs = 30000;      // ... that has greeted but not sent EnterGame in this time
  int pieceTimeoutMs = 30000;      // ... whose unfinished item or message waits this long
  bool verbose = false;            // log every request's data; else its first kLogDataPrefix bytes
  std::string recordsPath;
  std::string standingsPath;
  ServerVersion version;
  GameScenario scenario;
};

bool ParseServerOptions(int argc, char** argv, ServerOptions& options, std::string* error);
