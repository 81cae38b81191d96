/*
 * Loads both rich edit libraries on demand; the global loader keeps the second one's handle, which
 * prevents repeated loading and is freed by its destructor.
 */
#include "ui/rich_edit2_loader.h"

#include "platform/classlib/cl_richedit.h"

CRichEdit2Loader g_richEdit2Loader;

CRichEdit2Loader::~CRichEdit2Loader() {
  if (m_hModule) FreeLibrary(m_hModule);
}

BOOL EnsureRichEdit2() {
  if (!AfxInitRichEdit()) return FALSE;
  if (!g_richEdit2Loader.m_hModule) g_richEdit2Loader.m_hModule = LoadLibraryA("RICHED20.DLL");
  return g_richEdit2Loader.m_hModule != nullptr;
}
