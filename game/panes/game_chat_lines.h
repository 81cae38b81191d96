// The game's own chat lines, in chat tag text. Names come from outside (the server, the hall)
// and are made literal (ChatTagLiteral), so that a name can never open a tag of its own.
#pragma once

#include "framework/panes/chat_lines.h"

#include <string>
#include <string_view>

constexpr int kReadyLineColour = 8421504;  // grey
constexpr int kTableEventColour = static_cast<int>(kChatWatcherColour);  // olive
constexpr int kBaseScoreColour = static_cast<int>(kChatTableColour);     // red

// "<c=%d> %s 已经开始\r\n"
std::string PlayerReadyLine(std::string_view displayName);
// "【第%d局】基础分<c=255>%d<>分\r\n"
std::string RoundBannerLine(int round, int baseScore);
// " <c=%d>%s%s%s看牌 \r\n": the player, "允许" or "禁止", the watcher.
std::string SeeCardsAnswerLine(std::string_view player, bool allowed, std::string_view watcher);
// " <c=%d>%s请求退出 \r\n"
std::string AskExitLine(std::string_view requester);
// " <c=%d>%s%s%s的退出请求 \r\n": the answerer, "答应" or "拒绝", the requester.
std::string AnswerExitLine(std::string_view answerer, bool agreed, std::string_view requester);
