// Times a step over runs after a warm-up that is not counted, in microseconds.
#pragma once

#include "bench/support/bench_clock.h"
#include "bench/support/sample_figures.h"

#include <utility>
#include <vector>

// The step returns false when it failed; then the measurement stops and gives false.
template <typename Step>
bool MeasureMicroseconds(int warmUp, int runs, Step step, Figures& figures) {
  std::vector<double> times;
  times.reserve(static_cast<size_t>(runs));
  for (int i = 0; i < warmUp + runs; ++i) {
    const double start = NowMicroseconds();
    if (!step()) return false;
    if (i >= warmUp) times.push_back(NowMicroseconds() - start);
  }
  figures = Summarize(std::move(times));
  return true;
}
