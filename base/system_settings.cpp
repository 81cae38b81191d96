/*
 * Turns the ini file into checked settings. LoadSystemSettings reads the file and passes it to
 * ParseSystemSettings, which checks the greeting and then the keys, stopping at the first failure
 * with its reason. The hosts and the web home may be missing. The caller's struct is assigned only
 * after the last check, so a failure leaves it as it was.
 */
#include "base/system_settings.h"

#include <cstdint>
#include <sstream>

#include "base/text_utils.h"

namespace {

bool ParseKey(const std::string& hex, AesKey& key) {
  if (hex.size() != 32) return false;
  for (size_t i = 0; i < 16; ++i) {
    int v = 0;
    for (size_t j = 0; j < 2; ++j) {
      const char c = Lower(hex[2 * i + j]);
      int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
      if (d < 0) return false;
      // The first digit is the high one: "A7" gives 10, then 10 * 16 + 7 = 167.
      v = v * 16 + d;
    }
    key[i] = static_cast<std::uint8_t>(v);
  }
  return true;
}

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

bool ParseSystemSettings(const CIniFile& ini, SystemSettings& out, std::string* error) {
  SystemSettings s;
  s.greeting = ini.Get("Server", "Greeting");
  if (s.greeting.size() != 20) return Fail(error, "Server/Greeting must be 20 characters");
  for (char c : s.greeting) {
    // Bytes from 0x80 up fail either way: they are negative where char is signed and above 0x7E
    // where it isn't.
    if (c < 0x20 || c > 0x7E) return Fail(error, "Server/Greeting must be printable ASCII");
  }
  if (!ParseKey(ini.Get("Server", "ConnectionKey"), s.connectionKey))
    return Fail(error, "Server/ConnectionKey must be 32 hexadecimal digits");
  if (!ParseKey(ini.Get("Hall", "HallKey"), s.hallKey))
    return Fail(error, "Hall/HallKey must be 32 hexadecimal digits");
  if (!ParseKey(ini.Get("Web", "DomainListKey"), s.domainListKey))
    return Fail(error, "Web/DomainListKey must be 32 hexadecimal digits");
  std::istringstream hosts(ini.Get("Web", "PlatformHosts"));
  std::string host;
  while (std::getline(hosts, host, ';')) {
    host = Lower(Trim(host));
    // Drops the empty pieces that "a;;b" or blanks between separators give.
    if (!host.empty()) s.platformHosts.push_back(host);
  }
  s.webHome = ini.Get("Web", "WebHome");
  if (!s.webHome.empty() && s.webHome.back() != '/') s.webHome += '/';
  out = s;
  return true;
}

bool LoadSystemSettings(const std::string& path, SystemSettings& out, std::string* error) {
  CIniFile ini;
  if (!ini.Load(path)) return Fail(error, "the file is missing or unreadable: " + path);
  return ParseSystemSettings(ini, out, error);
}
