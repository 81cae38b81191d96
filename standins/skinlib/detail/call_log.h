// The library's record of the calls it receives, for tests: when the environment variable
// TRUD_SKINLIB_LOG names a file, every exported function appends one line to it, the ordinal
// (or the name of a named export) first, then the arguments. The variable is read on every
// call, so a test can switch the record on after the library was loaded.
#pragma once

#include <windows.h>

namespace skinlib {

// Appends one line, "text\r\n", when the record is on. Lines of several threads don't mix.
void LogCall(const char* format, ...);

// A window or a device context as the record writes it (eight hex digits).
const char* HandleText(const void* handle, char (&buffer)[16]);

}  // namespace skinlib
