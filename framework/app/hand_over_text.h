// The hand-over string with which the hall starts the client, and the string with which the
// client restarts itself: one quoted text of "|"-separated fields. Portable: the application
// passes the command line in and starts the program with what comes out.
#pragma once

#include "framework/app/hand_over.h"

#include <cstdint>
#include <string>

// Hand-over fields 13-15, which belong to the room block.
struct HandOverRoomWords {
  std::int32_t options1 = 0;
  std::int32_t options2 = 0;
  std::int32_t field15 = 0;
};

struct HandOverParse {
  HandOverValues values;
  HandOverRoomWords room;
  int fieldCount = 0;  // fields found (at most 30)
};

constexpr int kHandOverMaxFields = 30;
constexpr int kHandOverMinFields = 9;
constexpr std::size_t kRelaunchBufferSize = 512;

// Parses a command line. False when it has fewer than 9 fields (the client was not started by
// the hall); out.fieldCount tells how many it had. A port that is missing or 0 becomes
// defaultPort; the host and the title are cut to their widths at a character boundary.
bool ParseHandOver(const char* commandLine, int defaultPort, HandOverParse& out);

// A field's number: leading white space skipped, an optional sign, the digits after it; 0 when
// the field does not begin with a number. Values beyond the int range stop at its ends.
std::int32_t HandOverNumber(const char* field);

// The relaunch string: the 15 fields between double quotes, with the watcher flag written as 0
// and the relaunched flag as 1. It never exceeds kRelaunchBufferSize - 1 characters.
std::string FormatRelaunchHandOver(const HandOverValues& values, const HandOverRoomWords& room);
