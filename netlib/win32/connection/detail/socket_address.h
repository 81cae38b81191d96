// Address and socket-state routines of the network library.
#pragma once

#include <winsock2.h>
#include <windows.h>

// host "" (or null) is any address, a dotted address is used as it is, anything else is looked
// up and its first address taken; a host longer than 127 characters or one that cannot be
// resolved sets WSAEINVAL and gives FALSE. The port goes in network byte order.
BOOL ResolveAddress(const char* host, int port, sockaddr_in& address);
// Seconds the socket has been connected; -1 for 0, INVALID_SOCKET, an unconnected socket or an
// error. Systems outside the NT family answer 1 for any valid socket.
int GetSocketConnectTime(SOCKET socket);
BOOL IsSocketConnected(SOCKET socket);
