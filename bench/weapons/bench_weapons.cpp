// Weapons at full tilt in a real gun level: heap allocations per frame while the fastest gun
// fires at its full rate (into a wall, into the sky, and the shot call on its own), and the frame
// with ten bullets in flight and twenty bombs going off at once among enemies.
//
// EF_ALLOC_TRACES=n prints where the first n allocations of the measured frames come from.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "game_components.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"
#include "platform/runtime/runtime.h"
#include "platform/scene_physics/box_collider.h"
#include "weapons/aksiyon_kontrol.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWarmupFrames = 120;  // pools reused, lists at their working size

enum class View { Wall, Sky };

struct Game {
  std::filesystem::path prefs_file = std::filesystem::temp_directory_path() / ("ef_bench_w_" + std::to_string(::getpid()));
  ef::PrefsStore prefs{prefs_file, [](const std::string&) {}};
  ef::Runtime runtime{ef::RuntimeConfig{.assets_dir = EF_BENCH_ASSETS, .game_components = ef::register_game_components,
                                        .make_sounds = false},
                      prefs};
  ef::Engine& engine = runtime.engine();
  ef::aksiyon_kontrol* hands = nullptr;

  // Gun level 4 holds the fastest gun, the submachine gun.
  Game(bool keep_enemies, View view) {
    engine.log().set_echo(false);
    std::string err;
    runtime.load_build_table(err);
    engine.scenes().load_now(24, err);
    engine.frame(kDt);
    if (!keep_enemies)
      for (auto* r : std::vector<ef::GameObject*>(engine.roots()))
        if (r->tag() == "rakip") engine.destroy(r);
    hands = engine.find_with_tag("Player")->get_component<ef::aksiyon_kontrol>();
    // Bottomless: the magazine and reserve never run out while measuring.
    const size_t g = static_cast<size_t>(hands->selected_gun_id);
    hands->mag_capacities[g] = 1 << 30;
    hands->mag_ammos[g] = 1 << 30;
    if (view == View::Sky) {
      hands->kamera->set_local_euler_angles({60, 0, 0});  // nothing to hit: no contact, no effect
    } else {
      // A wall a few metres ahead: every bullet hits, leaves its effect and goes back to the pool.
      ef::GameObject* wall = engine.create_object("Target");
      wall->set_position(hands->kamera->position() + hands->kamera->forward() * 6.0f);
      engine.add_component<ef::BoxCollider>(*wall, "BoxCollider")->size = {6, 6, 0.3f};
    }
    engine.frame(kDt);
  }
  ~Game() {
    std::filesystem::remove(prefs_file);
    std::filesystem::remove(prefs.backup_file());
  }
};

// Runs `frame` through a warm-up, then counts its allocations over the benchmark's iterations.
void count_allocations(benchmark::State& state, const std::function<void()>& frame) {
  for (int i = 0; i < kWarmupFrames; ++i) frame();
  const char* traces = std::getenv("EF_ALLOC_TRACES");
  long long frames = 0;
  alloc_counter::start(traces ? std::atoi(traces) : 0);
  for (auto _ : state) {
    frame();
    ++frames;
  }
  const auto allocations = alloc_counter::stop();
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}

// An attack every frame: the gun fires whenever its cycle allows, the fastest it can.
void BM_FiringFastestGunAllocations(benchmark::State& state) {
  Game g(false, state.range(0) == 0 ? View::Wall : View::Sky);
  count_allocations(state, [&] {
    g.hands->firlat();
    g.engine.frame(kDt);
  });
}
// 0: into a wall (bullets hit, impact effects); 1: into the sky (no contact).
BENCHMARK(BM_FiringFastestGunAllocations)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same level and view without firing: what a frame costs before any weapon work.
void BM_IdleFrameAllocations(benchmark::State& state) {
  Game g(false, View::Sky);
  count_allocations(state, [&] { g.engine.frame(kDt); });
}
BENCHMARK(BM_IdleFrameAllocations)->Unit(benchmark::kMicrosecond);

