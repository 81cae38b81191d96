// A minimal ini file with the profile API's rules: sections and keys compared without regard
// to case, blanks around names and values trimmed, ";" lines are comments, the first of two
// equal keys counts. Writing keeps every other line of the file as it was.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

class CIniFile {
 public:
  // False when the file cannot be read; the ini is empty then.
  bool Load(const std::string& path);
  void Parse(const std::string& text);
  // The value, or fallback when the section or key is missing.
  std::string Get(const std::string& section, const std::string& key,
                  const std::string& fallback = "") const;

  // Gives the key "key=value": on the key's line when the section has it, else after the last
  // line of the section, else in a new section at the end.
  void Set(const std::string& section, const std::string& key, const std::string& value);
  // Writes the lines back, each ended with CR LF; false when the file cannot be written.
  bool Save(const std::string& path) const;

 private:
  struct Entry {
    std::string value;
    std::size_t line;
  };
  void Index();

  std::vector<std::string> m_lines;
  std::map<std::string, std::map<std::string, Entry>> m_sections;  // lower-case names
  std::map<std::string, std::size_t> m_sectionEnds;  // the line after the section's last one
};
