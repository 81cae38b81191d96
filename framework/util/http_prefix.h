// Web addresses that may come without their scheme.
#pragma once

#include <string>

// Puts "http://" in front unless the address already begins with it (in any case).
void EnsureHttpPrefix(std::string& address);

// The server's address, '/', then the path, as they stand: the platform's web server is reached
// with the path's own leading '/' after the seam's, two slashes in a row.
std::string JoinWebAddress(const std::string& server, const std::string& path);
