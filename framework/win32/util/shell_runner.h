// Opening a web address in the system's browser: "iexplore" with the address, else the shell's
// "open" verb on the address itself. Both the link box and the application's opening thread go
// through it (and through its test seam).
#pragma once

#include <windows.h>

// quoteParameter: the address goes to the browser as one quoted argument.
void OpenInBrowser(const char* address, bool quoteParameter);
