/*
 * Merges two sources of user figures: records read from a file and results settled in memory.
 * Lookups try the settled map first and fall back to the records, which are read again when the
 * file's time or size differs. A settlement starts from that same lookup, so earlier counts carry
 * over, and it hides the user's record from then on. Writing puts out just the settled map.
 */
#include "standins/server/player_standings.h"

#include "rules/game_utils.h"
#include "standins/server/server_script.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>

namespace {
constexpr int kMaxTitles = 60;  // as many as the hall's snapshot carries

// Comparing the "=" as well keeps key "score" from matching "scores=5", while "score=5" gives "5".
// The first match wins, and a missing key looks the same as an empty value.
std::string Value(const std::vector<std::string>& words, const std::string& key) {
  for (const std::string& word : words)
    if (word.size() > key.size() && word.compare(0, key.size() + 1, key + "=") == 0) return word.substr(key.size() + 1);
  return "";
}

int Number(const std::vector<std::string>& words, const std::string& key, int fallback = 0) {
  const std::string text = Value(words, key);
  if (text.empty()) return fallback;
  char* end = nullptr;
  // Base 0 reads 0x10 as 16 and 010 as 8; trailing characters, as in 12x, give the fallback
  // instead of 12.
  const long value = std::strtol(text.c_str(), &end, 0);
  return *end ? fallback : static_cast<int>(value);
}

// "A|B|C|": title i for level i; the first empty one ends the list.
TitleMap ParseTitles(const std::string& text) {
  TitleMap titles;
  size_t from = 0;
  for (int level = 0; level < kMaxTitles && from < text.size(); ++level) {
    const size_t bar = text.find('|', from);
    const std::string title = text.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
    if (title.empty()) break;
    TitleEntry entry{};
    entry.key = level;
    // The entry was zeroed, so stopping one byte short of the array leaves a terminator after a
    // cut title.
    std::memcpy(entry.text, title.data(), std::min(title.size(), sizeof entry.text - 1));
    titles[level] = entry;
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  return titles;
}
}  // namespace

CPlayerStandings::CPlayerStandings(std::string recordsPath, std::string standingsPath)
    : m_recordsPath(std::move(recordsPath)), m_standingsPath(std::move(standingsPath)) {}

void CPlayerStandings::Reload() {
  if (m_recordsPath.empty()) return;
  struct stat info {};
  if (stat(m_recordsPath.c_str(), &info) != 0) return;  // not written yet
  const std::pair<long long, long long> stamp{info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec, info.st_size};
  if (m_recordsRead && stamp == m_recordsStamp) return;
  std::ifstream in(m_recordsPath, std::ios::binary);
  if (!in) return;
  // Cleared only once the file is open: a file that is missing or cannot be opened leaves the
  // earlier records in use.
  m_records.clear();
  m_titles.clear();
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> words = SplitWords(line);
    if (words.empty()) continue;
    if (words[0] == "room" && !Value(words, "titles").empty()) {
      m_titles = ParseTitles(Value(words, "titles"));
    } else if ((words[0] == "seat" || words[0] == "watcher") && Number(words, "user") != 0) {
      UserStanding s;
      s.score = Number(words, "score");
      s.silver = Number(words, "silver");
      s.level = Number(words, "level");
      s.title = Value(words, "title");
      s.wins = Number(words, "wins");
      s.losses = Number(words, "losses");
      s.draws = Number(words, "draws");
      // A later line for the same user replaces the earlier one.
      m_records[Number(words, "user")] = s;
    }
  }
  m_recordsRead = true;
  // The stamp was taken before the reading, so a change made meanwhile that alters time or size
  // causes another read next time.
  m_recordsStamp = stamp;
}

std::optional<UserStanding> CPlayerStandings::Of(int userId) {
  if (auto settled = m_settled.find(userId); settled != m_settled.end()) return settled->second;
  Reload();
  if (auto record = m_records.find(userId); record != m_records.end()) return record->second;
  return std::nullopt;
}

const TitleMap& CPlayerStandings::Titles() {
  Reload();
  return m_titles;
}

void CPlayerStandings::Settle(int userId, int score, int silver, int level, int scoreChange) {
  // With a record of wins=4 and a scoreChange of 10, the stored result has wins=5, while losses
  // and draws stay.
  UserStanding s = Of(userId).value_or(UserStanding{});
  s.score = score;
  s.silver = silver;
  s.level = level;
  char title[sizeof(TitleEntry::text)];
  s.title = LookupTitle(Titles(), level, title);
  if (scoreChange > 0) ++s.wins;
  else if (scoreChange < 0) ++s.losses;
  else ++s.draws;
  m_settled[userId] = s;
}

bool CPlayerStandings::Write() const {
  if (m_standingsPath.empty()) return true;
  const std::string temporary = m_standingsPath + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    for (const auto& [user, s] : m_settled) {
      out << "standing user=" << user << " score=" << s.score << " silver=" << s.silver << " level=" << s.level;
      if (!s.title.empty()) out << " title=" << s.title;
      out << " wins=" << s.wins << " losses=" << s.losses << " draws=" << s.draws << "\n";
    }
    if (!out) return false;
  }
  return std::rename(temporary.c_str(), m_standingsPath.c_str()) == 0;
}

// The title is not copied; only the numbers are.
void ApplyStanding(const UserStanding& standing, UserInfo& info) {
  info.score = standing.score;
  info.silver = standing.silver;
  info.level = standing.level;
  info.wins = standing.wins;
  info.losses = standing.losses;
  info.draws = standing.draws;
}
