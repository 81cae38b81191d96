// The hand-over parse over arbitrary command lines: it never reads or writes out of bounds, and
// what it accepts comes back unchanged through the relaunch string (with the watcher flag 0 and
// the relaunched flag 1).
#include "framework/app/hand_over_text.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  line = line.c_str();  // a command line ends at its first NUL
  HandOverParse parse;
  if (!ParseHandOver(line.c_str(), 21310, parse)) return 0;
  if (parse.fieldCount < kHandOverMinFields || parse.fieldCount > kHandOverMaxFields) std::abort();
  if (parse.values.serverPort == 0) std::abort();
  if (!std::memchr(parse.values.serverHost, 0, sizeof parse.values.serverHost)) std::abort();
  if (!std::memchr(parse.values.windowTitle, 0, sizeof parse.values.windowTitle)) std::abort();

  const std::string relaunch = FormatRelaunchHandOver(parse.values, parse.room);
  if (relaunch.size() >= kRelaunchBufferSize) std::abort();
  HandOverParse again;
  if (!ParseHandOver(relaunch.c_str(), 21310, again) || again.fieldCount != 15) std::abort();
  HandOverValues expected = parse.values;
  expected.watcher = 0;
  expected.relaunched = 1;
  const HandOverValues& got = again.values;
  if (got.gameId != expected.gameId || got.roomId != expected.roomId || got.hallWindow != expected.hallWindow ||
      got.field5 != expected.field5 || got.userId != expected.userId || got.tableNo != expected.tableNo ||
      got.chair != expected.chair || got.watcher != 0 || got.relaunched != 1 ||
      got.serverPort != expected.serverPort || std::strcmp(got.serverHost, expected.serverHost) != 0 ||
      std::strcmp(got.windowTitle, expected.windowTitle) != 0 || again.room.options1 != parse.room.options1 ||
      again.room.options2 != parse.room.options2 || again.room.field15 != parse.room.field15)
    std::abort();
  return 0;
}
