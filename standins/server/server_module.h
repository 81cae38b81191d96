// A part of the stand-in server that keeps state of its own beyond one request (the game's
// tables): it adds request handlers, hears of closed clients, runs its clocks in the server's
// loop and answers control commands of its own. It talks back through the server's outbox.
#pragma once

#include "standins/server/request_handlers.h"
#include "platform/compat/wintypes.h"

#include <chrono>
#include <string>
#include <vector>

class CServerModule {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~CServerModule() = default;
  virtual void AddHandlers(RequestHandlerTable& table) = 0;
  virtual void OnClientClosed(int clientId) = 0;
  // Runs what is due; NextDue says when the loop must wake for it next.
  virtual void OnTick(Clock::time_point now) = 0;
  virtual Clock::time_point NextDue() const = 0;
  // A control command of the module: true when it is one, with the answer ("ok ..." or "error ...").
  virtual bool Command(const std::vector<std::string>& words, std::string& answer) = 0;
};
