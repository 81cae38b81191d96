// The rich edit libraries: the 1.0 one that registers the "RICHEDIT" class of the dialog
// templates, and "RICHED20.DLL", loaded once at start-up and kept until the program ends.
#pragma once

#include <windows.h>

class CRichEdit2Loader {
 public:
  CRichEdit2Loader() = default;
  ~CRichEdit2Loader();  // frees the library when it was loaded
  CRichEdit2Loader(const CRichEdit2Loader&) = delete;
  CRichEdit2Loader& operator=(const CRichEdit2Loader&) = delete;

  HMODULE m_hModule = nullptr;
};

extern CRichEdit2Loader g_richEdit2Loader;

// Loads both libraries (the second only once); TRUE when both are there.
BOOL EnsureRichEdit2();
