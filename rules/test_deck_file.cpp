/*
 * Reads and writes single ini values, loading the whole file afresh on each call, so nothing is
 * cached between calls.
 */
#include "rules/test_deck_file.h"

#include <cstdlib>

#include "base/ini_file.h"
#include "base/program_folder.h"

std::string TestDeckPath() { return ProgramFolder() + "test.ini"; }

std::string ReadIniString(const std::string& path, const char* section, const char* key, const char* fallback,
                          size_t maxLength) {
  CIniFile ini;
  ini.Load(path);
  std::string value = ini.Get(section, key, fallback);
  // maxLength counts a closing zero: 64 keeps 63 characters. 0 means no limit.
  if (maxLength > 0 && value.size() > maxLength - 1) value.resize(maxLength - 1);
  return value;
}

int ReadIniInt(const std::string& path, const char* section, const char* key, int fallback) {
  const std::string text = ReadIniString(path, section, key, "", 64);
  if (text.empty()) return fallback;
  // Text that is not a number gives 0, not the fallback.
  return std::atoi(text.c_str());
}

bool WriteIniString(const std::string& path, const char* section, const char* key, const std::string& value) {
  CIniFile ini;
  // Loaded first so that saving keeps the other keys.
  ini.Load(path);
  ini.Set(section, key, value);
  return ini.Save(path);
}
