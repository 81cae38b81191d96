/*
 * Keeps an ini file as its raw lines with an index beside them, from lower-case section and key
 * names to values and line numbers. Loading and parsing replace the lines and rebuild the index.
 * Lookups read the index alone, while saving writes the lines. Set changes the lines and then
 * indexes anew, because an inserted line shifts the numbers of those behind it.
 */
#include "base/ini_file.h"

#include <fstream>
#include <sstream>

#include "base/text_utils.h"

bool CIniFile::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // Clears what an earlier load left, so that a failed one doesn't go on answering with old
    // values.
    Parse("");
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  Parse(text.str());
  return true;
}

void CIniFile::Parse(const std::string& text) {
  m_lines.clear();
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // The file is read in binary, so the CR of a CR LF ending is still here; kept, it would be
    // doubled by Save.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    m_lines.push_back(line);
  }
  Index();
}

void CIniFile::Index() {
  m_sections.clear();
  m_sectionEnds.clear();
  std::map<std::string, bool> holdsLines;  // a section named twice ends where its last line is
  std::string section;
  bool inSection = false;
  for (std::size_t i = 0; i < m_lines.size(); ++i) {
    const std::string_view t = Trim(m_lines[i]);
    if (!t.empty() && t[0] == '[') {
      const size_t close = t.find(']');
      inSection = close != std::string_view::npos;
      if (inSection) {
        section = Lower(Trim(t.substr(1, close - 1)));
        // With the lines "[a]", "x=1", "[b]", "[A]" the end of "a" stays 2: the empty repeat
        // doesn't move it.
        if (!holdsLines[section]) m_sectionEnds[section] = i + 1;
      }
      continue;
    }
    if (!inSection) continue;
    m_sectionEnds[section] = i + 1;
    holdsLines[section] = true;
    const size_t eq = t.find('=');
    if (t.empty() || t[0] == ';' || eq == std::string_view::npos) continue;
    // emplace leaves an existing entry alone, which makes the first of two equal keys count.
    m_sections[section].emplace(Lower(Trim(t.substr(0, eq))), Entry{std::string(Trim(t.substr(eq + 1))), i});
  }
}

std::string CIniFile::Get(const std::string& section, const std::string& key,
                          const std::string& fallback) const {
  auto s = m_sections.find(Lower(section));
  if (s == m_sections.end()) return fallback;
  auto k = s->second.find(Lower(key));
  return k == s->second.end() ? fallback : k->second.value;
}

void CIniFile::Set(const std::string& section, const std::string& key, const std::string& value) {
  const std::string entry = key + "=" + value;
  const std::string name = Lower(section);
  if (auto s = m_sections.find(name); s != m_sections.end()) {
    if (auto k = s->second.find(Lower(key)); k != s->second.end()) {
      m_lines[k->second.line] = entry;
      Index();
      return;
    }
  }
  if (auto end = m_sectionEnds.find(name); end != m_sectionEnds.end()) {
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(end->second), entry);
  } else {
    m_lines.push_back("[" + section + "]");
    m_lines.push_back(entry);
  }
  Index();
}

bool CIniFile::Save(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& line : m_lines) out << line << "\r\n";
  // Pushes the buffered bytes out first, so that a failing write shows in the stream's state.
  out.flush();
  return static_cast<bool>(out);
}
