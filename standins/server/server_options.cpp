/*
 * Turns the command line into a ServerOptions, taken as pairs of a name and a value. The server's
 * own options are stored as they are met, while the game settings are only collected and applied
 * once the scenario file has been read. The first bad option ends the parse with a reason in
 * *error, and the options may then be partly filled.
 */
#include "standins/server/server_options.h"

#include "base/program_folder.h"
#include "base/system_settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {
// The settings lie beside the program; argv[0] tells where when the system cannot.
std::string SettingsBesideProgram(const char* argv0) {
  std::string folder = ProgramFolder();
  if (folder.empty()) {
    const std::string self = argv0;
    const size_t slash = self.rfind('/');
    // The folder keeps its trailing slash because the file name is appended directly:
    // "bin/trud_server" gives "bin/", and a bare "trud_server" gives "./".
    folder = slash == std::string::npos ? "./" : self.substr(0, slash + 1);
  }
  return folder + kSystemSettingsFile;
}

bool ToInt(const char* text, int min, int max, int& value) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  // The whole text must be the number, so an empty text and "80x" are refused. The range check
  // also makes the cast to int lossless.
  if (!*text || *end || v < min || v > max) return false;
  value = static_cast<int>(v);
  return true;
}
}  // namespace

bool ParseServerOptions(int argc, char** argv, ServerOptions& options, std::string* error) {
  options.settingsPath = SettingsBesideProgram(argv[0]);
  std::vector<std::pair<std::string, std::string>> gameOptions;
  std::string scenarioPath;
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i];
    // Every option takes a value, so a name standing last is refused before it is even looked up.
    if (i + 1 >= argc) {
      *error = "missing value of " + name;
      return false;
    }
    const char* value = argv[++i];
    bool ok = true;
    if (name == "--settings") options.settingsPath = value;
    else if (name == "--port") ok = ToInt(value, 0, 65535, options.port);
    else if (name == "--info") options.infoPath = value;
    else if (name == "--log") options.logPath = value;
    else if (name == "--script") options.scriptPath = value;
    else if (name == "--lifetime") ok = ToInt(value, 1, 86400, options.lifetimeSeconds);
    else if (name == "--greeting-timeout") ok = ToInt(value, 1, 600000, options.greetingTimeoutMs);
    else if (name == "--enter-timeout") ok = ToInt(value, 1, 3600000, options.enterTimeoutMs);
    else if (name == "--piece-timeout") ok = ToInt(value, 1, 3600000, options.pieceTimeoutMs);
    else if (name == "--verbose") {
      int on = 0;
      ok = ToInt(value, 0, 1, on);
      options.verbose = on == 1;
    }
    else if (name == "--version") ok = std::sscanf(value, "%d.%d", &options.version.major, &options.version.minor) == 2;
    else if (name == "--scenario") scenarioPath = value;
    else if (name == "--records") options.recordsPath = value;
    else if (name == "--standings") options.standingsPath = value;
    else if (IsScenarioOption(name)) gameOptions.emplace_back(name, value);
    else ok = false;
    if (!ok) {
      *error = "bad option " + name + " " + value;
      return false;
    }
  }
  if (!scenarioPath.empty() && !ReadScenarioFile(scenarioPath, options.scenario, error)) return false;
  // The settings are applied in command-line order, over whatever the scenario file has set.
  for (const auto& [name, value] : gameOptions) {
    std::string why;
    if (!ApplyScenarioOption(name, value, options.scenario, &why)) {
      *error = "bad option " + name + " " + value + ": " + why;
      return false;
    }
  }
  return true;
}
