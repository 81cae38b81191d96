// The window class of the network threads' hidden socket windows, which receive the sockets'
// notifications.
#pragma once

#include <windows.h>

constexpr const char* kSocketWindowClass = "Zev Socket Window";

// Registered once at start-up, before sockets are used; unregistered at exit.
BOOL RegisterSocketWindowClass();
void UnregisterSocketWindowClass();
// A hidden popup of the class, no parent, no title. Without a display no such window can be
// made: then a message-only window serves instead (it receives posted messages just the same).
HWND CreateSocketWindowOfClass();
