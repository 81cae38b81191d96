// The game connection's decisions that need no socket: the time-out of each request, the texts
// of reply codes, the version check's verdict, the leave request's answer and the round-trip
// statistics.
#pragma once

#include "platform/compat/wintypes.h"

#include <cstddef>
#include <string>

// Reply codes of every request: accepted, and a code nobody handles.
constexpr DWORD kReplyAccepted = 10;
constexpr DWORD kReplyUnsupported = 10000;
// Codes that the client makes itself.
constexpr DWORD kReplyTimedOut = 1030;     // no reply in time
constexpr DWORD kReplyDisconnected = 1031;  // not connected
// Reply codes of the framework's requests.
constexpr DWORD kReplyEntered = 200500;
constexpr DWORD kReplyGameRunning = 210030;
constexpr DWORD kReplyLeaveWait = 210085;
constexpr DWORD kReplyLeaveRefused = 210086;

// Seconds: 200110 30, 201001 15, 201125 and 201130 5, any other 10.
int RequestTimeoutSeconds(DWORD code);
// The text of a reply code, or null for a code without one.
const char* ReplyCodeText(DWORD code);
// A request that could not be sent.
extern const char* const kSendFailedText;

// The version reply's data: +0 major, +4 minor. False for fewer than 8 bytes.
bool ParseVersionReply(const BYTE* data, std::size_t length, int& major, int& minor);

extern const char* const kServerBusyText;  // no answer to the version check
struct VersionVerdict {
  bool same = false;
  const char* text = nullptr;  // null when the versions are equal
  int requiredMajor = 0;       // set when the client's major is lower
  int requiredMinor = 0;       // set when the majors are equal and the client's minor is lower
};
VersionVerdict JudgeVersion(int ownMajor, int ownMinor, int serverMajor, int serverMinor);

// The leave request's answer: true means stay and show the text.
bool JudgeAskLeave(BOOL sent, DWORD replyCode, const BYTE* data, std::size_t length, std::string& text);

// The round trips of requests that waited for their reply, between two statistics reports.
class CRoundTripStats {
 public:
  void Add(DWORD ms);
  // The average (unsigned division) and the longest, both capped at 60,000 ms, 0 and 0 with no
  // measurement; the counters start again from 0.
  void TakeReport(DWORD& averageMs, DWORD& longestMs);
  DWORD Count() const { return m_count; }

 private:
  DWORD m_total = 0;
  DWORD m_count = 0;
  DWORD m_longest = 0;
};
