/*
 * Keeps a room's state as raw byte blocks in the client's record layouts and edits them from text
 * lines. Load, EnsureUser and ApplyStandings all pass through Apply, which splits a line into
 * words, picks the target by the first word and lets Fill write the key=value words through an
 * offset table. Seated users and watchers are held in two lists, and Snapshot joins room, table,
 * both lists and the titles into one payload. The order of input lines matters: a seat line takes
 * the table number known at that moment, and a standing line changes only users already listed.
 */
#include "standins/hall/hall_records.h"

#include "base/little_endian.h"
#include "framework/records/hall_records.h"
#include "framework/records/user_records.h"

#include <cstddef>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {
// The fields the hall fills, where the client's own records have them.
namespace room {
constexpr std::size_t kKey = offsetof(RoomInfo, roomKey), kOptions1 = offsetof(RoomInfo, options1),
                      kName = offsetof(RoomInfo, roomName), kWeb = offsetof(RoomInfo, webBase),
                      kNotice = offsetof(RoomInfo, noticeServer), kLocation = offsetof(RoomInfo, location),
                      kPeriod = offsetof(RoomInfo, noticePeriod), kOptions2 = offsetof(RoomInfo, options2),
                      kEnter = offsetof(RoomInfo, enterValue), kField15 = offsetof(RoomInfo, handOver15),
                      kTitleFlag = offsetof(RoomInfo, levelTitleFlag);
// Taken from roomName but also used for webBase, noticeServer and location, so those three must be
// at least this wide or PutText would run into the next field.
constexpr std::size_t kTextWidth = sizeof(RoomInfo::roomName);
}  // namespace room
namespace user {
constexpr std::size_t kId = offsetof(UserRecord, userId), kPlatform4 = offsetof(UserRecord, platform4),
                      kName = offsetof(UserRecord, name), kNick = offsetof(UserRecord, nickname),
                      kFace = offsetof(UserRecord, faceId), kSilver = offsetof(UserRecord, silver),
                      kLevel = offsetof(UserRecord, level), kScore = offsetof(UserRecord, score),
                      kTable = offsetof(UserRecord, tableNo), kChair = offsetof(UserRecord, chair),
                      kWatcher = offsetof(UserRecord, watcher), kTitle = offsetof(UserRecord, levelTitle),
                      kWins = offsetof(UserRecord, wins), kLosses = offsetof(UserRecord, losses),
                      kDraws = offsetof(UserRecord, draws);
constexpr std::size_t kNameWidth = sizeof(UserRecord::name), kNickWidth = sizeof(UserRecord::nickname),
                      kTitleWidth = sizeof(UserRecord::levelTitle);
}  // namespace user
namespace table {
constexpr std::size_t kNo = offsetof(TableBlock, tableNo), kSeated = offsetof(TableBlock, seated),
                      kWatchers = offsetof(TableBlock, watchers);
}  // namespace table

void PutInt(HallBytes& bytes, std::size_t at, long long value) { StoreLe32(&bytes[at], static_cast<std::uint32_t>(value)); }
int GetInt(const HallBytes& bytes, std::size_t at) { return static_cast<int>(LoadLe32(&bytes[at])); }
// Clears the whole field first, so no bytes of a longer old text remain and the new text ends in a
// zero. Text that fills or exceeds the width loses its tail: with width 8, a text of 8 bytes is
// stored as 7 and a zero.
void PutText(HallBytes& bytes, std::size_t at, std::size_t width, const std::string& text) {
  std::memset(&bytes[at], 0, width);
  std::memcpy(&bytes[at], text.data(), text.size() < width ? text.size() : width - 1);
}

struct Field {
  const char* key;
  std::size_t offset;
  std::size_t width;  // 0: a number
};
constexpr Field kRoomFields[] = {
    {"key", room::kKey, 0},          {"options1", room::kOptions1, 0}, {"options2", room::kOptions2, 0},
    {"name", room::kName, room::kTextWidth},         {"web", room::kWeb, room::kTextWidth},
    {"notice", room::kNotice, room::kTextWidth},     {"location", room::kLocation, room::kTextWidth},
    {"period", room::kPeriod, 0},                    {"enter", room::kEnter, 0},
    {"field15", room::kField15, 0},
};
constexpr Field kUserFields[] = {
    {"user", user::kId, 0},      {"p4", user::kPlatform4, 0}, {"name", user::kName, user::kNameWidth},
    {"nick", user::kNick, user::kNickWidth},
    {"face", user::kFace, 0},    {"silver", user::kSilver, 0}, {"level", user::kLevel, 0}, {"score", user::kScore, 0},
    {"table", user::kTable, 0},  {"chair", user::kChair, 0},  {"watcher", user::kWatcher, 0},
    {"title", user::kTitle, user::kTitleWidth}, {"wins", user::kWins, 0}, {"losses", user::kLosses, 0},
    {"draws", user::kDraws, 0},
};

