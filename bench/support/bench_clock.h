// The benchmarks' clocks: the performance counter, in microseconds from an arbitrary start, and
// the processor time of the calling thread.
#pragma once

double NowMicroseconds();
// The calling thread's processor time, kernel and user, in seconds.
double ThreadCpuSeconds();
