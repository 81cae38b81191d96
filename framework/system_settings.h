// The settings file that the client and the stand-ins share ("trudsys.ini" beside the
// programs): the greeting and the keys, which are never written in the code.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A minimal ini reader with the profile API's rules: sections and keys compared without regard
// to case, blanks around names and values trimmed, ";" lines are comments, the first of two
// equal keys counts.
class CIniFile {
 public:
  bool Load(const std::string& path);
  void Parse(const std::string& text);
  // The value, or fallback when the section or key is missing.
  std::string Get(const std::string& section, const std::string& key,
                  const std::string& fallback = "") const;

 private:
  std::map<std::string, std::map<std::string, std::string>> sections_;  // lower-case names
};

using AesKey = std::array<std::uint8_t, 16>;

struct SystemSettings {
  std::string greeting;  // 20 ASCII characters
  AesKey connectionKey{};
  AesKey hallKey{};
  AesKey domainListKey{};
  std::vector<std::string> platformHosts;
};

const char* const kSystemSettingsFile = "trudsys.ini";

// Reads and checks the settings; false with a reason in *error when a value is missing or
// malformed (a key that isn't 32 hex digits, a greeting that isn't 20 printable ASCII bytes).
bool LoadSystemSettings(const std::string& path, SystemSettings& out, std::string* error);
bool ParseSystemSettings(const CIniFile& ini, SystemSettings& out, std::string* error);
