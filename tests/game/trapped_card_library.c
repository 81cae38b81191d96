/* The card pictures behind an entry point that marks the process when it runs: a library
   taken as data never runs it. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) SetEnvironmentVariableA("TRUD_CARD_LIBRARY_RAN", "1");
  return TRUE;
}
