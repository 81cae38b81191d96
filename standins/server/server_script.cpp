/*
 * Turns the words of a script line into ScriptAction records. ParseActions cuts the word list at
 * each ";" and hands every group to ParseAction, which picks the kind from the first word and then
 * reads that kind's options. Parsing stops at the first word that does not fit, with the reason
 * passed back through Fail. Nothing is sent or run here; the result only describes what to do.
 */
#include "standins/server/server_script.h"

#include <cstdlib>
#include <sstream>

std::vector<std::string> SplitWords(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Reads two digits for each byte, so "0aFF" gives 0x0A and 0xFF. An odd length is refused before
// out is touched, an empty text succeeds with no bytes, and a bad pair leaves the bytes read
// before it in out.
bool ParseHex(const std::string& text, std::vector<BYTE>& out) {
  if (text.size() % 2) return false;
  out.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    char pair[3] = {text[i], text[i + 1], 0};
    char* end = nullptr;
    unsigned long value = std::strtoul(pair, &end, 16);
    if (end != pair + 2) return false;
    out.push_back(static_cast<BYTE>(value));
  }
  return true;
}

std::vector<BYTE> PatternBytes(size_t n) {
  std::vector<BYTE> data(n);
  // The bytes start 3, 10, 17; index 36 gives 255 and index 37 wraps to 6. As 7 is odd, the
  // pattern repeats only after 256 bytes, which makes a shifted or lost piece show up.
  for (size_t i = 0; i < n; ++i) data[i] = static_cast<BYTE>((i * 7 + 3) & 0xFF);
  return data;
}

namespace {
bool ParseNumber(const std::string& text, long min, long max, long& value) {
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return !text.empty() && *end == 0 && value >= min && value <= max;
}

// Returns false so that a caller can write "condition || Fail(...)" and set the reason only when
// the condition fails. The error pointer may be null.
bool Fail(std::string* error, const std::string& reason) {
  if (error) *error = reason;
  return false;
}

// An unknown name leaves the fault as it was.
bool ParseFault(const std::string& name, SendFault& fault) {
  static const struct { const char* name; SendFault fault; } kFaults[] = {
      {"badcrc", SendFault::kBadCrc}, {"badlength", SendFault::kBadLength},
      {"hugelength", SendFault::kHugeLength}, {"split", SendFault::kSplit}, {"closemid", SendFault::kCloseMid},
      {"bytewise", SendFault::kByteWise},
      {"zlibbomb", SendFault::kZlibBomb}, {"unfinished", SendFault::kUnfinished}};
  for (const auto& f : kFaults)
    if (name == f.name) {
      fault = f.fault;
      return true;
    }
  return false;
}
}  // namespace

bool ParseAction(const std::vector<std::string>& words, ScriptAction& action, std::string* error) {
  // Starting from a fresh action keeps options of an earlier parse from leaking into this one.
  action = ScriptAction{};
  if (words.empty()) return Fail(error, "empty action");
  const std::string& verb = words[0];
  if (verb == "noreply") {
    action.kind = ScriptAction::kNoReply;
    return words.size() == 1 || Fail(error, verb + " takes nothing");
  }
  if (verb == "close") {
    action.kind = ScriptAction::kClose;
    for (size_t i = 1; i < words.size(); ++i) {
      long value = 0;
      if (words[i] == "reset") action.reset = true;
      else if (words[i].compare(0, 6, "delay=") == 0 && ParseNumber(words[i].substr(6), 0, 600000, value))
        action.delayMs = static_cast<int>(value);
      else return Fail(error, "close takes delay=MS and reset");
    }
    return true;
  }
  if (verb == "garbage") {
    action.kind = ScriptAction::kGarbage;
    // ParseHex accepts an empty text, so the check for at least one byte is made here.
    return (words.size() == 2 && ParseHex(words[1], action.data) && !action.data.empty()) ||
           Fail(error, "garbage needs hex bytes");
  }
  if (verb != "reply" && verb != "notify" && verb != "handle") return Fail(error, "unknown action " + verb);
  long value = 0;
  // Index of the first option word: 1 after "handle", 2 after "reply" or "notify", whose word 1 is
  // the code.
  size_t first = 1;
  if (verb == "handle") {
    action.kind = ScriptAction::kHandle;
  } else {
    action.kind = verb == "reply" ? ScriptAction::kReply : ScriptAction::kNotify;
    if (words.size() < 2 || !ParseNumber(words[1], 0, 0x7FFFFFFF, value)) return Fail(error, verb + " needs a code");
    action.code = static_cast<DWORD>(value);
    first = 2;
  }
  for (size_t i = first; i < words.size(); ++i) {
    const std::string& word = words[i];
    size_t eq = word.find('=');
    // Without "=", eq is npos, so the name is the whole word and the text is empty.
    std::string name = word.substr(0, eq), text = eq == std::string::npos ? "" : word.substr(eq + 1);
    if (word == "echo" && action.kind == ScriptAction::kReply) {
      action.dataSource = ScriptAction::kEcho;
    } else if (action.kind == ScriptAction::kHandle && name != "delay" && name != "fault" && name != "gap") {
      return Fail(error, "handle takes delay, fault and gap");
    } else if (name == "data" && ParseHex(text, action.data)) {
      action.dataSource = ScriptAction::kGiven;
    } else if (name == "size" && ParseNumber(text, 0, 16 << 20, value)) {
      action.dataSource = ScriptAction::kPattern;
      action.patternSize = static_cast<DWORD>(value);
    } else if (name == "delay" && ParseNumber(text, 0, 600000, value)) {
      action.delayMs = static_cast<int>(value);
    } else if (name == "gap" && ParseNumber(text, 0, 60000, value)) {
      action.gapMs = static_cast<int>(value);
    } else if (name == "id" && action.kind == ScriptAction::kReply && ParseNumber(text, -1000, 1000, value)) {
      action.idShift = static_cast<int>(value);
    } else if (name == "pieces" && ParseNumber(text, 1, 100000, value)) {
      action.pieceCount = static_cast<DWORD>(value);
    } else if (name == "fault" && ParseFault(text, action.fault)) {
    } else {
      // A known name also ends here when its value is out of range or the kind does not take it,
      // such as "id=1" on a notify.
      return Fail(error, "bad option " + word);
    }
  }
  return true;
}

bool ParseActions(const std::vector<std::string>& words, std::vector<ScriptAction>& actions, std::string* error) {
  actions.clear();
  std::vector<std::string> current;
  // The loop runs one step past the last word so that the final action is closed like those before
  // a ";". Thus "noreply ; close" gives two actions, while a leading, trailing or doubled ";"
  // leaves an empty group, which ParseAction refuses.
  for (size_t i = 0; i <= words.size(); ++i) {
    if (i == words.size() || words[i] == ";") {
      ScriptAction action;
      if (!ParseAction(current, action, error)) return false;
      actions.push_back(action);
      current.clear();
    } else {
      current.push_back(words[i]);
    }
  }
  return true;
}
