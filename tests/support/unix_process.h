// What Linux knows of a program that runs under Wine: Windows gives no CPU time or resident
// memory of another Wine process that can be trusted, so the end-to-end benchmarks read them
// from /proc (drive Z: is the Linux root) by the Linux process id.
#pragma once

#include <string>

// The Linux process id of the running Wine program whose file's path holds `pathTail` (compared
// without case, e.g. "\\client\\trud.exe" with a folder that is the run's own);
// 0 when none is found.
int UnixPidOf(const std::string& pathTail);
// Waits until no running Wine program's file has that path tail (a process just ended leaves
// Linux's list a moment after Windows lets it go); false when one still runs after timeoutMs.
bool WaitUntilNoneRuns(const std::string& pathTail, int timeoutMs);
// The last two folders of `folder` (which ends with a backslash) and the program's name: a
// tail of the command line that tells a run's own copy of a program from the others.
std::string ProgramPathTail(const std::string& folder, const char* program);
// A memory figure of its /proc status in KiB ("VmRSS", the resident memory; "RssAnon", the
// part of it that no file backs); -1 when unreadable.
long UnixMemoryKb(int unixPid, const std::string& field);
// The memory of it that no other process shares, in KiB: Private_Clean + Private_Dirty of its
// /proc smaps_rollup (the resident pages mapped by this process alone); -1 when unreadable.
long UnixPrivateMemoryKb(int unixPid);
// Its CPU time (user + system) in clock ticks of 1/100 s; -1 when unreadable.
long long UnixCpuTicks(int unixPid);
