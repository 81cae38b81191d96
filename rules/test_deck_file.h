// The debug deck file "test.ini" in the program's folder, read and written in the ini format of
// the profile-string functions (only what the card layer needs: one section, plain keys).
#pragma once

#include <string>

std::string TestDeckPath();
std::string ReadIniString(const std::string& path, const char* section, const char* key, const char* fallback,
                          size_t maxLength);
int ReadIniInt(const std::string& path, const char* section, const char* key, int fallback);
bool WriteIniString(const std::string& path, const char* section, const char* key, const std::string& value);
