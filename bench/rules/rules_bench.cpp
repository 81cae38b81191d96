// Speed of the classifier, the play comparison, the automatic-pass check and hand sorting, with
// the heap allocations each call makes ("allocs" counter, per call).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "rules/card_rule.h"
#include "rules/game_rules_entry.h"
#include "tests/rules/random_plays.h"
#include "tests/rules/test_cards.h"

namespace {
// Shared by the replaced operator new and each AllocationCounter. It is atomic because allocations
// may come from more than one thread, and its constant initialisation means it is ready for
// allocations made while other globals are still being constructed.
std::atomic<long long> g_allocations{0};
}  // namespace

// Replaces the program-wide operator new, so allocations inside the rules and the standard library
// count too; the default new[] also ends up here. Malloc may answer a size of 0 with null, which
// would wrongly turn a legal empty request into bad_alloc, hence the one byte.
void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Both forms must release with free, since the memory came from malloc above.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using test_cards::Cards;
using test_cards::Slots;

// Also called inside the timed loops, so the cost of this lookup is part of the figures.
const CCardRule& Rule() { return test_cards::ReadyCardRule(); }

// Measures allocations between construction and Finish over the benchmark's iterations.
class AllocationCounter {
 public:
  // Takes the starting count, so construct it after the cards are built and call Finish before
  // SetLabel; otherwise setup vectors or label strings would be counted.
  AllocationCounter() : m_start(g_allocations.load()) {}
  void Finish(benchmark::State& state) {
    // kAvgIterations divides by the iteration count: 3000 allocations over 1000 iterations show as
    // 3.
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - m_start), benchmark::Counter::kAvgIterations);
  }

 private:
  long long m_start;
};

// Leaves a space after the last face, so results can be joined as they are: Repeated("K", 2) gives
// "K K ".
std::string Repeated(const char* face, int times) {
  std::string names;
  for (int i = 0; i < times; ++i) names += std::string(face) + " ";
  return names;
}

