// What a scene query costs when game code moved objects just before it: 220 bodies in a level,
// 20 rays a frame, each after `moved` objects were set somewhere new. The sync before a query
// should cost in proportion to what moved, not to everything in the world.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"
#include "platform/runtime/runtime.h"
#include "platform/scene_physics/box_collider.h"
#include "platform/scene_physics/physics_system.h"
#include "platform/scene_physics/rigidbody.h"

namespace {

constexpr int kBodies = 220;
constexpr int kRaysPerFrame = 20;

struct World {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ef_bench_sync_" + std::to_string(::getpid()));
  ef::PrefsStore prefs{dir / "prefs.txt", [](const std::string&) {}};
  ef::Runtime runtime{ef::RuntimeConfig{.assets_dir = dir, .make_sounds = false}, prefs};
  ef::Engine& engine = runtime.engine();
  std::vector<ef::GameObject*> bodies;

  World() {
    engine.log().set_echo(false);
    ef::GameObject* floor = engine.create_object("Floor");
    floor->set_position({0, -0.5f, 0});
    engine.add_component<ef::BoxCollider>(*floor, "BoxCollider")->size = {200, 1, 200};
    for (int i = 0; i < kBodies; ++i) {
      ef::GameObject* o = engine.create_object("Crate" + std::to_string(i));
      o->set_position({float(i % 15) * 2.0f - 15.0f, 0.5f, float(i / 15) * 2.0f - 15.0f});
      auto* rb = engine.add_component<ef::Rigidbody>(*o, "Rigidbody");
      rb->is_kinematic = true;  // moved by game code, as enemies' roots and doors are
      engine.add_component<ef::BoxCollider>(*o, "BoxCollider");
      bodies.push_back(o);
    }
    engine.frame(1.0f / 60.0f);
  }
  ~World() { std::filesystem::remove_all(dir); }
};

void BM_RaysAfterMoves(benchmark::State& state) {
  World w;
  const int moved = static_cast<int>(state.range(0));
  ef::PhysicsQueries& q = w.engine.service<ef::PhysicsQueries>();
  float t = 0.0f;
  int next = 0;
  for (auto _ : state) {
    for (int r = 0; r < kRaysPerFrame; ++r) {
      t += 0.01f;
      for (int m = 0; m < moved; ++m) {
        ef::GameObject* o = w.bodies[static_cast<size_t>(next++ % kBodies)];
        glm::vec3 p = o->position();
        o->set_position({p.x, 0.5f + 0.1f * std::sin(t), p.z});
      }
      benchmark::DoNotOptimize(q.raycast({float(r) - 10.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 10.0f));
    }
  }
  state.SetItemsProcessed(state.iterations() * kRaysPerFrame);
}
// 0: rays alone; 1: one object moved before each ray (the case that used to re-sync everything).
BENCHMARK(BM_RaysAfterMoves)->Arg(0)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
