// Runs the calling thread's messages, as a socket's thread must, until a condition holds or a
// time runs out.
#pragma once

#include <functional>

// True when `done` became true within `milliseconds`.
bool PumpMessagesUntil(const std::function<bool()>& done, unsigned milliseconds = 5000);
// Runs the messages for `milliseconds`.
void PumpMessagesFor(unsigned milliseconds);
