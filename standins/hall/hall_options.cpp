/*
 * Turns the hall's command line into a HallOptions and later turns those options into the
 * hand-over text the client is started with. ParseHallOptions works from left to right, with ToInt
 * checking the numbers, and stops at the first mistake. BuildHandOver needs the handle of the hall
 * window, so it can only run once that window exists.
 */
#include "standins/hall/hall_options.h"

#include <cstdio>
#include <cstdlib>

namespace {
bool ToInt(const std::string& text, int& value) {
  char* end = nullptr;
  // Base 0 accepts decimal, hexadecimal and octal: "0x10" is 16 and "010" is 8. value is left
  // alone when the text is empty or has anything after the number.
  long v = std::strtol(text.c_str(), &end, 0);
  if (text.empty() || *end) return false;
  value = static_cast<int>(v);
  return true;
}
}  // namespace

// Apart from --exit-with-client each option takes the next word, whatever it looks like: "--title
// --user 5" sets the title to "--user" and then fails with "missing value of 5". A repeated option
// overrides the earlier one. On failure o keeps what was set before the mistake.
bool ParseHallOptions(int argc, char** argv, HallOptions& o, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--exit-with-client") {
      o.exitWithClient = true;
      continue;
    }
    if (i + 1 >= argc) {
      *error = "missing value of " + name;
      return false;
    }
    const std::string value = argv[++i];
    bool ok = true;
    if (name == "--client") o.client = value;
    else if (name == "--host") o.host = value;
    else if (name == "--port") ok = ToInt(value, o.port);
    else if (name == "--game") ok = ToInt(value, o.game);
    else if (name == "--room") ok = ToInt(value, o.room);
    else if (name == "--field5") ok = ToInt(value, o.field5);
    else if (name == "--user") ok = ToInt(value, o.user);
    else if (name == "--table") ok = ToInt(value, o.table);
    else if (name == "--chair") ok = ToInt(value, o.chair);
    else if (name == "--watcher") ok = ToInt(value, o.watcher);
    else if (name == "--relaunched") ok = ToInt(value, o.relaunched);
    else if (name == "--title") o.title = value;
    else if (name == "--options1") ok = ToInt(value, o.options1);
    else if (name == "--options2") ok = ToInt(value, o.options2);
    else if (name == "--field15") ok = ToInt(value, o.field15);
    else if (name == "--handover") o.handover = value;
    else if (name == "--folder") o.folder = value;
    else if (name == "--shared-ini-folder") o.sharedIniFolder = value;
    else if (name == "--settings") o.settingsPath = value;
    else if (name == "--records") o.recordsPath = value;
    else if (name == "--standings") o.standingsPath = value;
    else if (name == "--script") o.scriptPath = value;
    else if (name == "--pipe") o.pipeName = value;
    else if (name == "--log") o.logPath = value;
    else if (name == "--proxy") o.proxy = value;
    else if (name == "--lifetime") ok = ToInt(value, o.lifetimeSeconds) && o.lifetimeSeconds > 0;
    else ok = false;
    if (!ok) {
      *error = "bad option " + name + " " + value;
      return false;
    }
  }
  return true;
}

std::string BuildHandOver(const HallOptions& o, long long hallWindow) {
  if (!o.handover.empty()) {
    std::string text = o.handover;
    const std::string token = "%HALL%";
    // Ends because the inserted decimal number cannot contain the token again.
    for (std::size_t at; (at = text.find(token)) != std::string::npos;)
      text.replace(at, token.size(), std::to_string(hallWindow));
    return text;
  }
  char buffer[1024];
  // Fifteen fields separated by bars, identified by position alone, so a bar inside the host or
  // title would shift the ones after it. The quotes keep a title with spaces within one word.
  std::snprintf(buffer, sizeof buffer, "\"%d|%s|%d|%lld|%d|%d|%d|%d|%d|%d|%s|%d|%d|%d|%d\"", o.game, o.host.c_str(),
                o.room, hallWindow, o.field5, o.user, o.table, o.chair, o.watcher, o.relaunched, o.title.c_str(),
                o.port, o.options1, o.options2, o.field15);
  return buffer;
}
