// What the player details dialog shows of a user's record, field by field, without a window:
// the texts of its read-only fields and the two rates computed from the games played.
#pragma once

#include "framework/records/user_records.h"

#include <string>
#include <vector>

// The dialog's fields: the control and the text it shows.
struct UserDetailsField {
  int controlId;
  std::string text;
};

// Every field of template 146 from the record (names and titles read within their widths).
std::vector<UserDetailsField> UserDetailsFields(const UserRecord& record);

// Disconnections and wins against the games played (wins + losses + draws): "%.2f%%"; with no
// game "0.00%" and "100%".
std::string DisconnectRateText(const UserRecord& record);
std::string WinRateText(const UserRecord& record);
