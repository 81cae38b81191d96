// A program folder of a test, with skins in its "skins\" folder, the game's ini file beside it
// and the skin library's call record switched on for the test's lifetime.
#pragma once

#include <string>
#include <vector>

#include "tests/support/test_skin.h"

class SkinTestTree {
 public:
  SkinTestTree();
  ~SkinTestTree();
  SkinTestTree(const SkinTestTree&) = delete;
  SkinTestTree& operator=(const SkinTestTree&) = delete;

  // The program's folder, ending with a backslash, and the game's ini file in it.
  const std::string& ExeDir() const { return m_exeDir; }
  std::string GameIni() const { return m_exeDir + "trud.ini"; }
  std::string SkinIni(const std::string& folder) const { return m_exeDir + "skins\\" + folder + "\\skin.ini"; }

  // skins\<folder>\skin.ini with these lines (GBK texts); returns its path.
  std::string AddSkin(const std::string& folder, const std::vector<std::string>& lines = {});
  // Any file below the program's folder (sub-folders made as needed).
  void Write(const std::string& relativePath, const std::string& bytes);
  std::string Read(const std::string& relativePath) const;  // empty when missing
  bool Exists(const std::string& relativePath) const;

  // The game's ini file with these lines.
  void WriteGameIni(const std::vector<std::string>& lines);

  // The library's record since the last call, one entry a line.
  std::vector<std::string> TakeLibraryCalls();

 private:
  TestSkin m_program;  // a fresh folder under the temp folder, removed at the end
  std::string m_exeDir;
  std::string m_logPath;
};
