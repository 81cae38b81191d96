/*
 * Keeps a throwaway program folder on disk for one test, with the paths given to it taken relative
 * to that folder. Files are written and read in binary, so line endings stay as given. The
 * constructor points a process-wide environment variable at a log in the folder and the destructor
 * clears it, so two trees alive at once would compete for it.
 */
#include "tests/support/skin_test_tree.h"

#include <windows.h>

#include <fstream>
#include <sstream>

namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace

SkinTestTree::SkinTestTree() : m_program("program") {
  m_exeDir = m_program.Folder();
  m_logPath = m_exeDir + "skinlib-calls.log";
  SetEnvironmentVariableA("TRUD_SKINLIB_LOG", m_logPath.c_str());
}

SkinTestTree::~SkinTestTree() { SetEnvironmentVariableA("TRUD_SKINLIB_LOG", nullptr); }

std::string SkinTestTree::AddSkin(const std::string& folder, const std::vector<std::string>& lines) {
  Write("skins\\" + folder + "\\skin.ini", Joined(lines));
  return SkinIni(folder);
}

// For "skins\a\skin.ini" this makes "skins", then "skins\a". The results go unchecked because the
// call also fails for a folder that already exists.
void SkinTestTree::Write(const std::string& relativePath, const std::string& bytes) {
  // Folders one by one with the ANSI calls, as the program names them (GBK names included).
  for (size_t at = relativePath.find('\\'); at != std::string::npos; at = relativePath.find('\\', at + 1))
    CreateDirectoryA((m_exeDir + relativePath.substr(0, at)).c_str(), nullptr);
  std::ofstream out(m_exeDir + relativePath, std::ios::binary);
  out << bytes;
}

std::string SkinTestTree::Read(const std::string& relativePath) const {
  std::ifstream in(m_exeDir + relativePath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool SkinTestTree::Exists(const std::string& relativePath) const {
  return GetFileAttributesA((m_exeDir + relativePath).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void SkinTestTree::WriteGameIni(const std::vector<std::string>& lines) { Write("trud.ini", Joined(lines)); }

std::vector<std::string> SkinTestTree::TakeLibraryCalls() {
  std::vector<std::string> calls;
  std::istringstream in(Read("skinlib-calls.log"));
  for (std::string line; std::getline(in, line);) {
    // The text was read in binary, so a CRLF ending still has its CR.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    calls.push_back(line);
  }
  // Removing the log makes the next call start from an empty record.
  DeleteFileA(m_logPath.c_str());
  return calls;
}
