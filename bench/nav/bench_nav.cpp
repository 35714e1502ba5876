// Navigation on the 44 x 44 arena layout: building its mesh, and a crowd chasing a moving target.
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/nav/crowd.h"
#include "platform/nav/nav_mesh_builder.h"

namespace {

using namespace ef::nav;

struct Block {
  glm::vec3 pos, size;
  float yaw_deg = 0;
};

// The static colliders of the arena template: floor, walls, terrace and steps, pillars, crates.
const std::vector<Block>& arena() {
  static const std::vector<Block> blocks = {
      {{0, -0.5f, 0}, {44, 1, 44}},        {{0, 2, -22.5f}, {46, 5, 1}},       {{0, 2, 22.5f}, {46, 5, 1}},
      {{22.5f, 2, 0}, {1, 5, 46}},         {{-22.5f, 2, 0}, {1, 5, 46}},       {{-12, 1.25f, -12}, {14, 2.5f, 14}},
      {{-12, 0.15f, -3.8f}, {4, 0.3f, 1}}, {{-12, 0.45f, -4.6f}, {4, 0.3f, 0.8f}},
      {{9, 2.5f, -9}, {1.4f, 5, 1.4f}}, {{9, 5.1f, -9}, {2, 0.3f, 2}},          {{9, 0.2f, -9}, {1.9f, 0.4f, 1.9f}},
      {{14, 2.5f, 6}, {1.4f, 5, 1.4f}}, {{14, 5.1f, 6}, {2, 0.3f, 2}},          {{14, 0.2f, 6}, {1.9f, 0.4f, 1.9f}},
      {{-6, 2.5f, 12}, {1.4f, 5, 1.4f}}, {{-6, 5.1f, 12}, {2, 0.3f, 2}},         {{-6, 0.2f, 12}, {1.9f, 0.4f, 1.9f}},
      {{6, 2.5f, 14}, {1.4f, 5, 1.4f}}, {{6, 5.1f, 14}, {2, 0.3f, 2}},          {{6, 0.2f, 14}, {1.9f, 0.4f, 1.9f}},
      {{4, 0.6f, -4}, {1.2f, 1.2f, 1.2f}}, {{5.4f, 0.4f, -4.3f}, {0.8f, 0.8f, 0.8f}, 17},
      {{-15, 0.75f, 8}, {1.5f, 1.5f, 1.5f}, 34}, {{12, 0.5f, -15}, {1, 1, 1}, 51},
      {{17, 0.8f, 17}, {1.6f, 1.6f, 1.6f}, 68},  {{16.2f, 0.45f, 15.6f}, {0.9f, 0.9f, 0.9f}, 85},
      {{-2.5f, 0.4f, -7}, {0.8f, 0.4f, 0.8f}},
  };
  return blocks;
}

NavMeshBuilder arena_builder() {
  NavMeshBuilder b;
  for (const auto& k : arena())
    b.add_box(k.pos, glm::angleAxis(glm::radians(k.yaw_deg), glm::vec3(0, 1, 0)), k.size);
  return b;
}

// Arg: tile side in cells (32 the default; 4096 one tile, as the mesh was built before tiles).
void BM_BuildArenaMesh(benchmark::State& state) {
  const NavMeshBuilder b = arena_builder();
  NavBuildSettings settings;
  settings.tile_cells = static_cast<int>(state.range(0));
  size_t polys = 0;
  for (auto _ : state) {
    auto mesh = b.build(settings);
    polys = mesh ? mesh->polygon_count() : 0;
    benchmark::DoNotOptimize(mesh);
  }
  state.counters["polygons"] = static_cast<double>(polys);
}
BENCHMARK(BM_BuildArenaMesh)->Arg(32)->Arg(4096)->Unit(benchmark::kMillisecond);

// Level 2's east wing: a wall across the yard at x = 8 whose doorway holds a door panel.
constexpr uint32_t kDoor = 1;
NavMeshBuilder walled_arena_builder(bool with_door) {
  NavMeshBuilder b = arena_builder();
  const glm::quat id(1, 0, 0, 0);
  b.add_box({8, 2.5f, -12}, id, {1, 5, 20});
  b.add_box({8, 2.5f, 12}, id, {1, 5, 20});
  b.add_box({8, 2.2f, -1.8f}, id, {0.6f, 4.4f, 0.4f});  // jambs
  b.add_box({8, 2.2f, 1.8f}, id, {0.6f, 4.4f, 0.4f});
  if (with_door) b.add_box({8, 2.2f, 0}, id, {0.3f, 4.4f, 3.2f}, kDoor);
  return b;
}

// A door breaking, the way the mesh used to take it: the whole level voxelised again as one tile.
void BM_DoorBreakWholeMesh(benchmark::State& state) {
  const NavMeshBuilder b = walled_arena_builder(false);
  NavBuildSettings one_tile;
  one_tile.tile_cells = 4096;
  for (auto _ : state) {
    auto mesh = b.build(one_tile);
    benchmark::DoNotOptimize(mesh);
  }
}
BENCHMARK(BM_DoorBreakWholeMesh)->Unit(benchmark::kMillisecond);

// The same break now: only the tiles the door reaches are built again (opened, then closed so
// every iteration does the same work; the figure is per opening).
void BM_DoorBreakTiles(benchmark::State& state) {
  auto mesh = walled_arena_builder(true).build(NavBuildSettings{});
  int tiles = 0;
  for (auto _ : state) {
    tiles = mesh->set_obstacle(kDoor, false);
    state.PauseTiming();
    mesh->set_obstacle(kDoor, true);
    state.ResumeTiming();
  }
  state.counters["tiles_built"] = tiles;
  state.counters["tiles"] = static_cast<double>(mesh->tile_count());
}
BENCHMARK(BM_DoorBreakTiles)->Unit(benchmark::kMillisecond);

// One frame: every agent is sent to where the target is now, then the crowd steps.
// Args: agent count, avoidance (0 none / separation only, 1 low).
void BM_CrowdChase(benchmark::State& state) {
  auto mesh = arena_builder().build(NavBuildSettings{});
  auto crowd = Crowd::create(*mesh);
  AgentParams params;
  params.avoidance = state.range(1) ? AvoidanceQuality::Low : AvoidanceQuality::None;
  std::vector<AgentId> ids;
  for (int i = 0; ids.size() < static_cast<size_t>(state.range(0)) && i < 4000; ++i) {
    const glm::vec3 p{-19.0f + 1.3f * (i % 30), 0, 19.0f - 1.3f * (i / 30)};
    if (AgentId id = crowd->add_agent(p, params); id.valid()) ids.push_back(id);
  }
  constexpr float kDt = 1.0f / 60.0f;
  float t = 0;
  for (auto _ : state) {
    t += kDt;
    const glm::vec3 target{10.0f * std::cos(t * 0.3f), 0, 10.0f * std::sin(t * 0.3f)};
    for (AgentId id : ids) crowd->set_destination(id, target);
    crowd->update(kDt);
  }
  state.counters["agents"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_CrowdChase)->Args({100, 1})->Args({100, 0})->Unit(benchmark::kMillisecond);

}  // namespace
