// Frame cost of the arcade as waves grow: every enemy of the wave awake and chasing the player.
// Reported per frame and per live enemy (us_per_enemy), so growth worse than linear shows. Also
// the one-frame hitches of starting a large wave and clearing its bodies.
#include <string>

#include <time.h>

#include <benchmark/benchmark.h>

#include "arcade/CastleDefense.h"
#include "arcade_world.h"
#include "enemies/rakip_kodu.h"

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
BENCHMARK(BM_ArcadeCrowd)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Arg(300)->Arg(400)->Iterations(600)->Unit(benchmark::kMicrosecond);

// A crowd of n bought as above, for the hitches of a wave's start and clear.
void set_crowd(ef::CastleDefense& cd, int32_t n) {
  cd.zorluklar.assign(cd.rakipler.size(), 1);
  cd.gereken_zorluk = n - 1;
}

// The start of a wave of n on an empty field: building every enemy (spawn_kontrol) and the frame
// that follows, where they start. The last wave's bodies are cleared beforehand, untimed.
void BM_ArcadeWaveStart(benchmark::State& state) {
  ef::ArcadeWorld world;
  std::string err;
  if (!world.load(err)) return state.SkipWithError(err.c_str());
  ef::CastleDefense& cd = world.arcade();
  const auto n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    cd.clear_enemies();
    world.frames(1);
    set_crowd(cd, n);
    state.ResumeTiming();
    cd.spawn_kontrol();
    world.frames(1);
  }
  state.counters["us_per_enemy"] =
      benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ArcadeWaveStart)->Arg(50)->Arg(200)->Iterations(8)->Unit(benchmark::kMillisecond);

double cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// The clear of a fallen wave of n (every enemy killed through its death routine, the bodies
// lying still): the call the next start makes and the frame that removes the bodies. That
// frame still steps the bodies before it removes them: `bodies_frame_ms` is the CPU time of the
// frame before it, the same bodies without the clear.
void BM_ArcadeWaveClear(benchmark::State& state) {
  ef::ArcadeWorld world;
  std::string err;
  if (!world.load(err)) return state.SkipWithError(err.c_str());
  ef::CastleDefense& cd = world.arcade();
  const auto n = static_cast<int32_t>(state.range(0));
  double bodies_ms = 0;
  for (auto _ : state) {
    state.PauseTiming();
    set_crowd(cd, n);
    cd.spawn_kontrol();
    world.frames(30);
    for (ef::rakip_kodu* e : world.living()) e->yan();
    world.frames(89);
    const double before = cpu_ms();
    world.frames(1);
    bodies_ms += cpu_ms() - before;
    state.ResumeTiming();
    cd.clear_enemies();
    world.frames(1);
  }
  state.counters["us_per_enemy"] =
      benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["bodies_frame_ms"] = bodies_ms / double(state.iterations());
}
BENCHMARK(BM_ArcadeWaveClear)->Arg(50)->Arg(200)->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace
