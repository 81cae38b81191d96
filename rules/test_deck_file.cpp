#include "rules/test_deck_file.h"

#include "platform/compat/wintypes.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <vector>
#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace {
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

bool SameName(const std::string& a, const char* b) {
  std::string bb(b);
  if (a.size() != bb.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(bb[i]))) return false;
  }
  return true;
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Index of the key's line inside the section, or -1; *sectionEnd gets where a new key goes.
int FindKey(const std::vector<std::string>& lines, const char* section, const char* key, int* sectionLine,
            int* sectionEnd) {
  *sectionLine = -1;
  *sectionEnd = -1;
  bool inside = false;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const std::string t = Trim(lines[i]);
    if (!t.empty() && t.front() == '[' && t.back() == ']') {
      inside = SameName(Trim(t.substr(1, t.size() - 2)), section);
      if (inside) *sectionLine = i;
      continue;
    }
    if (!inside) continue;
    *sectionEnd = i + 1;
    size_t eq = t.find('=');
    if (eq != std::string::npos && SameName(Trim(t.substr(0, eq)), key)) return i;
  }
  if (*sectionLine >= 0 && *sectionEnd < 0) *sectionEnd = *sectionLine + 1;
  return -1;
}
}  // namespace

std::string TestDeckPath() {
  std::string folder;
#if defined(_WIN32)
  char path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  folder.assign(path, n);
  size_t slash = folder.find_last_of("\\/");
  folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
#else
  char path[4096] = {};
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n > 0) {
    folder.assign(path, static_cast<size_t>(n));
    size_t slash = folder.find_last_of('/');
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
  }
#endif
  return folder + "test.ini";
}

std::string ReadIniString(const std::string& path, const char* section, const char* key, const char* fallback,
                          size_t maxLength) {
  const std::vector<std::string> lines = ReadLines(path);
  int sectionLine, sectionEnd;
  const int at = FindKey(lines, section, key, &sectionLine, &sectionEnd);
  std::string value = fallback;
  if (at >= 0) value = Trim(lines[at].substr(lines[at].find('=') + 1));
  if (maxLength > 0 && value.size() > maxLength - 1) value.resize(maxLength - 1);
  return value;
}

int ReadIniInt(const std::string& path, const char* section, const char* key, int fallback) {
  const std::string text = ReadIniString(path, section, key, "", 64);
  if (text.empty()) return fallback;
  return std::atoi(text.c_str());
}

bool WriteIniString(const std::string& path, const char* section, const char* key, const std::string& value) {
  std::vector<std::string> lines = ReadLines(path);
  int sectionLine, sectionEnd;
  const int at = FindKey(lines, section, key, &sectionLine, &sectionEnd);
  const std::string entry = std::string(key) + "=" + value;
  if (at >= 0) {
    lines[at] = entry;
  } else if (sectionLine >= 0) {
    lines.insert(lines.begin() + sectionEnd, entry);
  } else {
    lines.push_back("[" + std::string(section) + "]");
    lines.push_back(entry);
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& l : lines) out << l << "\r\n";
  return static_cast<bool>(out);
}
