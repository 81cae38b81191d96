// The checks of a table record (the reply of EnterGame or of the table request) before the
// client uses it, in the spirit of the notifications' decoders: the record stays in use, and what
// can't be shown or used safely is left out or brought into its range.
#pragma once

#include "rules/round_records.h"

#include <string>

// Values beyond these are no table the server keeps: a longer turn than an hour, a base score
// wider than the panel's seven digits.
constexpr int kMaxRecordSeconds = 3600;
constexpr int kMaxRecordBaseScore = 9999999;

// Mends the record in place: a chair outside 0-3 becomes no chair (-1), a code that is neither
// a card of the deal nor a hidden card is left out of its hand (the cards after it move up), a
// count of cards goes into 0-41, the seconds into 0-3600, the points into 0 and above, and a
// base score beyond the panel becomes 0 (no panel). Gives what it changed ("" when nothing), for
// the caller's log.
std::string CheckTableRecord(TableInfo& info);
