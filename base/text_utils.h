// Trimming and ASCII case folding for settings, names and hosts. Only ASCII letters fold: GBK
// bytes (0x80 and up) pass unchanged whatever the C library's locale says.
#pragma once

#include <string>
#include <string_view>

// The text without the blanks (" ", tab, CR, LF) at both ends; a view into text.
std::string_view Trim(std::string_view text);

char Lower(char c);
std::string Lower(std::string_view text);
