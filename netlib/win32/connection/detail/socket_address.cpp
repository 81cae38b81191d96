/*
 * Turns host text into an IPv4 socket address and tells whether a socket is connected. Resolving
 * tries the answers that need no lookup first, since the name lookup can block its caller. The
 * connected test rests on the connect time, where only -1 means not connected, so 0 seconds still
 * counts as connected.
 */
#include "netlib/win32/connection/detail/socket_address.h"

#include "netlib/core/sys_routines.h"
#include "netlib/win32/system/sys_routines_win32.h"

#include <mswsock.h>

#include <cstring>

BOOL ResolveAddress(const char* host, int port, sockaddr_in& address) {
  std::memset(&address, 0, sizeof address);
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(port));
  if (!host || !*host) {
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    return TRUE;
  }
  if (std::strlen(host) > 127) {
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  unsigned long dotted = inet_addr(host);
  // inet_addr returns INADDR_NONE both for text it cannot read and for the broadcast address, so
  // the text itself decides.
  if (dotted != INADDR_NONE || std::strcmp(host, "255.255.255.255") == 0) {
    address.sin_addr.s_addr = dotted;
    return TRUE;
  }
  hostent* entry = gethostbyname(host);
  if (!entry || entry->h_addrtype != AF_INET || !entry->h_addr_list || !entry->h_addr_list[0]) {
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  // The entry belongs to Winsock and a later lookup on this thread may overwrite it, hence the
  // copy.
  std::memcpy(&address.sin_addr, entry->h_addr_list[0], sizeof address.sin_addr);
  return TRUE;
}

int GetSocketConnectTime(SOCKET socket) {
  if (socket == 0 || socket == INVALID_SOCKET) return -1;
  // The system does not change while the program runs: asked once, not on every send.
  static const bool ntFamily = [] {
    DWORD flags = 0;
    return GetOSFlags(flags) && flags >= OS_NT4;
  }();
  if (!ntFamily) return 1;
  DWORD seconds = 0;
  int size = sizeof seconds;
  // An unconnected socket reports all bits set, which becomes -1.
  if (getsockopt(socket, SOL_SOCKET, SO_CONNECT_TIME, reinterpret_cast<char*>(&seconds), &size) == 0)
    return seconds == 0xFFFFFFFFu ? -1 : static_cast<int>(seconds);
  if (WSAGetLastError() != WSAENOPROTOOPT) return -1;
  // Where the option is missing, a socket with a peer address is a connected one.
  sockaddr_in peer;
  int peerSize = sizeof peer;
  return getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &peerSize) == 0 ? 0 : -1;
}

BOOL IsSocketConnected(SOCKET socket) { return GetSocketConnectTime(socket) != -1; }
