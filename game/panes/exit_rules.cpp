/*
 * Turns the number of exit requests a chair has made into the question to ask and the button's
 * label and enabled state, both measured against kMaxExitRequests.
 */
#include "game/panes/exit_rules.h"

#include <cstdio>

ExitConfirmation DecideExitConfirmation(bool autoStartRoom, int requestsMade, bool leaveForbidden) {
  if (autoStartRoom || requestsMade >= kMaxExitRequests)
    return leaveForbidden ? ExitConfirmation::kRefusal : ExitConfirmation::kPenaltyQuestion;
  return ExitConfirmation::kExitRequest;
}

ExitRequestButton ExitRequestButtonState(int requestsMade) {
  if (requestsMade < 0) requestsMade = 0;  // the count comes with the server's table record
  // Stops at 0: 1 request leaves 1, 5 requests leave 0.
  const int left = requestsMade >= kMaxExitRequests ? 0 : kMaxExitRequests - requestsMade;
  char text[32];
  std::snprintf(text, sizeof text, "请求退出(%d)", left);
  return {text, requestsMade < kMaxExitRequests};
}
