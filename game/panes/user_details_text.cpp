/*
 * Turns a user record into pairs of control id and text for the dialog. Both rates divide by the
 * game count from GamesOf, and their functions test it for zero first because Rate itself divides
 * unchecked.
 */
#include "game/panes/user_details_text.h"

#include "framework/util/wealth_title.h"

#include <cstdio>
#include <cstring>

namespace {

// A fixed-width text of the record, up to its NUL or its width.
template <size_t N>
std::string Field(const char (&text)[N]) {
  // strnlen stops at the array's width, so a text that fills its field without a NUL is not read
  // past the end.
  return std::string(text, strnlen(text, N));
}

std::string Format(const char* format, int value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Rate(int part, long long games) {
  char text[32];
  // The division is done in double, so fractions survive: 3 of 8 games gives 37.50%.
  std::snprintf(text, sizeof text, "%.2f%%", static_cast<double>(part) / static_cast<double>(games) * 100.0);
  return text;
}

long long GamesOf(const UserRecord& record) {
  // The first counter is widened before adding, which makes the whole sum long long and keeps
  // large counters from overflowing an int.
  return static_cast<long long>(record.wins) + record.losses + record.draws;
}

}  // namespace

std::string DisconnectRateText(const UserRecord& record) {
  const long long games = GamesOf(record);
  return games == 0 ? std::string("0.00%") : Rate(record.disconnects, games);
}

std::string WinRateText(const UserRecord& record) {
  const long long games = GamesOf(record);
  return games == 0 ? std::string("100%") : Rate(record.wins, games);
}

std::vector<UserDetailsField> UserDetailsFields(const UserRecord& record) {
  std::string wealth;
  WealthTitle(record.silver, wealth);
  return {
      {1040, Field(record.name)},
      {1042, Field(record.nickname)},
      {1043, wealth},
      {1044, Format("%d两", record.silver)},
      {1047, Field(record.levelTitle)},
      {1049, Format("%d", record.score)},
      {1045, Format("%d", record.experience)},
      {1048, DisconnectRateText(record)},
      {1046, Format("%d", record.netSpeed)},
      {1050, Format("%d", record.wins)},
      {1051, Format("%d", record.losses)},
      {1052, Format("%d", record.draws)},
      {1053, WinRateText(record)},
      {1054, record.isFriend ? "是" : ""},
      {1055, record.unwelcome ? "是" : ""},
      {1056, record.watcher ? Field(record.watchedName) : std::string()},
  };
}
