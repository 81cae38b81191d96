// What the benchmarks print of a series of timings: the median (the middle of the sorted
// samples, the upper one of an even count), the mean and the extremes.
#pragma once

#include <vector>

struct Figures {
  double median = 0;
  double mean = 0;
  double min = 0;
  double max = 0;
};

// All zero for no samples.
Figures Summarize(std::vector<double> samples);

// -1 for no samples (a run that never got there).
double Median(std::vector<double> samples);
