// Where the hall lives: its shared ini file in the system folder names its program, whose
// folder holds the files that the hall shares with the games.
#pragma once

#include "platform/classlib/cl_string.h"

#include <string>

// "%s\fenq.ini" of the Windows system folder (or of the folder a test set through
// framework/win32/test_seams.h); empty when the system folder cannot be had.
std::string HallIniPath();

// Key ExePath of section SYSTEM of the shared ini: the hall program's path, empty when missing.
CString GetHallExePath();
// The drive and folder of the hall program with the trailing backslash; empty when unknown.
CString GetHallDir();
// The allowed-host list of the score board, "Share\advert\domain.dat" in the hall's folder.
CString GetAdvertDomainFile();
