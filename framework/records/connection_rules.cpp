/*
 * Turns request codes, reply codes and version numbers into time-outs, texts and verdicts, and
 * gathers round-trip times. The judging functions keep no state and answer from their arguments
 * alone. Only the statistics object remembers anything, from one report to the next.
 */
#include "framework/records/connection_rules.h"

#include "base/little_endian.h"
#include "framework/records/request_bodies.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

const char* const kSendFailedText = "请求发送失败。";
const char* const kServerBusyText = "服务器繁忙，请稍候再试。";

namespace {
const char* const kClientTooOldText = "您的游戏程序太旧了,必须下载新的程序才能玩游戏。";
const char* const kClientNeedsUpdateText = "您的游戏程序需要更新。";
const char* const kServerUpdatingText = "服务正在更新中，请稍候再试。";
const char* const kLeaveRefusedText = "生命不息，战斗不止，请继续游戏。\r\n(如果有玩家长时间不活动，请您等待2分钟后再退出)";
const char* const kLeaveWaitFormat = "系统已经为您分配了随机桌位，\r\n\r\n必须再等 %d 秒钟才能离开。";
constexpr DWORD kStatsCapMs = 60000;
}  // namespace

int RequestTimeoutSeconds(DWORD code) {
  switch (code) {
    case REQ_EnterGame: return 30;
    case REQ_CheckVersion: return 15;
    case REQ_AskLeave:
    case REQ_QueryGameRunning: return 5;
    default: return 10;
  }
}

const char* ReplyCodeText(DWORD code) {
  switch (code) {
    case 1000: return "对象不存在。";
    case 1001: return "对象已存在。";
    case 1010: return "请求处理失败。";
    case 10000: return "不支持的请求。";
    case 210008: return "用户认证失败。";
    case 210010: return "游戏还没有准备好,请稍候再旁观。";
    case 210020: return "没有空余的旁观位置。";
    case 210060:
    case 210070:
    case 210078: return "进入游戏失败，请重新开始。";
    case kReplyTimedOut: return "请求处理超时。";
    case kReplyDisconnected: return "与服务器连接断开。";
    // Codes such as kReplyLeaveWait have no text here, so a caller must test for null before using
    // the result as a string.
    default: return nullptr;
  }
}

bool ParseVersionReply(const BYTE* data, std::size_t length, int& major, int& minor) {
  if (!data || length < 8) return false;
  major = LoadLeInt32(data);
  minor = LoadLeInt32(data + 4);
  return true;
}

VersionVerdict JudgeVersion(int ownMajor, int ownMinor, int serverMajor, int serverMinor) {
  VersionVerdict verdict;
  if (serverMajor > ownMajor) {
    verdict.text = kClientTooOldText;
    verdict.requiredMajor = serverMajor;
  } else if (serverMajor < ownMajor) {
    verdict.text = kServerUpdatingText;
  } else if (serverMinor > ownMinor) {
    verdict.text = kClientNeedsUpdateText;
    verdict.requiredMinor = serverMinor;
  } else if (serverMinor < ownMinor) {
    verdict.text = kServerUpdatingText;
  } else {
    verdict.same = true;
  }
  return verdict;
}

bool JudgeAskLeave(BOOL sent, DWORD replyCode, const BYTE* data, std::size_t length, std::string& text) {
  // Cleared first, so that a false result leaves no text from an earlier call.
  text.clear();
  if (!sent) return false;
  if (replyCode == kReplyLeaveRefused) {
    text = kLeaveRefusedText;
    return true;
  }
  if (replyCode == kReplyLeaveWait) {
    // The seconds are the reply's first value; a reply without them still says "stay", and
    // the refusal's text says it without a number.
    if (!data || length < 4) {
      text = kLeaveRefusedText;
      return true;
    }
    const std::int32_t seconds = LoadLeInt32(data);
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, kLeaveWaitFormat, seconds);
    text = buffer;
    return true;
  }
  // Any other code, a time-out or a lost connection included, does not hold the user back.
  return false;
}

void CRoundTripStats::Add(DWORD ms) {
  ++m_count;
  m_total += ms;
  // Kept uncapped here; the cap is applied only when the report is taken.
  m_longest = std::max(m_longest, ms);
}

void CRoundTripStats::TakeReport(DWORD& averageMs, DWORD& longestMs) {
  // The count is tested before dividing. Trips of 10, 20 and 70 ms give 100 / 3 = 33, and a
  // longest of 70.
  averageMs = m_count ? std::min(m_total / m_count, kStatsCapMs) : 0;
  longestMs = m_count ? std::min(m_longest, kStatsCapMs) : 0;
  // Must come after both results are computed, since it wipes what they are made from.
  m_total = m_count = m_longest = 0;
}
