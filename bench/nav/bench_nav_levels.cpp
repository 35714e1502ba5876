// Navigation in the real story levels: how much of a level's load its mesh costs, and a door
// breaking in a loaded level. Arg: build index.
#include <unistd.h>

#include <filesystem>

#include <benchmark/benchmark.h>

#include "game_components.h"
#include "level/kapi_kontrol.h"
#include "platform/core/engine.h"
#include "platform/nav/nav_mesh.h"
#include "platform/prefs/prefs_store.h"
#include "platform/runtime/runtime.h"
#include "platform/scene_nav/navigation_system.h"

namespace {

struct Game {
  std::filesystem::path prefs_file =
      std::filesystem::temp_directory_path() / ("ef_bench_nav_" + std::to_string(::getpid()));
  ef::PrefsStore prefs{prefs_file, [](const std::string&) {}};
  ef::Runtime runtime{ef::RuntimeConfig{.assets_dir = EF_BENCH_ASSETS, .game_components = ef::register_game_components},
                      prefs};
  ef::Engine& engine = runtime.engine();
  Game() {
    engine.log().set_echo(false);
    std::string err;
    runtime.load_build_table(err);
  }
  ~Game() {
    std::filesystem::remove(prefs_file);
    std::filesystem::remove(prefs.backup_file());
    std::filesystem::remove_all(prefs_file.string() + "_navcache");
  }
};

// Loading the scene and running its first frame, where the mesh is built. Args: build index,
// bake cache (0 off: every load voxelises; 1 on: the first load bakes, the rest read it).
void BM_LevelLoadToFirstFrame(benchmark::State& state) {
  Game g;
  const std::filesystem::path cache = g.prefs_file.string() + "_navcache";
  g.runtime.navigation().set_bake_cache(state.range(1) ? cache : std::filesystem::path());
  std::string err;
  g.engine.scenes().load_now(static_cast<int>(state.range(0)), err);
  g.engine.frame(1.0f / 60.0f);
  for (auto _ : state) {
    if (!g.engine.scenes().load_now(static_cast<int>(state.range(0)), err)) state.SkipWithError(err.c_str());
    g.engine.frame(1.0f / 60.0f);
  }
}
BENCHMARK(BM_LevelLoadToFirstFrame)
    ->Args({2, 0})->Args({2, 1})->Args({18, 0})->Args({18, 1})->Args({19, 0})->Args({19, 1})
    ->Unit(benchmark::kMillisecond);

// The mesh alone, from the loaded level's colliders.
void BM_LevelNavMesh(benchmark::State& state) {
  Game g;
  g.runtime.navigation().set_bake_cache({});
  std::string err;
  if (!g.engine.scenes().load_now(static_cast<int>(state.range(0)), err)) state.SkipWithError(err.c_str());
  g.engine.frame(1.0f / 60.0f);
  ef::NavigationSystem& nav = g.runtime.navigation();
  for (auto _ : state) nav.rebuild();
  state.counters["tiles"] = nav.mesh() ? static_cast<double>(nav.mesh()->tile_count()) : 0;
  state.counters["polygons"] = nav.mesh() ? static_cast<double>(nav.mesh()->polygon_count()) : 0;
}
BENCHMARK(BM_LevelNavMesh)->Arg(2)->Arg(18)->Arg(19)->Unit(benchmark::kMillisecond);

// A door breaking in the level: the frame after it, where its tiles are built again.
void BM_LevelDoorBreakFrame(benchmark::State& state) {
  Game g;
  g.runtime.navigation().set_bake_cache({});
  std::string err;
  for (auto _ : state) {
    state.PauseTiming();
    g.engine.scenes().load_now(static_cast<int>(state.range(0)), err);
    g.engine.frame(1.0f / 60.0f);
    g.engine.frame(1.0f / 60.0f);
    auto* door = g.engine.find_component<ef::kapi_kontrol>();
    if (!door) {
      state.SkipWithError("no door");
      break;
    }
    door->yok_et();
    state.ResumeTiming();
    g.engine.frame(1.0f / 60.0f);
  }
}
BENCHMARK(BM_LevelDoorBreakFrame)->Arg(2)->Arg(18)->Unit(benchmark::kMillisecond);

}  // namespace
