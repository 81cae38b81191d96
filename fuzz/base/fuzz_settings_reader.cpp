// Any bytes as an ini file (the shared settings and every ini the client reads), every value as
// a colour text, and the values as "|"-separated fields.
#include <cstdint>
#include <string>
#include <vector>

#include "base/ini_file.h"
#include "base/split_bar.h"
#include "base/system_settings.h"
#include "framework/util/rgb_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  CIniFile ini;
  ini.Parse(text);
  SystemSettings settings;
  std::string error;
  ParseSystemSettings(ini, settings, &error);
  for (const char* key : {"Greeting", "ConnectionKey", "HallKey", "Color", "Total"}) {
    std::string value = ini.Get("Server", key, ini.Get("Card", key));
    ParseRgb(value.c_str(), 0x123456);
    std::vector<char> copy(value.begin(), value.end());
    copy.push_back('\0');
    char* fields[16];
    char* rest = nullptr;
    int n = SplitBar(copy.data(), fields, 16, &rest);
    if (n < 0 || n > 16) __builtin_trap();
    for (int i = 0; i < n; ++i) TrimSpaces(fields[i]);
  }
  // The raw text too: SplitBar and ParseRgb take whatever a file holds.
  std::vector<char> raw(text.begin(), text.end());
  raw.push_back('\0');
  ParseRgb(raw.data(), 0);
  char* fields[514];
  char* rest = nullptr;
  SplitBar(raw.data(), fields, 514, &rest);
  return 0;
}
