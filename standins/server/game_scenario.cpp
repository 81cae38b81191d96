/*
 * Turns text into the fields of a GameScenario. A scenario file is read line by line and a
 * command-line option is rebuilt as the words of such a line, so both end in ApplyScenarioSetting,
 * which checks ranges and writes the field. Each call changes only the setting it names, so the
 * later call wins, and a file that fails at one line keeps what the lines before it set.
 */
#include "standins/server/game_scenario.h"

#include "standins/server/server_script.h"

#include <cstdlib>
#include <fstream>

namespace {
// Takes the text only when all of it is a decimal number in range: "12x" stops strtol at the x and
// is refused, and value is left alone on failure.
bool ToInt(const std::string& text, long min, long max, long& value) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || v < min || v > max) return false;
  value = v;
  return true;
}

// The chairs gather in a local array, so "0 7" fails at the 7 before bots is touched. A chair
// named twice counts once, and "none" is understood only as the single word.
bool ReadChairs(const std::vector<std::string>& words, size_t from, std::array<bool, 4>& bots) {
  std::array<bool, 4> chosen = {false, false, false, false};
  if (words.size() == from + 1 && words[from] == "none") {
    bots = chosen;
    return true;
  }
  for (size_t i = from; i < words.size(); ++i) {
    long chair = 0;
    if (!ToInt(words[i], 0, 3, chair)) return false;
    chosen[static_cast<size_t>(chair)] = true;
  }
  bots = chosen;
  return words.size() > from;
}
}  // namespace

bool ApplyScenarioSetting(const std::vector<std::string>& words, GameScenario& s, std::string* error) {
  if (words.empty()) return true;
  const std::string& key = words[0];
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (key == "bots") return ReadChairs(words, 1, s.bots) || fail("bad chairs of bots");
  if (key == "fault") {
    long n = 0;
    if (words.size() == 3 && words[1] == "correct" && ToInt(words[2], 0, 1000, n)) {
      s.correctLeads = static_cast<int>(n);
      return true;
    }
    if (words.size() == 3 && words[1] == "hold-next" && ToInt(words[2], 0, 1000, n)) {
      s.holdNextBot = static_cast<int>(n);
      return true;
    }
    if (words.size() == 2 && words[1] == "drop-start") return s.dropStart = true;
    if (words.size() == 2 && words[1] == "client-banker") return s.clientBanker = true;
    return fail("bad fault");
  }
  struct Number {
    const char* key;
    long min, max;
    int* value;
    bool* flag;
  };
  // The scenario's seed is unsigned and cannot be reached through the table's int pointer; the
  // value lands here and is copied over once its row has matched.
  int seed = 0;
  const Number numbers[] = {
      {"turn-seconds", 1, 3600, &s.turnSeconds, nullptr},
      {"bid-seconds", 1, 3600, &s.bidSeconds, nullptr},
      {"question-seconds", 1, 3600, &s.questionSeconds, nullptr},
      {"grace-seconds", 0, 3600, &s.graceSeconds, nullptr},
      {"rounds", 0, 1000000, &s.rounds, nullptr},
      {"bot-delay-ms", 0, 60000, &s.botDelayMs, nullptr},
      {"bot-delay-spread-ms", 0, 60000, &s.botDelaySpreadMs, nullptr},
      {"round-pause-ms", 0, 600000, &s.roundPauseMs, nullptr},
      {"auto-start", 0, 1, nullptr, &s.autoStart},
      {"show-question", 0, 1, nullptr, &s.showQuestion},
      {"hold-rounds", 0, 1, nullptr, &s.holdRounds},
      {"seed", 0, 0x7FFFFFFF, &seed, &s.seeded},
  };
  for (const Number& n : numbers) {
    if (key != n.key) continue;
    long v = 0;
    if (words.size() != 2 || !ToInt(words[1], n.min, n.max, v)) return fail("bad value of " + key);
    if (n.value) *n.value = static_cast<int>(v);
    // A row with a value raises its flag whatever the number, so "seed 0" still makes the deals
    // seeded; a row with a flag alone takes it from the number, so "auto-start 0" clears it.
    if (n.flag) *n.flag = n.value ? true : v != 0;
    if (n.value == &seed) s.seed = static_cast<std::uint32_t>(v);
    return true;
  }
  return fail("unknown setting " + key);
}

bool ReadScenarioFile(const std::string& path, GameScenario& scenario, std::string* error) {
  std::ifstream file(path);
  if (!file) {
    if (error) *error = "cannot read the scenario " + path;
    return false;
  }
  int number = 0;
  for (std::string line; std::getline(file, line);) {
    // Comment lines and empty lines count too, so that the number in an error matches the line in
    // an editor.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::string why;
    if (!ApplyScenarioSetting(SplitWords(line), scenario, &why)) {
      if (error) *error = path + ":" + std::to_string(number) + ": " + why;
      return false;
    }
  }
  return true;
}

// The names must stay those of the settings with "--" before them, as ApplyScenarioOption only
// cuts the dashes off. The faults have no option.
bool IsScenarioOption(const std::string& name) {
  static const char* const kOptions[] = {"--bots", "--turn-seconds", "--bid-seconds", "--question-seconds",
                                         "--grace-seconds", "--auto-start", "--show-question", "--seed",
                                         "--rounds", "--bot-delay-ms", "--bot-delay-spread-ms",
                                         "--round-pause-ms", "--hold-rounds"};
  for (const char* option : kOptions)
    if (name == option) return true;
  return false;
}

bool ApplyScenarioOption(const std::string& name, const std::string& value, GameScenario& scenario,
                         std::string* error) {
  std::vector<std::string> words = {name.substr(2)};
  if (name == "--bots") {
    std::string chair;
    // The added comma ends the last chair: "0,2" becomes the words bots, 0 and 2. Empty items
    // between commas are dropped.
    for (char c : value + ",") {
      if (c == ',') {
        if (!chair.empty()) words.push_back(chair);
        chair.clear();
      } else {
        chair += c;
      }
    }
  } else {
    words.push_back(value);
  }
  return ApplyScenarioSetting(words, scenario, error);
}
