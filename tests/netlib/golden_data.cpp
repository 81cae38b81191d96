/*
 * Supplies expected bytes by name from golden.txt, which is read again on each call and holds a
 * name and a run of hex digits per line. A missing file or name throws, so a test can't go on with
 * empty data.
 */
#include "tests/netlib/golden_data.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

// The extern declaration in the header gives this constant external linkage; without it a const
// here would be local to this file.
const BYTE kTestKey[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                           0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};

std::vector<BYTE> HexBytes(const std::string& hex) {
  std::vector<BYTE> bytes;
  // Two digits make one byte, and an odd last digit is dropped: "2b7" gives only 0x2b.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::vector<BYTE> GoldenBytes(const std::string& name) {
  std::ifstream in(TRUD_NETLIB_TEST_DATA "/golden.txt");
  if (!in) throw std::runtime_error("cannot read golden.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string key, hex;
    fields >> key >> hex;
    if (key == name) return HexBytes(hex);
  }
  throw std::runtime_error("no golden case " + name);
}
