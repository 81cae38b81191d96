// The title that a player's silver earns him, shown in the player details.
#pragma once

#include <string>

// The title of the highest threshold (100 x 2^k silver, k = 0..18) that silver reaches:
// "待业" below 100, "负债" below 0. Writes it into out and returns out.
std::string& WealthTitle(int silver, std::string& out);
