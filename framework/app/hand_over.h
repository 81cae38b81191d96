// The values of the hall's hand-over string that the application keeps, in the order it keeps
// them. Fields 13-15 of the hand-over go into the room block instead.
#pragma once

#include <cstdint>

struct HandOverValues {
  std::int32_t gameId = 0;
  char serverHost[32] = {};
  std::int32_t roomId = 0;
  std::int32_t hallWindow = 0;  // the hall's main window handle
  std::int32_t field5 = 0;      // only written back on a relaunch
  std::int32_t userId = 0;
  std::int32_t tableNo = -1;  // 0-based
  std::int32_t chair = -1;    // for a watcher the chair watched
  std::int32_t watcher = 0;
  std::int32_t relaunched = 0;
  std::int32_t serverPort = 0;  // 0: the default port
  char windowTitle[128] = {};
};
