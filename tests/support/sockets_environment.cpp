/*
 * Starts Winsock 2.2 before registering the socket window class, and undoes the two in reverse
 * order.
 */
#include "tests/support/sockets_environment.h"

#include <winsock2.h>  // before the <windows.h> of socket_window.h

#include "netlib/win32/connection/socket_window.h"

void CSocketsEnvironment::SetUp() {
  WSADATA data;
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  ASSERT_TRUE(RegisterSocketWindowClass());
}

void CSocketsEnvironment::TearDown() {
  UnregisterSocketWindowClass();
  WSACleanup();
}