// A shot on every frame, faster than any gun (its cycle cut short): every frame re-enables a
// pooled bullet and ejects a casing, and the whole pool is in flight.
void BM_ShotEveryFrameAllocations(benchmark::State& state) {
  Game g(false, View::Sky);
  count_allocations(state, [&] {
    g.hands->ready_to_shoot = true;
    g.hands->firlat();
    g.engine.frame(kDt);
  });
}
BENCHMARK(BM_ShotEveryFrameAllocations)->Unit(benchmark::kMicrosecond);

constexpr int kFuseFrames = 90;  // 1.5 s: the bombs go off on the 90th frame after they appear

// The measured frame on its own, so a profiler can count just it:
//   valgrind --tool=callgrind --toggle-collect='*blast_frame*' bench_weapons --benchmark_filter=TenBullets
[[gnu::noinline]] void blast_frame(ef::Engine& engine) { engine.frame(kDt); }

// One frame with ten bullets in flight and twenty bombs bursting among the level's enemies.
void BM_TenBulletsTwentyBombsFrame(benchmark::State& state) {
  const bool enemies = state.range(0) != 0;
  // The level outlives its iteration: torn down inside the clock it would be timed with the frame
  // (a level's teardown costs more than the frame itself).
  std::optional<Game> g;
  double faults = 0, switches = 0, allocs = 0, in_flight = 0;
  const char* traces = std::getenv("EF_ALLOC_TRACES");
  int traces_left = traces ? std::atoi(traces) : 0;  // from the first measured frames only
  for (auto _ : state) {
    state.PauseTiming();
    g.reset();
    g.emplace(enemies, View::Wall);
    std::vector<ef::GameObject*> bombs;
    for (int i = 0; i < 20; ++i)
      bombs.push_back(g->engine.instantiate("bomb_timed", glm::vec3(-8 + (i % 5) * 4, 0.3f, -4 - (i / 5) * 4),
                                            glm::quat(1, 0, 0, 0)));
    const auto gone_off = [&] {
      int n = 0;
      for (ef::GameObject* b : bombs) n += b->child(1)->active_self() ? 1 : 0;
      return n;
    };
    // Up to the frame before the fuses end.
    for (int f = 0; f < kFuseFrames - 1; ++f) g->engine.frame(kDt);
    for (int i = 0; i < 10; ++i) {
      g->hands->firlat();
      g->hands->ready_to_shoot = true;
    }
    for (const auto& b : g->hands->bullets) in_flight += b && b->active_self() ? 1 : 0;
    const int early = gone_off();
    // What the clock cannot tell apart: memory first touched, the thread switched out, the heap.
    rusage before{};
    getrusage(RUSAGE_THREAD, &before);
    alloc_counter::start(traces_left);
    traces_left = 0;
    state.ResumeTiming();
    blast_frame(g->engine);
    state.PauseTiming();
    allocs += static_cast<double>(alloc_counter::stop());
    rusage after{};
    getrusage(RUSAGE_THREAD, &after);
    faults += static_cast<double>(after.ru_minflt - before.ru_minflt + after.ru_majflt - before.ru_majflt);
    switches += static_cast<double>(after.ru_nvcsw - before.ru_nvcsw + after.ru_nivcsw - before.ru_nivcsw);
    // The measured frame must be the one the bombs go off in, all of them.
    state.counters["bombs_before"] = early;
    state.counters["bombs_gone_off"] = gone_off() - early;
    state.ResumeTiming();
  }
  g.reset();  // the clock stopped with the loop
  const auto per_frame = [](double v) { return benchmark::Counter(v, benchmark::Counter::kAvgIterations); };
  state.counters["bullets_in_flight"] = per_frame(in_flight);
  state.counters["page_faults"] = per_frame(faults);
  state.counters["switches"] = per_frame(switches);
  state.counters["allocs"] = per_frame(allocs);
}
// 1: among the level's enemies (the case the budget is for); 0: the same without enemies.
BENCHMARK(BM_TenBulletsTwentyBombsFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
