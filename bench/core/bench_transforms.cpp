// What transform changes and world-pose reads cost per object, without physics or game code: N
// trees shaped like an enemy (36 objects, 11 animated bones), each frame the roots moved, the
// moved list of the watched root and bones taken (as the physics step does), the bones turned, the list taken again and, in the
// drawn variant, every world matrix read (as the picture does).
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"

namespace {

// Parent of each object of an enemy, by index (-1: the root).
constexpr int kParents[] = {-1, 0,  1,  1,  3,  3,  5,  5,  3,  8,  8,  10, 10, 3,  13, 13, 15, 15,
                            1,  18, 18, 20, 20, 1,  23, 23, 25, 25, 0,  0,  29, 29, 0,  0,  0,  0};
constexpr int kBones[] = {1, 3, 5, 8, 10, 13, 15, 18, 20, 23, 25};
constexpr int kPerTree = sizeof(kParents) / sizeof(kParents[0]);

struct World {
  std::filesystem::path prefs_file =
      std::filesystem::temp_directory_path() / ("ef_bench_tf_" + std::to_string(::getpid()));
  ef::PrefsStore prefs{prefs_file, [](const std::string&) {}};
  ef::Engine engine{ef::EngineConfig{}, prefs};
  std::vector<std::vector<ef::GameObject*>> trees;
  std::vector<ef::Ref<ef::GameObject>> moved;
  int frame = 0;

  explicit World(int n) {
    engine.set_track_moves(true);
    for (int t = 0; t < n; ++t) {
      std::vector<ef::GameObject*> objs;
      for (int i = 0; i < kPerTree; ++i) {
        ef::GameObject* o = engine.create_object("o", kParents[i] < 0 ? nullptr : objs[size_t(kParents[i])]);
        o->set_local_position({0.1f * float(i % 5), 0.3f, 0.0f});
        objs.push_back(o);
      }
      // The root and the bones carry bodies in an enemy: the physics watches those.
      objs[0]->watch_moves(true);
      for (int b : kBones) objs[size_t(b)]->watch_moves(true);
      objs[0]->set_position({float(t % 20) * 2.0f, 0.0f, float(t / 20) * 2.0f});
      trees.push_back(std::move(objs));
    }
    engine.take_moved(moved);
  }
  ~World() {
    std::filesystem::remove(prefs_file);
    std::filesystem::remove(prefs.backup_file());
  }

  void step(bool drawn) {
    const float a = 0.01f * float(++frame);
    const glm::quat turn = glm::angleAxis(a, glm::vec3(0, 1, 0));
    for (auto& t : trees) {
      t[0]->set_position(t[0]->position() + glm::vec3(0.001f, 0, 0));
      t[0]->set_rotation(turn);
    }
    engine.take_moved(moved);
    const glm::quat bend = glm::angleAxis(std::sin(a), glm::vec3(1, 0, 0));
    for (auto& t : trees)
      for (int b : kBones) t[size_t(b)]->set_local_rotation(bend);
    engine.take_moved(moved);
    if (drawn)
      for (auto& t : trees)
        for (auto* o : t) benchmark::DoNotOptimize(o->world_matrix());
  }
};

void run(benchmark::State& state, bool drawn) {
  World w(static_cast<int>(state.range(0)));
  for (int i = 0; i < 30; ++i) w.step(drawn);
  for (auto _ : state) w.step(drawn);
  // Seconds a frame per object (printed with its prefix: 25n is 25 ns).
  state.counters["per_object"] = benchmark::Counter(double(state.iterations()) * double(state.range(0) * kPerTree),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TransformsHeadless(benchmark::State& state) { run(state, false); }
void BM_TransformsDrawn(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_TransformsHeadless)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransformsDrawn)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
