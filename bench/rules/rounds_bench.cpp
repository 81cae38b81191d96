// Whole simulated rounds per second: deal, bids, the validated plays and passes of four bots,
// the judging and the result records.
#include "netlib/core/test_seams.h"
#include "rules/round_simulator.h"
#include "rules/test_seams.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Round ids from a counter instead of the system's random source.
BOOL CountingBytes(void* buffer, int count) {
  static unsigned char next = 0;
  std::memset(buffer, next++, static_cast<size_t>(count));
  return TRUE;
}

void RunRounds(benchmark::State& state) {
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

// The round as a server runs it, its id drawn from the system's random source.
void BM_SimulatedRound(benchmark::State& state) { RunRounds(state); }
BENCHMARK(BM_SimulatedRound)->Unit(benchmark::kMicrosecond);

// The same rounds without the system's random source: what the rules themselves cost.
void BM_SimulatedRoundFixedRoundIds(benchmark::State& state) {
  SetRandomBytesSource(CountingBytes);
  RunRounds(state);
  SetRandomBytesSource(nullptr);
}
BENCHMARK(BM_SimulatedRoundFixedRoundIds)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
