/*
 * Holds the player list's fixed titles and layouts, fills in its menu texts, and decides when a
 * call may be made and what its record carries. The three menu functions differ only in their
 * format and share one helper that formats and cuts.
 */
#include "framework/panes/player_list_rules.h"

#include "framework/records/gbk_text.h"

#include <cstdio>

const char* const kColumnName = "用户名";
const char* const kColumnLevel = "级别";
const char* const kColumnScore = "积分";
const char* const kColumnSilver = "银子";
const char* const kColumnWatched = "旁观对象";

namespace {
constexpr size_t kMenuTextBytes = 128;

std::string MenuText(const char* format, std::string_view cell) {
  const std::string value(cell);
  const int length = std::snprintf(nullptr, 0, format, value.c_str());
  // A failed measurement (negative) or an empty result gives an empty text, and the size below is
  // never made from a negative number.
  if (length <= 0) return std::string();
  // One byte more than the text, because snprintf also writes the NUL.
  std::string whole(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(whole.data(), whole.size(), format, value.c_str());
  // What fits the item's buffer with its NUL, the last character kept whole.
  whole.resize(GbkFitLength(whole.data(), static_cast<size_t>(length), kMenuTextBytes - 1));
  return whole;
}
}  // namespace

const char* PlayerColumnSpec(bool silverRoom) {
  // These titles must stay identical to the kColumn constants, by which the cells are found.
  return silverRoom ? "用户名|140|0|银子|80|0|级别|60|0|积分|60|0|旁观对象|100|0|"
                    : "用户名|140|0|级别|60|0|积分|80|0|银子|60|0|旁观对象|100|0|";
}

std::string MenuLevelText(std::string_view cell) { return MenuText("级别：%s", cell); }
std::string MenuScoreText(std::string_view cell) { return MenuText("积分：%s分", cell); }
std::string MenuSilverText(std::string_view cell) { return MenuText("银子：%s两", cell); }

bool IsCallOffered(bool selectedIsSelf, bool userWatching, bool selectedIsWatcher) {
  return !selectedIsSelf && !userWatching && !selectedIsWatcher;
}

CallRecord MakeCallRecord(int ownUserId, int roomId, int tableNo, int ownChair, int calleeId, int calleeChair) {
  return CallRecord{ownUserId, roomId, tableNo, ownChair, calleeId, calleeChair, 0, 0, 0, 0};
}
