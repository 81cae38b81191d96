// Each user's standing as the platform keeps it (score, silver, level and its title, wins, losses
// and draws) and the room's level titles. The stand-in hall hands the client its records from a
// records file; given that file, the server seats every user with the standing the hall shows
// and takes its level titles from the file's room line, so that the server's results and the
// hall's records start from one story. After each settled round the server writes every
// standing it changed to a standings file, in the hall's record syntax, and the hall answers its
// records with them:
//   standing user=N score=N silver=N level=N title=T wins=N losses=N draws=N
// The records file is read when it is first needed and again when it has changed, so that it may
// be written after the server started; a user settled here keeps the server's figures.
#pragma once

#include "framework/records/user_records.h"
#include "rules/table_types.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

struct UserStanding {
  int score = 0;
  int silver = 0;
  int level = 0;
  std::string title;
  int wins = 0;
  int losses = 0;
  int draws = 0;
};

class CPlayerStandings {
 public:
  // Either path may be empty: no records (every user gets the engine's defaults), no standings file.
  CPlayerStandings(std::string recordsPath, std::string standingsPath);

  // The user's standing; none for a user that no record names.
  std::optional<UserStanding> Of(int userId);
  // Level number to title, from the room line's "titles=T|T|...".
  const TitleMap& Titles();
  // A settled round: the user's score, silver and level after it, and the round counted as a
  // win, a loss or a draw by the sign of the score change.
  void Settle(int userId, int score, int silver, int level, int scoreChange);
  // Writes every standing settled so far (whole, under another name first); false when it can't.
  bool Write() const;

 private:
  void Reload();

  std::string m_recordsPath;
  std::string m_standingsPath;
  std::pair<long long, long long> m_recordsStamp{};  // modified (ns) and size when read
  bool m_recordsRead = false;
  std::map<int, UserStanding> m_records;  // as the records file has them
  std::map<int, UserStanding> m_settled;  // as rounds here left them
  TitleMap m_titles;
};

// The standing's figures in the server's record of the user.
void ApplyStanding(const UserStanding& standing, UserInfo& info);