// Run(2, 3, 3) starts at index 3 and gives "6 6 7 7 8 8 ". The index is not checked, so low +
// length must not exceed the 12 faces.
std::string Run(int size, int length, int low = 0) {
  static const char* const kFaces[] = {"3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
  std::string names;
  for (int i = low; i < low + length; ++i) names += Repeated(kFaces[i], size);
  return names;
}

// The largest play of each size that the game knows, else (sizes that form no play) the first
// cards of a shuffled deck, which the classifier must still look at before it says 0.
std::vector<int> PlayOfSize(int size) {
  if (size == 1) return Cards("A");
  if (size == 2) return Cards("A A");
  if (size == 3) return Cards("A A A");
  if (size <= 12) return Cards(Repeated("9", size));
  // The order of the tests matters: 15 and 30 divide by both 3 and 5 and become triple runs here.
  // 36 is the limit because 12 faces times three is 36.
  if (size % 3 == 0 && size <= 36) return Cards(Run(3, size / 3));
  // Reached by 20 and 25 only. For 20 it joins triples of 3 to 6 with pairs of 7 to 10; the second
  // run starts where the first ends, so no face repeats.
  if (size % 5 == 0 && size <= 30) return Cards(Run(3, size / 5) + Run(2, size / 5, size / 5));
  if (size % 2 == 0 && size <= 24) return Cards(Run(2, size / 2));
  test_cards::CardRandom random(size);
  return test_cards::RandomHand(random, size);
}

void BM_ClassifyPlay(benchmark::State& state) {
  const std::vector<int> slots = Slots(PlayOfSize(static_cast<int>(state.range(0))));
  PlayRecord out{};
  AllocationCounter allocations;
  // Declared outside the loop because the label below reports the last result, which shows whether
  // that size formed a play.
  CardType type = 0;
  for (auto _ : state) {
    type = Rule().ClassifyPlay(kHandSlots, slots.data(), Rule().CurrentTable(), &out);
    benchmark::DoNotOptimize(type);
    benchmark::DoNotOptimize(out);
  }
  allocations.Finish(state);
  state.SetLabel("type " + std::to_string(type));
}
BENCHMARK(BM_ClassifyPlay)->DenseRange(1, 41);

struct TypedPlay {
  const char* label;
  std::string onTable;
  std::string answer;  // a play of the same type that beats it
};

// Built on the first call, which each benchmark makes before it starts counting allocations. The
// benchmarks index it with state.range(0), so their DenseRange(0, 9) must match the ten rows; a
// new row needs all three ranges widened.
const std::vector<TypedPlay>& TypedPlays() {
  static const std::vector<TypedPlay> plays = {
      {"single", "K", "A"},
      {"pair", "K K", "A A"},
      {"pair run", "3 3 4 4 5 5", "4 4 5 5 6 6"},
      {"triple", "K K K", "A A A"},
      {"triple run", "3 3 3 4 4 4", "5 5 5 6 6 6"},
      {"triple with pair", "7 7 7 8 8", "8 8 8 J J"},
      {"butterfly", "3 3 3 4 4 4 5 5 6 6", "6 6 6 7 7 7 8 8 9 9"},
      {"bomb 4", Repeated("K", 4), Repeated("A", 4)},
      {"bomb 8", Repeated("K", 8), Repeated("A", 8)},
      {"bomb 12", Repeated("K", 12), Repeated("A", 12)},
  };
  return plays;
}

void BM_ComparePlays(benchmark::State& state) {
  const TypedPlay& play = TypedPlays()[state.range(0)];
  const std::vector<int> onTable = Slots(Cards(play.onTable)), answer = Slots(Cards(play.answer));
  AllocationCounter allocations;
  for (auto _ : state) {
    // (on the table, answer): 1 when the answer beats it.
    benchmark::DoNotOptimize(Rule().ComparePlays(onTable.data(), kHandSlots, answer.data(), kHandSlots));
  }
  allocations.Finish(state);
  state.SetLabel(play.label);
}
BENCHMARK(BM_ComparePlays)->DenseRange(0, 9);

// The whole 41-card hand offered as the answer: it forms no play.
void BM_ComparePlaysWholeHand(benchmark::State& state) {
  const TypedPlay& play = TypedPlays()[state.range(0)];
  test_cards::CardRandom random(41);
  const std::vector<int> onTable = Slots(Cards(play.onTable)), hand = test_cards::RandomHand(random, 41);
  AllocationCounter allocations;
  for (auto _ : state) benchmark::DoNotOptimize(Rule().ComparePlays(onTable.data(), kHandSlots, hand.data(), kHandSlots));
  allocations.Finish(state);
  state.SetLabel(play.label);
}
BENCHMARK(BM_ComparePlaysWholeHand)->DenseRange(0, 9);

void BM_CannotBeatPlay(benchmark::State& state) {
  const TypedPlay& play = TypedPlays()[state.range(0)];
  test_cards::CardRandom random(41);
  const std::vector<int> onTable = Slots(Cards(play.onTable)), hand = test_cards::RandomHand(random, 41);
  AllocationCounter allocations;
  // The hand comes first and the play on the table last, the reverse of the order ComparePlays
  // takes.
  for (auto _ : state) benchmark::DoNotOptimize(GameRulesCannotBeatPlay(Rule(), hand.data(), kHandSlots, onTable.data()));
  allocations.Finish(state);
  state.SetLabel(play.label);
}
BENCHMARK(BM_CannotBeatPlay)->DenseRange(0, 9);

// The one play the check must classify: three higher jokers.
void BM_CannotBeatJokerTriple(benchmark::State& state) {
  test_cards::CardRandom random(41);
  const std::vector<int> onTable = Slots({53, 153, 253}), hand = test_cards::RandomHand(random, 41);
  AllocationCounter allocations;
  for (auto _ : state) benchmark::DoNotOptimize(GameRulesCannotBeatPlay(Rule(), hand.data(), kHandSlots, onTable.data()));
  allocations.Finish(state);
}
BENCHMARK(BM_CannotBeatJokerTriple);

void BM_SortHand(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const int bySuit = static_cast<int>(state.range(1));
  test_cards::CardRandom random(7);
  const std::vector<int> hand = test_cards::RandomHand(random, 41);
  std::vector<int> cards(41);
  AllocationCounter allocations;
  for (auto _ : state) {
    // SortHand works in place, so each iteration restores the unsorted hand; otherwise later
    // iterations would time sorting an already sorted one. The copy is part of the measured time
    // but allocates nothing, as cards already has its full size.
    std::copy(hand.begin(), hand.end(), cards.begin());
    Rule().SortHand(cards.data(), kHandSlots, mode, bySuit);
    benchmark::DoNotOptimize(cards.data());
  }
  allocations.Finish(state);
  state.SetLabel(bySuit ? "suit-weighted table" : "current table");
}
// Each pair is the mode and the bySuit flag.
BENCHMARK(BM_SortHand)->Args({1, 1})->Args({2, 0})->Args({3, 0});

}  // namespace

BENCHMARK_MAIN();
