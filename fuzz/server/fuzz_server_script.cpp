// Any bytes as lines of the stand-in server's control script: words, actions and hex data.
#include <cstdint>
#include <string>
#include <vector>

#include "standins/server/server_script.h"

// Parses each line's words as actions, trapping when an accepted one exceeds the pattern or piece
// limits, then feeds the last word to the hex parser whether or not the actions parsed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  // At start == size one empty line still runs, as for empty input; the last line leaves start at
  // size + 1.
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::vector<std::string> words = SplitWords(text.substr(start, end - start));
    std::vector<ScriptAction> actions;
    std::string error;
    if (ParseActions(words, actions, &error)) {
      for (const ScriptAction& action : actions)
        if (action.patternSize > (16u << 20) || action.pieceCount > 100000) __builtin_trap();
    }
    if (!words.empty()) {
      std::vector<BYTE> bytes;
      ParseHex(words.back(), bytes);
    }
    start = end + 1;
  }
  return 0;
}
