// What a test tells the stand-in server to do: the actions a rule runs when a request of its
// code arrives, and the commands of the control channel. One line each, blank-separated words:
//   on CODE ACTION [; ACTION ...]      replace the rule of a request code; "off CODE" removes it
//   ACTION: reply CODE [data=HEX|echo|size=N] [delay=MS] [id=+K|-K] [fault=F] [gap=MS] [pieces=N]
//           notify CODE [data=HEX|size=N] [delay=MS] [fault=F] [gap=MS] [pieces=N]
//           handle [delay=MS] [fault=F] [gap=MS]   the built-in answer (late, or bent by a fault)
//           noreply | garbage HEX | close [delay=MS] [reset]   (reset: an RST instead of a FIN)
//   F: badcrc, badlength, hugelength, split, closemid,
//      zlibbomb (the data are size=N zero bytes behind a zlib layer: a small body that inflates
//      to N bytes), unfinished (pieces=N full pieces of a message whose last piece never comes),
//      bytewise (every byte a write of its own, gap=MS apart)
// Control commands add: notify ..., garbage HEX, close (to every client), pause-read,
// resume-read, clients, echo-listen (a raw echo port for benchmarks), quit, and on the rooms:
//   room ROOM options=WORD     the room's first option word (the game-running query's data)
//   start-round ROOM TABLE     a round on the table's rules engine (four seated players)
//   tables                     "ok room=R table=T seats=U,-,U,- watchers=U@C playing=0 ; ..."
#pragma once

#include "platform/compat/wintypes.h"

#include <string>
#include <vector>

enum class SendFault { kNone, kBadCrc, kBadLength, kHugeLength, kSplit, kCloseMid, kZlibBomb, kUnfinished, kByteWise };

struct ScriptAction {
  enum Kind { kReply, kNotify, kHandle, kNoReply, kGarbage, kClose } kind = kNoReply;
  DWORD code = 0;
  enum DataSource { kGiven, kEcho, kPattern } dataSource = kGiven;
  std::vector<BYTE> data;     // kGiven; the raw bytes of kGarbage
  DWORD patternSize = 0;      // kPattern: (i * 7 + 3) & 0xFF
  int delayMs = 0;
  bool reset = false;         // kClose: the connection is reset instead of closed
  int idShift = 0;            // replies: sent with the request's id plus this
  SendFault fault = SendFault::kNone;
  int gapMs = 300;            // kSplit: pause between the two writes; kByteWise: between bytes
  DWORD pieceCount = 1;       // kUnfinished: how many pieces go out
};

std::vector<std::string> SplitWords(const std::string& line);
bool ParseHex(const std::string& text, std::vector<BYTE>& out);
std::vector<BYTE> PatternBytes(size_t n);
// One action from its words; false with a reason in *error.
bool ParseAction(const std::vector<std::string>& words, ScriptAction& action, std::string* error);
// Actions separated by ";" words.
bool ParseActions(const std::vector<std::string>& words, std::vector<ScriptAction>& actions, std::string* error);
