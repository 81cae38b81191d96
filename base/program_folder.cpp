#include "base/program_folder.h"

#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

std::string FolderOf(const std::string& program) {
  const size_t slash = program.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
}

}  // namespace

std::string ProgramFolder() {
  // A buffer that the name fills completely may hold a cut name: try again with a larger one.
  for (size_t size = 260; size <= 32768; size *= 2) {
    std::vector<char> path(size);
#if defined(_WIN32)
    const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(size));
    if (n == 0) return std::string();
#else
    const ssize_t n = readlink("/proc/self/exe", path.data(), size);
    if (n <= 0) return std::string();
#endif
    if (static_cast<size_t>(n) < size) return FolderOf(std::string(path.data(), static_cast<size_t>(n)));
  }
  return std::string();
}
