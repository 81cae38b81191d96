// The start-up's phases as milliseconds since the process was created, written to the log as
// one line once the hall has the main window: where a slow start-up spends its time.
#pragma once

// Notes that `phase` (a literal: only the pointer is kept) has ended now. Beyond the room for
// phases further notes are dropped.
void NoteStartupPhase(const char* phase);
// Logs the phases noted so far ("start-up ms since the process began: skin 41, ...") and
// forgets them.
void LogStartupPhases();
