// Any bytes as the debug deck file: read as the card layer reads it (its "Made" flag, its
// "Total" list cut at "|" into card codes).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/split_bar.h"
#include "rules/test_deck_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/trud_fuzz_test_deck_" + std::to_string(getpid()) + ".ini";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  ReadIniInt(path, "Card", "Made", 0);
  ReadIniInt(path, "Card", "Banker", 0);
  std::string text = ReadIniString(path, "Card", "Total", "", 4096);
  if (text.size() > 4096) __builtin_trap();
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  char* fields[514];
  char* rest = nullptr;
  int n = SplitBar(buffer.data(), fields, 514, &rest);
  long sum = 0;
  for (int i = 0; i < n; ++i) sum += std::atoi(fields[i]);
  if (n > 514) __builtin_trap();
  (void)sum;
  std::remove(path.c_str());
  return 0;
}
