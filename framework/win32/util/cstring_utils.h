// Text helpers on the class library's string.
#pragma once

#include "platform/classlib/cl_string.h"

// "%d" of n into out; returns out.
CString& IntToString(CString& out, int n);
// Puts "http://" in front unless the address already begins with it (in any case).
void EnsureHttpPrefix(CString& address);
