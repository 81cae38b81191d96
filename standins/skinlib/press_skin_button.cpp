// Presses the caption's skin button of a frame registered with the skin library, from outside
// its process: posts the library's press message to the window.
//   press_skin_button.exe HANDLE        the window handle in hexadecimal
//   press_skin_button.exe --title TEXT  the top-level window of that title
// Exit code 0 when the message was posted, 1 when the window was not found, 2 for bad usage.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/closed_api/skinlib_api.h"

int main(int argc, char** argv) {
  HWND window = nullptr;
  if (argc == 3 && std::strcmp(argv[1], "--title") == 0) {
    window = FindWindowA(nullptr, argv[2]);
  } else if (argc == 2) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(argv[1], &end, 16);
    if (end == argv[1] || *end != '\0') {
      std::fprintf(stderr, "not a window handle: %s\n", argv[1]);
      return 2;
    }
    window = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(value));
  } else {
    std::fprintf(stderr, "usage: press_skin_button.exe HANDLE | --title TEXT\n");
    return 2;
  }
  if (!window || !IsWindow(window)) {
    std::fprintf(stderr, "no such window\n");
    return 1;
  }
  const UINT message = RegisterWindowMessageA(SKINLIB_PRESS_BUTTON_MESSAGE);
  return message != 0 && PostMessageA(window, message, 0, 0) ? 0 : 1;
}
