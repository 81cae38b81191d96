/*
 * Converts between the hall's hand-over string and the values kept from it. Parsing strips the
 * quotes, splits at the bars and reads each field by its position; formatting writes the same
 * positions back, so a change to the field order must be made in both.
 */
#include "framework/app/hand_over_text.h"

#include "base/split_bar.h"
#include "framework/records/gbk_text.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
void CopyField(char* destination, std::size_t width, const char* field) {
  CopyGbkText(destination, width, field, std::strlen(field));
}
}  // namespace

std::int32_t HandOverNumber(const char* field) {
  const char* p = field;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  // The sign is consumed whichever it is, but only a minus sets negative.
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // Capping after each digit keeps a long field from overflowing the long long. The cap is one
    // above INT_MAX so that -2147483648 is still reachable; a positive 2147483648 is lowered to
    // INT_MAX below.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<std::int32_t>(value);
}

bool ParseHandOver(const char* commandLine, int defaultPort, HandOverParse& out) {
  out = HandOverParse{};
  std::vector<char> text(commandLine, commandLine + std::strlen(commandLine));
  if (!text.empty() && text.front() == '"') {
    // The first and the last character go, whatever the last one is.
    text.erase(text.begin());
    if (!text.empty()) text.pop_back();
  }
  text.push_back('\0');

  char* fields[kHandOverMaxFields] = {};
  char* rest = nullptr;
  out.fieldCount = SplitBar(text.data(), fields, kHandOverMaxFields, &rest);
  if (out.fieldCount < kHandOverMinFields) return false;

  // Takes the 1-based field number. Fields 10 to 15 may be absent, as only 9 are required, and
  // then read as 0.
  auto number = [&](int field) { return field <= out.fieldCount ? HandOverNumber(fields[field - 1]) : 0; };
  HandOverValues& v = out.values;
  v.gameId = number(1);
  CopyField(v.serverHost, sizeof v.serverHost, fields[1]);
  v.roomId = number(3);
  v.hallWindow = number(4);
  v.field5 = number(5);
  v.userId = number(6);
  v.tableNo = number(7);
  v.chair = number(8);
  v.watcher = number(9);
  v.relaunched = number(10);
  CopyField(v.windowTitle, sizeof v.windowTitle, out.fieldCount >= 11 ? fields[10] : "");
  v.serverPort = number(12);
  if (v.serverPort == 0) v.serverPort = defaultPort;
  out.room.options1 = number(13);
  out.room.options2 = number(14);
  out.room.field15 = number(15);
  return true;
}

std::string FormatRelaunchHandOver(const HandOverValues& values, const HandOverRoomWords& room) {
  char host[sizeof values.serverHost];
  char title[sizeof values.windowTitle];
  CopyField(host, sizeof host, values.serverHost);
  CopyField(title, sizeof title, values.windowTitle);
  char buffer[kRelaunchBufferSize];
  // The longest result fits: 11 numbers of up to 11 characters, the two fixed digits, 31 for the
  // host, 127 for the title, 14 bars and 2 quotes make 297.
  std::snprintf(buffer, sizeof buffer, "\"%d|%s|%d|%d|%d|%d|%d|%d|%d|%d|%s|%d|%d|%d|%d\"", values.gameId, host,
                values.roomId, values.hallWindow, values.field5, values.userId, values.tableNo, values.chair, 0, 1,
                title, values.serverPort, room.options1, room.options2, room.field15);
  return buffer;
}
