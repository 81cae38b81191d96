// A minimal ini reader with the profile API's rules: sections and keys compared without regard
// to case, blanks around names and values trimmed, ";" lines are comments, the first of two
// equal keys counts.
#pragma once

#include <map>
#include <string>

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
