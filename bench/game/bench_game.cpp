// Headless costs of a real level: loading its scene and running frames of it.
#include <unistd.h>

#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include "game_components.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"
#include "platform/runtime/runtime.h"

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
