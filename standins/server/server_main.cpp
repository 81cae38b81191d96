// The stand-in game server for tests and for running the client by hand.
#include "standins/server/game_rounds.h"
#include "standins/server/game_server.h"
#include "standins/server/server_options.h"
#include "base/system_settings.h"

#include <csignal>
#include <cstdio>
#include <memory>

namespace {
void OnSignal(int) { RequestServerStop(); }
}  // namespace

// The exit code is 2 when the options or the settings cannot be read, 1 when the server cannot
// start, and 0 once Run has returned.
int main(int argc, char** argv) {
  ServerOptions options;
  std::string error;
  if (!ParseServerOptions(argc, argv, options, &error)) {
    std::fprintf(stderr, "trud_server: %s\n", error.c_str());
    return 2;
  }
  SystemSettings settings;
  if (!LoadSystemSettings(options.settingsPath, settings, &error)) {
    std::fprintf(stderr, "trud_server: %s: %s\n", options.settingsPath.c_str(), error.c_str());
    return 2;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  // With SIGPIPE ignored, writing to a connection that the client has closed fails with an error
  // instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  // The options and settings are declared ahead of the server, so they are destroyed after it.
  CGameServer server(options, settings);
  if (!options.recordsPath.empty() || !options.standingsPath.empty())
    server.Rooms().UseStandings(options.recordsPath, options.standingsPath);
  server.AddModule(std::make_unique<CGameRounds>(options.scenario, server.Rooms(), server));
  if (!server.Start(&error)) {
    std::fprintf(stderr, "trud_server: %s\n", error.c_str());
    return 1;
  }
  server.Run();
  return 0;
}
