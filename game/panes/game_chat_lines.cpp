/*
 * Builds finished chat lines, each ending in \r\n, from a colour, texts and numbers. Names pass
 * through ChatTagLiteral before Format prints them, and a new line that carries a name has to do
 * the same.
 */
#include "game/panes/game_chat_lines.h"

#include <cstdio>

namespace {

// The arguments are always passed as colour, a, b, c, so a format must use them in that order but
// may stop early, as PlayerReadyLine does after a. Text past 511 bytes is cut off, the line end
// with it.
std::string Format(const char* format, int colour, const std::string& a, const char* b = "",
                   const std::string& c = std::string()) {
  char line[512];
  std::snprintf(line, sizeof line, format, colour, a.c_str(), b, c.c_str());
  return line;
}

}  // namespace

std::string PlayerReadyLine(std::string_view displayName) {
  return Format("<c=%d> %s 已经开始\r\n", kReadyLineColour, ChatTagLiteral(displayName));
}

std::string RoundBannerLine(int round, int baseScore) {
  char line[128];
  std::snprintf(line, sizeof line, "【第%d局】基础分<c=%d>%d<>分\r\n", round, kBaseScoreColour, baseScore);
  return line;
}

std::string SeeCardsAnswerLine(std::string_view player, bool allowed, std::string_view watcher) {
  return Format(" <c=%d>%s%s%s看牌 \r\n", kTableEventColour, ChatTagLiteral(player), allowed ? "允许" : "禁止",
                ChatTagLiteral(watcher));
}

std::string AskExitLine(std::string_view requester) {
  return Format(" <c=%d>%s请求退出 \r\n", kTableEventColour, ChatTagLiteral(requester));
}

std::string AnswerExitLine(std::string_view answerer, bool agreed, std::string_view requester) {
  return Format(" <c=%d>%s%s%s的退出请求 \r\n", kTableEventColour, ChatTagLiteral(answerer), agreed ? "答应" : "拒绝",
                ChatTagLiteral(requester));
}
