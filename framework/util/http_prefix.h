// Web addresses that may come without their scheme.
#pragma once

#include <string>

// Puts "http://" in front unless the address already begins with it (in any case).
void EnsureHttpPrefix(std::string& address);

// The server's address and a path joined by one '/', however many the two bring at the seam.
std::string JoinWebAddress(const std::string& server, const std::string& path);
