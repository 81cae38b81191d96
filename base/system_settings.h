// The settings file that the client and the stand-ins share ("trudsys.ini" beside the
// programs): the greeting and the keys, which are never written in the code.
#pragma once

#include <string>
#include <vector>

#include "base/aes_key.h"
#include "base/ini_file.h"

struct SystemSettings {
  std::string greeting;  // 20 ASCII characters
  AesKey connectionKey{};
  AesKey hallKey{};
  AesKey domainListKey{};
  std::vector<std::string> platformHosts;
  std::string webHome;  // the platform's web home address, ending with "/" (empty when not set)
};

const char* const kSystemSettingsFile = "trudsys.ini";

// Reads and checks the settings; false with a reason in *error when a value is missing or
// malformed (a key that isn't 32 hex digits, a greeting that isn't 20 printable ASCII bytes).
bool LoadSystemSettings(const std::string& path, SystemSettings& out, std::string* error);
bool ParseSystemSettings(const CIniFile& ini, SystemSettings& out, std::string* error);
