// Web addresses that may come without their scheme.
#pragma once

#include <string>

// Puts "http://" in front unless the address already begins with it (in any case).
void EnsureHttpPrefix(std::string& address);
