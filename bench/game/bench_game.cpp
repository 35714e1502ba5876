// Headless costs of a real level: loading its scene and running frames of it.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include "game_components.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"
#include "platform/runtime/runtime.h"
#include "enemies/rakip_kodu.h"
#include "player/karakter_kontrol.h"
#include "platform/nav/crowd.h"
#include "platform/scene_nav/navigation_system.h"
#include "platform/scene_physics/physics_system.h"
#include "platform/scene_physics/world_link.h"

namespace {

// The game as it runs headless, through the same runtime.
struct Game {
  std::filesystem::path prefs_file = std::filesystem::temp_directory_path() / ("ef_bench_" + std::to_string(::getpid()));
  ef::PrefsStore prefs{prefs_file, [](const std::string&) {}};
  ef::Runtime runtime{ef::RuntimeConfig{.assets_dir = EF_BENCH_ASSETS, .game_components = ef::register_game_components}, prefs};
  ef::Engine& engine = runtime.engine();
  Game() {
    engine.log().set_echo(false);
    std::string err;
    runtime.load_build_table(err);
  }
  ~Game() {
    std::filesystem::remove(prefs_file);
    std::filesystem::remove(prefs.backup_file());
  }
};

void BM_LoadLevelScene(benchmark::State& state) {
  Game g;
  std::string err;
  for (auto _ : state) {
    if (!g.engine.scenes().load_now(2, err)) state.SkipWithError(err.c_str());
  }
}
BENCHMARK(BM_LoadLevelScene)->Unit(benchmark::kMillisecond);

void BM_LevelFrameWalking(benchmark::State& state) {
  Game g;
  std::string err;
  g.engine.scenes().load_now(2, err);
  g.engine.input().set_stick(0.3f, 1.0f);
  for (auto _ : state) g.engine.frame(1.0f / 60.0f);
}
BENCHMARK(BM_LevelFrameWalking)->Unit(benchmark::kMicrosecond);

// Frame cost against live enemies chasing the player on a story level: the scale table of
// docs/performance.md. Each enemy brings a navigation agent, an animator and a ragdoll of bodies.
void BM_ChaseFrame(benchmark::State& state) {
  Game g;
  std::string err;
  if (!g.engine.scenes().load_now(2, err)) {
    state.SkipWithError(err.c_str());
    return;
  }
  ef::GameObject* player = g.engine.find_with_tag("Player");
  if (!player) {
    state.SkipWithError("no player");
    return;
  }
  // Strikes of 150 or less pass over a protected player: a dead player pauses the game, and a
  // paused frame would be timed instead of the fight.
  if (auto* kk = player->get_component<ef::karakter_kontrol>()) kk->respawn_protection = true;
  const int n = static_cast<int>(state.range(0));
  const glm::vec3 centre = player->position();
  for (int i = 0; i < n; ++i) {
    // Rings around the player, 6 to 18 m out.
    const float a = static_cast<float>(i) * 2.3999632f;  // golden angle
    const float r = 6.0f + 12.0f * static_cast<float>(i % 10) / 10.0f;
    ef::GameObject* e = g.engine.instantiate("enemy_normal", centre + glm::vec3(std::cos(a) * r, 0.0f, std::sin(a) * r),
                                             glm::quat(1, 0, 0, 0));
    if (!e) continue;
    if (auto* rk = e->get_component<ef::rakip_kodu>()) {
      rk->oyuncu = player;
      rk->tetikle();
    }
  }
  g.engine.input().set_stick(0.3f, 1.0f);
  for (int i = 0; i < 30; ++i) g.engine.frame(1.0f / 60.0f);
  for (auto _ : state) g.engine.frame(1.0f / 60.0f);
  state.counters["timescale"] = static_cast<double>(g.engine.time_scale());
  state.counters["enemies"] = static_cast<double>(g.engine.find_components<ef::rakip_kodu>().size());
  state.counters["bodies"] = static_cast<double>(g.runtime.physics().world().body_count());
  state.counters["agents"] = static_cast<double>(g.runtime.navigation().crowd() ? g.runtime.navigation().crowd()->agent_count() : 0);
}
BENCHMARK(BM_ChaseFrame)->Arg(10)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
