/*
 * Reduces timings to summary figures, sorting its own copy so that the caller's samples keep their
 * order.
 */
#include "bench/support/sample_figures.h"

#include <algorithm>

Figures Summarize(std::vector<double> samples) {
  Figures figures;
  if (samples.empty()) return figures;
  std::sort(samples.begin(), samples.end());
  double sum = 0;
  for (double t : samples) sum += t;
  // Samples 1, 2, 3, 4 give index 2, so the median is 3, not 2.5.
  figures.median = samples[samples.size() / 2];
  figures.mean = sum / static_cast<double>(samples.size());
  figures.min = samples.front();
  figures.max = samples.back();
  return figures;
}

double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples.empty() ? -1 : samples[samples.size() / 2];
}
