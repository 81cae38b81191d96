/*
 * Starts the browser through a replaceable function pointer, which is never null because the
 * setter turns nullptr back into ShellExecuteA.
 */
#include "framework/win32/util/shell_runner.h"

#include "framework/win32/test_seams.h"

#include <shellapi.h>

#include <string>

namespace {
ShellRunner g_shellRunner = &::ShellExecuteA;
}  // namespace

void SetShellRunnerForTesting(ShellRunner runner) { g_shellRunner = runner ? runner : &::ShellExecuteA; }

void OpenInBrowser(const char* address, bool quoteParameter) {
  const std::string parameter = quoteParameter ? std::string("\"") + address + "\"" : std::string(address);
  HINSTANCE opened = g_shellRunner(nullptr, nullptr, "iexplore", parameter.c_str(), nullptr, SW_SHOWNORMAL);
  // ShellExecute reports success with a value above 32; the fallback passes the address without
  // added quotes.
  if (reinterpret_cast<INT_PTR>(opened) <= 32) g_shellRunner(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
}
