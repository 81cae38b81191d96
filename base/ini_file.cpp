#include "base/ini_file.h"

#include <fstream>
#include <sstream>

#include "base/text_utils.h"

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
    const std::string_view t = Trim(line);
    if (t.empty() || t[0] == ';') continue;
    if (t[0] == '[') {
      size_t close = t.find(']');
      inSection = close != std::string_view::npos;
      if (inSection) section = Lower(Trim(t.substr(1, close - 1)));
      continue;
    }
    size_t eq = t.find('=');
    if (!inSection || eq == std::string_view::npos) continue;
    sections_[section].emplace(Lower(Trim(t.substr(0, eq))), std::string(Trim(t.substr(eq + 1))));
  }
}

std::string CIniFile::Get(const std::string& section, const std::string& key,
                          const std::string& fallback) const {
  auto s = sections_.find(Lower(section));
  if (s == sections_.end()) return fallback;
  auto k = s->second.find(Lower(key));
  return k == s->second.end() ? fallback : k->second;
}
