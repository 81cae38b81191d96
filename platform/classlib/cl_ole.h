// OLE support of the class library: the exception that carries a failing HRESULT, and OLE's
// initialisation on the user-interface thread (the program's start-up does it before
// InitInstance; the chat pictures and the web control need it).
#pragma once

#include <windows.h>

#include <stdexcept>

class COleException : public std::runtime_error {
 public:
  explicit COleException(HRESULT sc);
  HRESULT m_sc;
};

[[noreturn]] void AfxThrowOleException(HRESULT sc);

// Initialises OLE on the calling thread (once; later calls only report). FALSE when it fails.
BOOL AfxOleInit();
// Undoes AfxOleInit on the calling thread.
void AfxOleTerm();
// The web views host the browser control themselves: there is nothing more to switch on for
// OLE controls; kept for the start-up that asks for it.
inline void AfxEnableControlContainer() {}
