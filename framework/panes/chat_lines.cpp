/*
 * Builds the chat pane's lines as tag text and prepares what the user sends. Most builders pass
 * names and room texts through Literal and then put the line together with Format; the users' own
 * words skip Literal, so their tags keep working. Table numbers count from 0 in the parameters and
 * from 1 in the text.
 */
#include "framework/panes/chat_lines.h"

#include "framework/records/gbk_text.h"

#include <cstdio>

namespace {

// printf into a string, for formats whose every text argument is already a std::string.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  // The first pass only measures, the second writes. Face 5 gives "<><z=5>": length 7, so 8 bytes
  // with the NUL, which resize then drops. A failed or empty format gives an empty string.
  const int length = std::snprintf(nullptr, 0, format, args...);
  if (length <= 0) return std::string();
  std::string out(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(out.data(), out.size(), format, args...);
  out.resize(static_cast<size_t>(length));
  return out;
}

std::string Literal(std::string_view value) { return ChatTagLiteral(value); }

}  // namespace

std::string ChatTagLiteral(std::string_view value) {
  std::string out;
  // Only a first size: each replaced character takes more than one byte, so the string may still
  // grow.
  out.reserve(value.size());
  for (char c : value) {
    if (c == '<') out += "＜";
    else if (c == '>') out += "＞";
    else out += c;
  }
  return out;
}

std::string CutChatInput(std::string_view text) {
  // The limit is in bytes, not characters, so a double-byte character that would cross byte 61 is
  // left out.
  return std::string(text.substr(0, GbkFitLength(text.data(), text.size(), kChatSendBytes)));
}

std::string ChatFaceText(int face) { return Format("<><z=%d>", face); }

std::string WelcomeLines(std::string_view roomName, std::string_view location, int tableNo) {
  return Format(" 欢迎来到<s=180,c=%d,e=b>%s\r\n<> 您的位置：%s 第%d桌\r\n", static_cast<int>(kChatRoomColour),
                Literal(roomName).c_str(), Literal(location).c_str(), tableNo + 1);
}

std::string OwnSpeechLine(std::string_view sentText) {
  // Copied into a string because a string_view need not end in a NUL, which %s relies on. As an
  // argument, a percent sign in the text is printed as it is.
  return Format(" 我说：%s\r\n", std::string(sentText).c_str());
}

std::string WatcherEnterLine(std::string_view name) {
  return Format(" <c=%d>%s进入旁观 \r\n", static_cast<int>(kChatWatcherColour), Literal(name).c_str());
}

std::string WatcherLeaveLine(std::string_view name) {
  return Format(" <c=%d>%s退出旁观 \r\n", static_cast<int>(kChatWatcherColour), Literal(name).c_str());
}

std::string PlayerChatLine(std::string_view speaker, std::string_view text) {
  // Returns no line at all, not even a line break, so a caller can pass the result on unchecked.
  if (speaker.empty()) return std::string();
  const std::string colour = Format("<c=%d>", static_cast<int>(kChatSpeechColour));
  // The colour tag stands after the name, so it applies to the words; tags inside the words can
  // still change it.
  return Format(" %s说：%s%s\r\n", Literal(speaker).c_str(), colour.c_str(), std::string(text).c_str());
}

std::string ChatRecordLine(int kind, bool ownUser, std::string_view name, std::string_view text) {
  // The text alone comes back, without a line break, and a name isn't needed for this kind.
  if (kind == kChatRecordSystemText) return std::string(text);
  if (kind != kChatRecordUserWords || name.empty()) return std::string();
  // The own user still needs a name that isn't empty, although "我" is shown in its place.
  const std::string who = ownUser ? std::string("我") : Literal(name);
  return Format(" %s说：%s", who.c_str(), std::string(text).c_str());
}

std::string PlayerCallLine(std::string_view caller, std::string_view callee) {
  return Format(" %s呼叫 <c=%d>%s\r\n", Literal(caller).c_str(), static_cast<int>(kChatCalleeColour),
                Literal(callee).c_str());
}

std::string UserSeatedLine(std::string_view name, int tableNo) {
  // Table 0 is shown as 1.
  return Format(" <c=%d>%s进入第%d桌 \r\n", static_cast<int>(kChatTableColour), Literal(name).c_str(), tableNo + 1);
}

std::string UserLeftLine(std::string_view name, int tableNo) {
  return Format(" <c=%d>%s离开第%d桌 \r\n", static_cast<int>(kChatTableColour), Literal(name).c_str(), tableNo + 1);
}

// The 255 equals kChatTableColour; change both together to keep the table lines in one colour.
std::string TableAssignedLine(int tableNo) { return Format(" <c=255>您已经被随机分配到第%d桌\r\n", tableNo + 1); }
