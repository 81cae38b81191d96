// The golden bytes of data/golden.txt, made by data/make_golden.py with openssl and python.
#pragma once

#include "platform/compat/wintypes.h"

#include <string>
#include <vector>

std::vector<BYTE> GoldenBytes(const std::string& name);
std::vector<BYTE> HexBytes(const std::string& hex);
// The test key of the golden data (FIPS-197's example key).
extern const BYTE kTestKey[16];
