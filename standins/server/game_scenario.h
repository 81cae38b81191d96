// How the stand-in server plays the game: which chairs its own bots take, the clocks, the
// auto-start room, the deal seed, how many rounds, and the game's fault switches. From a small
// scenario file and from the command line (which is read after the file and wins).
//
// Scenario file: one setting a line, "#" starts a comment line.
//   bots 0 2            chairs that the server's bots play at every table ("bots none": none)
//   turn-seconds 30     a chair's turn clock (the table record's +36)
//   bid-seconds 15      a bidder's clock
//   question-seconds 10 the clock of a show question
//   grace-seconds 5     added to a clock before the server acts for a chair itself
//   auto-start 1        an auto-start room: a full table starts without ready
//   show-question 1     the banker is asked whether to show his hand after the auction
//   seed 42             the deal seed (0 to 2^31 - 1): with it, table t's round r deals the same cards every run
//   rounds 10           rounds a table plays (0: no limit)
//   bot-delay-ms 0      how long a server bot thinks
//   bot-delay-spread-ms 0  each move's thinking differs from bot-delay-ms by up to this much
//   round-pause-ms 0    the least time from a result to the next round's start (a table of
//                       bots alone would otherwise deal the next round at once)
//   hold-rounds 1       after each result a table deals its next round only once the control
//                       command "next-round" lets it (a picture of the result is taken first)
//   fault correct N     the next N own leads of every client are answered with a corrected play
//   fault drop-start    the start record is not sent (a client that never hears of the round)
//   fault client-banker the bots pass in the auction and a client's first pass is taken as the
//                       lowest open bid: the client is the banker and leads the first trick
//   fault hold-next N   the next N turns of play of a bot in the chair after a client's are held
//                       back as a stalled player's: the client after whose chair it sits may
//                       play for it once its clock has run out (else the server does, after the
//                       grace)
// Command line: --scenario PATH, and --bots 0,2 | none, --turn-seconds N, --bid-seconds N,
// --question-seconds N, --grace-seconds N, --auto-start 0|1, --show-question 0|1, --seed N,
// --rounds N, --bot-delay-ms N, --bot-delay-spread-ms N, --round-pause-ms N, --hold-rounds 0|1.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct GameScenario {
  std::array<bool, 4> bots = {false, false, false, false};
  int turnSeconds = 30;
  int bidSeconds = 15;
  int questionSeconds = 10;
  int graceSeconds = 5;
  bool autoStart = false;
  bool showQuestion = false;
  bool seeded = false;
  std::uint32_t seed = 0;
  int rounds = 0;
  int botDelayMs = 0;
  int botDelaySpreadMs = 0;
  int roundPauseMs = 0;
  bool holdRounds = false;
  int correctLeads = 0;  // fault: corrected plays per chair
  bool dropStart = false;
  bool clientBanker = false;  // fault: a client wins every auction
  int holdNextBot = 0;  // fault: bot turns held back for the client before them
};

// One setting from its words ("turn-seconds", "5"); false with a reason.
bool ApplyScenarioSetting(const std::vector<std::string>& words, GameScenario& scenario, std::string* error);
bool ReadScenarioFile(const std::string& path, GameScenario& scenario, std::string* error);
// A command-line option of the scenario: true when name is one (value taken, checked into *error).
bool IsScenarioOption(const std::string& name);
bool ApplyScenarioOption(const std::string& name, const std::string& value, GameScenario& scenario,
                         std::string* error);
