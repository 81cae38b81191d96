#include "bench/support/bench_start.h"

#include <winsock2.h>  // before the <windows.h> of socket_window.h

#include "netlib/win32/connection/socket_window.h"

#include <cstdio>

bool StartSockets() {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
    std::fprintf(stderr, "no sockets: error %d\n", WSAGetLastError());
    return false;
  }
  if (!RegisterSocketWindowClass()) {
    std::fprintf(stderr, "the socket window class does not register\n");
    return false;
  }
  return true;
}

void StopSockets() {
  // Undone in the reverse order of StartSockets.
  UnregisterSocketWindowClass();
  WSACleanup();
}

bool StartStandInServer(CStandInServer& server, const std::vector<std::string>& args) {
  std::string error;
  if (server.Start(args, &error)) return true;
  std::fprintf(stderr, "stand-in server: %s\n", error.c_str());
  return false;
}
