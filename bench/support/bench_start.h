// The start of a benchmark against the stand-in server: the sockets and the server, each with
// the reason on stderr when it fails.
#pragma once

#include "tests/support/stand_in_server.h"

#include <string>
#include <vector>

// Winsock and the socket window class; StopSockets undoes both.
bool StartSockets();
void StopSockets();

bool StartStandInServer(CStandInServer& server, const std::vector<std::string>& args = {});
