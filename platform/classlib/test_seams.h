// Every process-wide behaviour of the class library that a test may replace. Each setter
// changes the whole process at once: install before the code under test runs, and restore the
// default (nullptr) when done.
#pragma once

#include <memory>

class CWebBrowserHost;

// Where new web-browser views get their control (cl_htmlview.cpp); nullptr: the system's.
using BrowserFactory = std::unique_ptr<CWebBrowserHost> (*)();
void SetBrowserFactory(BrowserFactory factory);