// What a standing line may change of a user's record.
constexpr Field kStandingFields[] = {
    {"silver", user::kSilver, 0}, {"level", user::kLevel, 0},     {"score", user::kScore, 0},
    {"title", user::kTitle, user::kTitleWidth}, {"wins", user::kWins, 0}, {"losses", user::kLosses, 0},
    {"draws", user::kDraws, 0},
};

// Writes the words whose key is in fields; a repeated key leaves its last value. A bad number
// stops it with the earlier words already written: a new seat's record is then dropped by Apply,
// while the room block or a standing user's record keeps them.
template <std::size_t N>
bool Fill(HallBytes& bytes, const Field (&fields)[N], const std::vector<std::string>& words, std::string* error) {
  for (std::size_t w = 1; w < words.size(); ++w) {
    const std::size_t eq = words[w].find('=');
    const std::string key = words[w].substr(0, eq);
    // A word without = counts as a key with an empty value, which clears a text field and fails
    // for a number.
    const std::string value = eq == std::string::npos ? "" : words[w].substr(eq + 1);
    const Field* field = nullptr;
    for (const Field& f : fields)
      if (key == f.key) field = &f;
    if (!field) continue;  // words of other meaning (titles=, no=) are the caller's
    if (field->width) {
      PutText(bytes, field->offset, field->width, value);
      continue;
    }
    long long number = 0;
    if (!HallNumber(value, number)) {
      if (error) *error = "not a number: " + words[w];
      return false;
    }
    PutInt(bytes, field->offset, number);
  }
  return true;
}
}  // namespace

std::vector<std::string> HallWords(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The first match wins, and the = is part of the comparison, so key no finds no=4 but not
// notice=x. A word such as name= gives an empty string, not the fallback.
std::string HallWord(const std::vector<std::string>& words, const std::string& key, const std::string& fallback) {
  for (const std::string& word : words)
    if (word.size() > key.size() && word.compare(0, key.size() + 1, key + "=") == 0) return word.substr(key.size() + 1);
  return fallback;
}

bool HallNumber(const std::string& text, long long& value) {
  // For an empty text strtoll leaves end at the start, where the final check would find the zero
  // byte and accept it as 0.
  if (text.empty()) return false;
  char* end = nullptr;
  // Base 0 reads prefixes too: 10 is 10, 0x10 is 16 and 010 is 8. A value past the range of long
  // long is clamped, not refused.
  value = std::strtoll(text.c_str(), &end, 0);
  return *end == '\0';
}

namespace {
template <typename Record>
HallBytes RecordBytes(const Record& record) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  return HallBytes(bytes, bytes + sizeof record);
}
}  // namespace

HallBytes QueryReplyBytes(std::int32_t userId, const std::string& answer, std::uint32_t token) {
  HallQueryReply reply{};
  reply.userId = userId;
  std::memcpy(reply.answer, answer.data(), answer.size() < sizeof reply.answer ? answer.size() : sizeof reply.answer - 1);
  reply.token = token;
  return RecordBytes(reply);
}

HallBytes PlayerQuitBytes(const PlayerQuitInfo& quit) { return RecordBytes(quit); }

CHallRecords::CHallRecords() : m_room(kRoomSize), m_table(kTableSize) {
  PutInt(m_room, room::kKey, 1);
  PutText(m_room, room::kName, room::kTextWidth, "\xB2\xE2\xCA\xD4\xB7\xBF\xBC\xE4");  // "测试房间"
  PutText(m_room, room::kWeb, room::kTextWidth, "http://127.0.0.1/");
  PutText(m_room, room::kNotice, room::kTextWidth, "http://127.0.0.1");
  PutText(m_room, room::kLocation, room::kTextWidth, "127.0.0.1");
  PutInt(m_room, room::kPeriod, 600);
}

