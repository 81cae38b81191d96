// Where the log's lines go on Windows: appended, byte for byte, to the day's file in the
// program's folder. The file is opened and closed for every line, so it can be read, moved or
// deleted while the program runs.
#pragma once

#include <cstddef>

void LogAppendToProgramFolder(const char* fileName, const char* bytes, size_t length);
// LogInit with the program folder's writer installed: what the application calls at start-up.
void LogInitWithFile(const char* name, int flags);
