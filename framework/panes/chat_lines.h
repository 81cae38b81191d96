// The lines that the chat pane writes, in chat tag text, and the rules of what it sends: the
// portable half of the chat pane. Values that come from outside (names, the room's texts) are
// made literal first, so that a name can never open a tag of its own (a link, a picture).
#pragma once

#include "platform/compat/wintypes.h"

#include <cstddef>
#include <string>
#include <string_view>

// The longest text one chat request carries.
constexpr std::size_t kChatSendBytes = 61;
// At most one text or face this often.
constexpr DWORD kChatSendIntervalMs = 2000;

// Colours of the system lines (COLORREF values).
constexpr COLORREF kChatRoomColour = 10715996;     // steel blue
constexpr COLORREF kChatWatcherColour = 2906200;   // olive
constexpr COLORREF kChatSpeechColour = 8421440;    // teal
constexpr COLORREF kChatCalleeColour = 32768;      // green
constexpr COLORREF kChatTableColour = 255;         // red

// The kinds of a server's message record (211200) that are shown.
constexpr int kChatRecordSystemText = 2;
constexpr int kChatRecordUserWords = 8;

// The value with the characters that open and close a tag ("<", ">") replaced by their
// full-width forms, so that it shows as it stands. Double-byte characters are left whole
// (neither byte of a GBK character is ever one of the two).
std::string ChatTagLiteral(std::string_view value);

// The first 61 bytes of a typed text, cut at a character boundary.
std::string CutChatInput(std::string_view text);

// The text that sends face number n: "<><z=%d>".
std::string ChatFaceText(int face);

// One line each; names and room texts are made literal here, the chat texts of the users are
// chat tag text (faces and colours of their own) and stay as they are.
std::string WelcomeLines(std::string_view roomName, std::string_view location, int tableNo);
std::string OwnSpeechLine(std::string_view sentText);
std::string WatcherEnterLine(std::string_view name);
std::string WatcherLeaveLine(std::string_view name);
// Empty when the speaker's name is empty (a user the client doesn't know).
std::string PlayerChatLine(std::string_view speaker, std::string_view text);
// Kind 2: the text as it is; kind 8: " %s说：%s" with "我" for the own user, empty when the
// name is empty; any other kind: empty.
std::string ChatRecordLine(int kind, bool ownUser, std::string_view name, std::string_view text);
std::string PlayerCallLine(std::string_view caller, std::string_view callee);
std::string UserSeatedLine(std::string_view name, int tableNo);
std::string UserLeftLine(std::string_view name, int tableNo);
std::string TableAssignedLine(int tableNo);

// One send (text or face) per interval: the first send is always free; after it, one whose
// tick is fewer than 2000 ms after the last (unsigned difference, so the wrap of the tick
// count does no harm) is refused.
class CChatSendGate {
 public:
  bool MaySend(DWORD now) const { return !m_sent || now - m_lastSend >= kChatSendIntervalMs; }
  void NoteSent(DWORD now) {
    m_sent = true;
    m_lastSend = now;
  }
  DWORD LastSend() const { return m_lastSend; }

 private:
  bool m_sent = false;
  DWORD m_lastSend = 0;
};
