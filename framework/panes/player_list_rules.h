// The player list's decisions that need no window: its two column layouts, the titles by
// which it finds its cells, the texts of its context menu and the record of a call.
#pragma once

#include "platform/compat/wintypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Column titles; cells are always found by these, never by position.
extern const char* const kColumnName;     // "用户名"
extern const char* const kColumnLevel;    // "级别"
extern const char* const kColumnScore;    // "积分"
extern const char* const kColumnSilver;   // "银子"
extern const char* const kColumnWatched;  // "旁观对象"

// The column spec of the room: silver rooms put the silver column first after the name.
const char* PlayerColumnSpec(bool silverRoom);

// The information items of the context menu, each cut to fit a 128-byte buffer.
std::string MenuLevelText(std::string_view cell);   // "级别：%s"
std::string MenuScoreText(std::string_view cell);   // "积分：%s分"
std::string MenuSilverText(std::string_view cell);  // "银子：%s两"

// Calling a player is offered only for another seated player, and not while the user watches.
bool IsCallOffered(bool selectedIsSelf, bool userWatching, bool selectedIsWatcher);

// The 40-byte record of a call that the chat pane shows: own user id, room id, table, own
// chair, the callee's user id and chair, four zero words.
using CallRecord = std::array<std::int32_t, 10>;
CallRecord MakeCallRecord(int ownUserId, int roomId, int tableNo, int ownChair, int calleeId, int calleeChair);
