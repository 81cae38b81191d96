// What the stand-in hall knows of its room: the room block, the table and the users at it, read
// from record lines (a records file or the control channel), and the payloads it builds from
// them in the layouts the client reads.
//   room key=N options1=N options2=N name=T web=T notice=T location=T period=N enter=N
//        field15=N titles=T|T|...       (titles sets the level-title flag)
//   table no=N
//   seat user=N chair=N [table=N] [name=T] [nick=T] [face=N] [silver=N] [level=N] [title=T]
//        [score=N] [wins=N] [losses=N] [draws=N] [watcher=N] [p4=N]
//   watcher user=N chair=N ...           (as seat, with the watcher flag 1)
//   standing user=N [silver=N] [level=N] [title=T] [score=N] [wins=N] [losses=N] [draws=N]
//                                        (the game server's figures for a user named before)
// Texts are taken as their bytes (GBK) and cut to their widths; numbers are decimal. The layouts
// are the client's own records (framework/records/hall_records.h, framework/records/user_records.h).
#pragma once

#include "framework/records/hall_records.h"
#include "framework/records/user_records.h"

#include <cstdint>
#include <string>
#include <vector>

using HallBytes = std::vector<std::uint8_t>;

class CHallRecords {
 public:
  static constexpr std::size_t kRoomSize = sizeof(RoomInfo);
  static constexpr std::size_t kTableSize = sizeof(TableBlock);
  static constexpr std::size_t kUserSize = sizeof(UserRecord);
  static constexpr std::size_t kTitlesSize = kLevelTitleBlockSize;

  CHallRecords();
  // One record line; false with a reason in *error.
  bool Apply(const std::string& line, std::string* error);
  bool Load(const std::string& path, std::string* error);
  // The standing lines of a file over the records they name; a missing file changes nothing.
  void ApplyStandings(const std::string& path);
  // Seats the own user when no record names it.
  void EnsureUser(int userId, int tableNo, int chair, int watcher);

  HallBytes Snapshot() const;
  // The user's record, empty when the hall knows no such user.
  HallBytes User(int userId) const;
  int TableNo() const;

  // The room block's option words and field 15, for the hand-over.
  void SetRoomWords(int options1, int options2, int field15);

 private:
  HallBytes m_room;
  HallBytes m_table;
  std::vector<HallBytes> m_seated;
  std::vector<HallBytes> m_watchers;
  std::string m_titles;
};

// Splits "key=value" words; the first word is the kind.
std::vector<std::string> HallWords(const std::string& line);
// The value of key in the words, or fallback.
std::string HallWord(const std::vector<std::string>& words, const std::string& key, const std::string& fallback = "");
bool HallNumber(const std::string& text, long long& value);

// The answer to a question as a HallQueryReply (the answer cut to 255 characters) and a player's
// quit as a PlayerQuitInfo, in the client's layouts.
HallBytes QueryReplyBytes(std::int32_t userId, const std::string& answer, std::uint32_t token);
HallBytes PlayerQuitBytes(const PlayerQuitInfo& quit);
