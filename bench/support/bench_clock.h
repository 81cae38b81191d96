// The benchmarks' clock: the performance counter, in microseconds from an arbitrary start.
#pragma once

double NowMicroseconds();
