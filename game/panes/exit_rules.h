// The decisions around leaving a running round, without a window: which question the frame
// asks, and what the exit-request dialog's button says.
#pragma once

#include <string>

// A chair may ask the others to let it go this often in a round.
constexpr int kMaxExitRequests = 2;
// The reason typed in the exit-request dialog: 30 Chinese characters.
constexpr int kExitReasonMaxBytes = 60;

enum class ExitConfirmation {
  kRefusal,          // leaving is forbidden: the refusal text, the frame stays
  kPenaltyQuestion,  // the penalty question: the frame goes unless it is cancelled
  kExitRequest,      // the exit-request dialog, which always keeps the frame
};

// Auto-start rooms, and a chair that has asked twice already, get the penalty question (or the
// refusal where leaving is forbidden); every other player asks the others instead.
ExitConfirmation DecideExitConfirmation(bool autoStartRoom, int requestsMade, bool leaveForbidden);

struct ExitRequestButton {
  std::string text;  // "请求退出(%d)" with the requests left
  bool enabled;
};
ExitRequestButton ExitRequestButtonState(int requestsMade);
