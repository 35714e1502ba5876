// The machine's memory cliff: the time of one dependent load when the loads wander at random over
// a working set of the given size. A frame whose per-enemy data outgrows the fast cache pays this
// step per miss, which is why a crowd's cost per enemy can jump while its instructions do not.
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

struct alignas(64) Line {
  const Line* next;
};

// One cycle through every line of the set, in a shuffled order, so no prefetcher can guess it.
std::vector<Line> make_chain(size_t bytes) {
  const size_t n = bytes / sizeof(Line);
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  std::shuffle(order.begin() + 1, order.end(), std::mt19937_64{42});
  std::vector<Line> lines(n);
  for (size_t i = 0; i < n; ++i) lines[order[i]].next = &lines[order[(i + 1) % n]];
  return lines;
}

void BM_DependentLoad(benchmark::State& state) {
  const auto kib = static_cast<size_t>(state.range(0));
  std::vector<Line> lines = make_chain(kib * 1024);
  const Line* p = &lines[0];
  for (size_t i = 0; i < lines.size(); ++i) p = p->next;  // warm the set once
  constexpr int kLoads = 1 << 16;
  for (auto _ : state) {
    for (int i = 0; i < kLoads; ++i) p = p->next;
    benchmark::DoNotOptimize(p);
  }
  // Seconds per load, printed with its SI prefix (n for nanoseconds).
  state.counters["per_load"] =
      benchmark::Counter(kLoads, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DependentLoad)->RangeMultiplier(2)->Range(256, 64 * 1024)->Unit(benchmark::kMicrosecond);

}  // namespace
