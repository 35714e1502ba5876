// Frame cost of the arcade as waves grow: every enemy of the wave awake and chasing the player.
// Reported per frame and per live enemy (us_per_enemy), so growth worse than linear shows.
#include <string>

#include <benchmark/benchmark.h>

#include "arcade/CastleDefense.h"
#include "arcade_world.h"

namespace {

// Times single frames of the running wave.
void run_wave(benchmark::State& state, ef::ArcadeWorld& world) {
  for (auto _ : state) world.frames(1);
  const auto live = static_cast<double>(world.living().size());
  state.counters["live"] = live;
  state.counters["us_per_enemy"] =
      benchmark::Counter(live * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Wave n of a play, with the budget that wave has; the crowd gets going before the timing.
void BM_ArcadeWave(benchmark::State& state) {
  ef::ArcadeWorld world;
  std::string err;
  if (!world.load(err)) return state.SkipWithError(err.c_str());
  const int wave = static_cast<int>(state.range(0));
  ef::CastleDefense& cd = world.arcade();
  cd.wave_no = wave - 1;
  cd.gereken_zorluk = ef::budget_of_wave(wave);
  cd.spawn_kontrol();
  world.frames(120);
  run_wave(state, world);
}
BENCHMARK(BM_ArcadeWave)->Arg(1)->Arg(10)->Arg(20)->Arg(40)->Iterations(600)->Unit(benchmark::kMicrosecond);

// A crowd of exactly n: every pick costs 1, so a budget of n - 1 buys n enemies.
void BM_ArcadeCrowd(benchmark::State& state) {
  ef::ArcadeWorld world;
  std::string err;
  if (!world.load(err)) return state.SkipWithError(err.c_str());
  ef::CastleDefense& cd = world.arcade();
  const auto n = static_cast<int32_t>(state.range(0));
  cd.zorluklar.assign(cd.rakipler.size(), 1);
  cd.gereken_zorluk = n - 1;
  cd.spawn_kontrol();
  world.frames(120);
  run_wave(state, world);
}
BENCHMARK(BM_ArcadeCrowd)->Arg(50)->Arg(100)->Arg(200)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