bool CHallRecords::Apply(const std::string& line, std::string* error) {
  std::vector<std::string> words = HallWords(line);
  if (words.empty() || words[0][0] == '#') return true;
  const std::string& kind = words[0];
  if (kind == "room") {
    if (!Fill(m_room, kRoomFields, words, error)) return false;
    const std::string titles = HallWord(words, "titles");
    // An empty titles= changes nothing, so once the flag is set no later line clears it.
    if (!titles.empty()) {
      m_titles = titles;
      PutInt(m_room, room::kTitleFlag, 1);
    }
    return true;
  }
  if (kind == "table") {
    long long no = 0;
    if (!HallNumber(HallWord(words, "no"), no)) {
      if (error) *error = "table needs no=N";
      return false;
    }
    PutInt(m_table, table::kNo, no);
    return true;
  }
  if (kind == "seat" || kind == "watcher") {
    HallBytes record(kUserSize);
    // Written before Fill so that table= and watcher= in the line can override them. The list is
    // still chosen by the line's first word, whatever watcher= says.
    PutInt(record, user::kTable, TableNo());
    PutInt(record, user::kWatcher, kind == "watcher");
    if (!Fill(record, kUserFields, words, error)) return false;
    if (GetInt(record, user::kId) == 0) {
      if (error) *error = kind + " needs user=N";
      return false;
    }
    // Must follow Fill, which supplies the id: user=1001 without a name becomes user1001.
    if (HallWord(words, "name").empty())
      PutText(record, user::kName, user::kNameWidth, "user" + std::to_string(GetInt(record, user::kId)));
    (kind == "seat" ? m_seated : m_watchers).push_back(record);
    return true;
  }
  if (kind == "standing") {
    long long id = 0;
    HallNumber(HallWord(words, "user"), id);
    // Only the first record with this id is changed, seated users before watchers. A missing user
    // word leaves id at 0, which matches nobody.
    for (auto* list : {&m_seated, &m_watchers})
      for (HallBytes& r : *list)
        if (id != 0 && GetInt(r, user::kId) == id) return Fill(r, kStandingFields, words, error);
    return true;  // a user the hall doesn't list
  }
  if (error) *error = "unknown record kind " + kind;
  return false;
}

bool CHallRecords::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  // Stops at the first bad line, with the lines before it already applied.
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!Apply(line, error)) return false;
  }
  return true;
}

void CHallRecords::ApplyStandings(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  for (std::string line; in && std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Other kinds are skipped, so this file can't add users or change the room. A bad number in
    // one line doesn't stop the reading of the next.
    if (line.rfind("standing ", 0) == 0) Apply(line, nullptr);
  }
}

void CHallRecords::EnsureUser(int userId, int tableNo, int chair, int watcher) {
  if (!User(userId).empty()) return;
  // Goes through Apply to get the same defaults as a seat line. The table= word replaces the
  // number from the table block, and a userId of 0 is refused there, so nobody is added.
  Apply((watcher ? "watcher" : "seat") + std::string(" user=") + std::to_string(userId) + " chair=" +
            std::to_string(chair) + " table=" + std::to_string(tableNo),
        nullptr);
}

void CHallRecords::SetRoomWords(int options1, int options2, int field15) {
  PutInt(m_room, room::kOptions1, options1);
  PutInt(m_room, room::kOptions2, options2);
  PutInt(m_room, room::kField15, field15);
}

int CHallRecords::TableNo() const { return GetInt(m_table, table::kNo); }

// Builds the payload in the order room, table, seated users, watchers, titles. With two seated and
// one watcher it is kRoomSize + kTableSize + 3 * kUserSize bytes, plus kTitlesSize when the title
// flag is set.
HallBytes CHallRecords::Snapshot() const {
  // The counts go into a copy and are taken from the lists at each call, so they match the records
  // that follow.
  HallBytes table = m_table;
  PutInt(table, table::kSeated, static_cast<long long>(m_seated.size()));
  PutInt(table, table::kWatchers, static_cast<long long>(m_watchers.size()));
  HallBytes out = m_room;
  out.insert(out.end(), table.begin(), table.end());
  for (const HallBytes& r : m_seated) out.insert(out.end(), r.begin(), r.end());
  for (const HallBytes& r : m_watchers) out.insert(out.end(), r.begin(), r.end());
  if (GetInt(m_room, room::kTitleFlag)) {
    HallBytes titles(kTitlesSize);
    PutText(titles, 0, kTitlesSize, m_titles);
    out.insert(out.end(), titles.begin(), titles.end());
  }
  return out;
}

HallBytes CHallRecords::User(int userId) const {
  for (const auto* list : {&m_seated, &m_watchers})
    for (const HallBytes& r : *list)
      if (GetInt(r, user::kId) == userId) return r;
  return {};
}
