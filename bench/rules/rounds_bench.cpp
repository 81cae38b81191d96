// Whole simulated rounds per second: deal, bids, the validated plays and passes of four bots,
// the judging and the result records.
#include "round_simulator.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SimulatedRound(benchmark::State& state) {
  CManualClock clock;
  SetRulesClock(&clock);
  CRoundSimulator sim;
  DWORD seed = 1;
  long long steps = 0;
  for (auto _ : state) {
    clock.Advance(1000);
    SimRoundStats stats = sim.RunRound(seed++ * 2654435761u, false);
    steps += stats.plays + stats.passes;
    benchmark::DoNotOptimize(stats);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["rounds/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["steps/round"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
  SetRulesClock(nullptr);
  SetRulesSeedOffset(0);
}
BENCHMARK(BM_SimulatedRound)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
