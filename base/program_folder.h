// The folder of the running program, where the settings and the debug files lie beside it.
#pragma once

#include <string>

// The folder with its trailing separator ("C:\games\trud\", "/opt/trud/bin/"); empty when the
// system cannot say.
std::string ProgramFolder();
