// Weapons at full tilt in a real gun level: heap allocations per frame while the fastest gun
// fires at its full rate into a wall, and the frame with ten bullets in flight and twenty bombs
// going off at once among enemies.
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "game_components.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"
#include "platform/runtime/runtime.h"
#include "platform/scene_physics/box_collider.h"
#include "weapons/aksiyon_kontrol.h"

// Counts every operator new of this program; the benchmark reads it around the frames it measures.
namespace {
std::atomic<long long> g_news{0};
}
void* operator new(std::size_t n) {
  g_news.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Game {
  std::filesystem::path prefs_file = std::filesystem::temp_directory_path() / ("ef_bench_w_" + std::to_string(::getpid()));
  ef::PrefsStore prefs{prefs_file, [](const std::string&) {}};
  ef::Runtime runtime{ef::RuntimeConfig{.assets_dir = EF_BENCH_ASSETS, .game_components = ef::register_game_components}, prefs};
  ef::Engine& engine = runtime.engine();
  ef::aksiyon_kontrol* hands = nullptr;

  // Gun level 4 holds the fastest gun, the submachine gun.
  explicit Game(bool keep_enemies) {
    engine.log().set_echo(false);
    std::string err;
    runtime.load_build_table(err);
    engine.scenes().load_now(24, err);
    engine.frame(1.0f / 60.0f);
    if (!keep_enemies)
      for (auto* r : std::vector<ef::GameObject*>(engine.roots()))
        if (r->tag() == "rakip") engine.destroy(r);
    hands = engine.find_with_tag("Player")->get_component<ef::aksiyon_kontrol>();
    // Bottomless: the magazine and reserve never run out while measuring.
    const size_t g = static_cast<size_t>(hands->selected_gun_id);
    hands->mag_capacities[g] = 1 << 30;
    hands->mag_ammos[g] = 1 << 30;
    engine.frame(1.0f / 60.0f);
  }
  ~Game() { std::filesystem::remove(prefs_file); }
};

void BM_FiringFastestGunAllocations(benchmark::State& state) {
  Game g(false);
  // A wall a few metres ahead: every bullet hits and goes back to the pool.
  ef::GameObject* wall = g.engine.create_object("Target");
  wall->set_position(g.hands->kamera->position() + g.hands->kamera->forward() * 6.0f);
  g.engine.add_component<ef::BoxCollider>(*wall, "BoxCollider")->size = {6, 6, 0.3f};
  for (int i = 0; i < 120; ++i) {  // warm up: pools reused, lists at their working size
    g.hands->firlat();
    g.engine.frame(1.0f / 60.0f);
  }
  long long news = 0, frames = 0;
  for (auto _ : state) {
    const long long before = g_news.load();
    g.hands->firlat();
    g.engine.frame(1.0f / 60.0f);
    news += g_news.load() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(news) / static_cast<double>(frames);
}
BENCHMARK(BM_FiringFastestGunAllocations)->Unit(benchmark::kMicrosecond);

// The same level and view without firing: what a frame costs before any weapon work.
void BM_IdleFrameAllocations(benchmark::State& state) {
  Game g(false);
  g.hands->kamera->set_local_euler_angles({60, 0, 0});
  for (int i = 0; i < 120; ++i) g.engine.frame(1.0f / 60.0f);
  long long news = 0, frames = 0;
  for (auto _ : state) {
    const long long before = g_news.load();
    g.engine.frame(1.0f / 60.0f);
    news += g_news.load() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(news) / static_cast<double>(frames);
}
BENCHMARK(BM_IdleFrameAllocations)->Unit(benchmark::kMicrosecond);

// A shot every frame, split into the shot itself (re-enabling a pooled bullet) and the frame after.
void BM_ShotCallAllocations(benchmark::State& state) {
  Game g(false);
  g.hands->kamera->set_local_euler_angles({60, 0, 0});
  for (int i = 0; i < 120; ++i) {
    g.hands->firlat();
    g.engine.frame(1.0f / 60.0f);
  }
  long long news = 0, shots = 0, fr = 0;
  for (auto _ : state) {
    g.hands->ready_to_shoot = true;
    const long long before = g_news.load();
    g.hands->firlat();
    news += g_news.load() - before;
    ++shots;
    const long long b2 = g_news.load();
    g.engine.frame(1.0f / 60.0f);
    fr += g_news.load() - b2;
  }
  state.counters["allocs_per_shot_call"] = static_cast<double>(news) / static_cast<double>(shots);
  state.counters["allocs_in_frame_after"] = static_cast<double>(fr) / static_cast<double>(shots);
}
BENCHMARK(BM_ShotCallAllocations)->Unit(benchmark::kMicrosecond);

void BM_FiringIntoOpenAirAllocations(benchmark::State& state) {
  Game g(false);
  g.hands->kamera->set_local_euler_angles({60, 0, 0});  // into the sky: no contact, no effect
  for (int i = 0; i < 120; ++i) {
    g.hands->firlat();
    g.engine.frame(1.0f / 60.0f);
  }
  long long news = 0, frames = 0;
  for (auto _ : state) {
    const long long before = g_news.load();
    g.hands->firlat();
    g.engine.frame(1.0f / 60.0f);
    news += g_news.load() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(news) / static_cast<double>(frames);
}
BENCHMARK(BM_FiringIntoOpenAirAllocations)->Unit(benchmark::kMicrosecond);

constexpr int kFramesToFuse = 91;  // 1.5 s, counted from the frame after the bombs appear

// One frame with ten bullets in flight and twenty bombs bursting among the level's enemies.
void BM_TenBulletsTwentyBombsFrame(benchmark::State& state) {
  const bool enemies = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    Game g(enemies);
    std::vector<ef::GameObject*> bombs;
    for (int i = 0; i < 20; ++i) {
      ef::GameObject* b = g.engine.instantiate("bomb_timed", glm::vec3(-8 + (i % 5) * 4, 0.3f, -4 - (i / 5) * 4),
                                               glm::quat(1, 0, 0, 0));
      bombs.push_back(b);
    }
    // Up to the frame before the fuses end.
    for (int f = 0; f < kFramesToFuse - 1; ++f) g.engine.frame(1.0f / 60.0f);
    for (int i = 0; i < 10; ++i) {
      g.hands->firlat();
      g.hands->ready_to_shoot = true;
    }
    state.ResumeTiming();
    g.engine.frame(1.0f / 60.0f);
    state.PauseTiming();
    int gone_off = 0;
    for (ef::GameObject* b : bombs) gone_off += b->child(1)->active_self() ? 1 : 0;
    state.counters["bombs_gone_off"] = gone_off;
    state.ResumeTiming();
  }
}
// 1: among the level's six enemies (the case the budget is for); 0: the same without enemies.
BENCHMARK(BM_TenBulletsTwentyBombsFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
