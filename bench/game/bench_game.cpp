// Headless costs of a real level: loading its scene and running frames of it.
#include <unistd.h>

#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include "game_components.h"
#include "platform/core/engine.h"
#include "platform/core/engine_components.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene_physics/physics_components.h"
#include "platform/anim/animation_system.h"
#include "platform/scene_nav/nav_components.h"
#include "platform/scene_nav/navigation_system.h"
#include "platform/scene_physics/physics_system.h"
#include "platform/ui/ui_system.h"

namespace {

struct Game {
  std::filesystem::path prefs_file = std::filesystem::temp_directory_path() / ("ef_bench_" + std::to_string(::getpid()));
  ef::PrefsStore prefs{prefs_file, [](const std::string&) {}};
  ef::Engine engine{ef::EngineConfig{EF_BENCH_ASSETS}, prefs};
  // The same systems the game runs headless.
  std::unique_ptr<ef::PhysicsSystem> physics;
  std::unique_ptr<ef::NavigationSystem> navigation;
  std::unique_ptr<ef::UiSystem> ui;
  std::unique_ptr<ef::AnimationSystem> animation;
  Game() {
    engine.log().set_echo(false);
    ef::register_engine_components(engine.registry());
    ef::register_physics_components(engine.registry());
    ef::register_nav_components(engine.registry());
    ef::register_game_components(engine.registry());
    physics = std::make_unique<ef::PhysicsSystem>(engine);
    physics->load_settings(std::filesystem::path(EF_BENCH_ASSETS) / "physics.json");
    navigation = std::make_unique<ef::NavigationSystem>(engine);
    ui = std::make_unique<ef::UiSystem>(engine);
    animation = std::make_unique<ef::AnimationSystem>(engine);
    std::string err;
    engine.scenes().load_build_table(std::filesystem::path(EF_BENCH_ASSETS) / "build.json", err);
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

}  // namespace
