// The name=value lines of a file in which a ctest fixture notes the peers it started (ports,
// test credentials); nothing when the file is missing.
#pragma once

#include <fstream>
#include <map>
#include <string>

inline std::map<std::string, std::string> ReadPeersFile(const char* path) {
  std::map<std::string, std::string> values;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}
