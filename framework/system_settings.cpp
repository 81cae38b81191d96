/*
 * Turns the text of an ini file into checked settings. CIniFile parses it into a map with
 * lower-case section and key names, Get lowers the names it is asked for in the same way, and
 * ParseSystemSettings takes its values from there. The first check that fails ends the work with
 * its reason. The caller's settings are written only after the checks have passed.
 */
#include "system_settings.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Takes exactly 32 digits in either case, two to a byte: "a5" gives 10 * 16 + 5 = 165. On a bad
// digit the bytes before it are already written.
bool ParseKey(const std::string& hex, AesKey& key) {
  if (hex.size() != 32) return false;
  for (size_t i = 0; i < 16; ++i) {
    int v = 0;
    for (size_t j = 0; j < 2; ++j) {
      char c = static_cast<char>(std::tolower(static_cast<unsigned char>(hex[2 * i + j])));
      int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
      if (d < 0) return false;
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

bool CIniFile::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  Parse(text.str());
  return true;
}

void CIniFile::Parse(const std::string& text) {
  sections_.clear();
  std::istringstream lines(text);
  std::string line, section;
  bool inSection = false;
  while (std::getline(lines, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      // Without a ']' the header opens no section, and the lines up to the next header are
      // dropped.
      inSection = close != std::string::npos;
      if (inSection) section = Lower(Trim(line.substr(1, close - 1)));
      continue;
    }
    size_t eq = line.find('=');
    if (!inSection || eq == std::string::npos) continue;
    // emplace keeps a value already there, so the first key wins even when its section appears
    // twice. Only the first '=' splits the line; later ones belong to the value.
    sections_[section].emplace(Lower(Trim(line.substr(0, eq))), Trim(line.substr(eq + 1)));
  }
}

std::string CIniFile::Get(const std::string& section, const std::string& key,
                          const std::string& fallback) const {
  auto s = sections_.find(Lower(section));
  if (s == sections_.end()) return fallback;
  auto k = s->second.find(Lower(key));
  return k == s->second.end() ? fallback : k->second;
}

bool ParseSystemSettings(const CIniFile& ini, SystemSettings& out, std::string* error) {
  SystemSettings s;
  s.greeting = ini.Get("Server", "Greeting");
  if (s.greeting.size() != 20) return Fail(error, "Server/Greeting must be 20 characters");
  for (char c : s.greeting) {
    // Bytes from 0x80 up fail either way: as signed chars they are below 0x20, as unsigned ones
    // above 0x7E.
    if (c < 0x20 || c > 0x7E) return Fail(error, "Server/Greeting must be printable ASCII");
  }
  if (!ParseKey(ini.Get("Server", "ConnectionKey"), s.connectionKey))
    return Fail(error, "Server/ConnectionKey must be 32 hexadecimal digits");
  if (!ParseKey(ini.Get("Hall", "HallKey"), s.hallKey))
    return Fail(error, "Hall/HallKey must be 32 hexadecimal digits");
  if (!ParseKey(ini.Get("Web", "DomainListKey"), s.domainListKey))
    return Fail(error, "Web/DomainListKey must be 32 hexadecimal digits");
  // A missing list is no error and leaves platformHosts empty.
  std::istringstream hosts(ini.Get("Web", "PlatformHosts"));
  std::string host;
  while (std::getline(hosts, host, ';')) {
    host = Lower(Trim(host));
    if (!host.empty()) s.platformHosts.push_back(host);
  }
  out = s;
  return true;
}

bool LoadSystemSettings(const std::string& path, SystemSettings& out, std::string* error) {
  CIniFile ini;
  if (!ini.Load(path)) return Fail(error, "cannot read " + path);
  return ParseSystemSettings(ini, out, error);
}
