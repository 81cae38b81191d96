/*
 * Turns failing HRESULTs into exceptions and balances OLE's start and end on each thread through a
 * thread-local flag.
 */
#include "platform/classlib/cl_ole.h"

#include <ole2.h>

#include <cstdio>

namespace {

const char* Describe(HRESULT sc) {
  thread_local char text[64];
  std::snprintf(text, sizeof text, "OLE error 0x%08lX", static_cast<unsigned long>(sc));
  return text;
}

struct ThreadOle {
  bool initialised = false;
};

ThreadOle& CurrentThreadOle() {
  thread_local ThreadOle ole;
  return ole;
}

}  // namespace

COleException::COleException(HRESULT sc) : std::runtime_error(Describe(sc)), m_sc(sc) {}

void AfxThrowOleException(HRESULT sc) { throw COleException(sc); }

BOOL AfxOleInit() {
  ThreadOle& ole = CurrentThreadOle();
  if (ole.initialised) return TRUE;
  HRESULT hr = OleInitialize(nullptr);
  // S_FALSE, OLE already initialised on this thread, passes as success too and likewise needs its
  // OleUninitialize, so the flag is set for it.
  if (FAILED(hr)) return FALSE;
  ole.initialised = true;
  return TRUE;
}

void AfxOleTerm() {
  ThreadOle& ole = CurrentThreadOle();
  if (!ole.initialised) return;
  ole.initialised = false;
  OleUninitialize();
}
