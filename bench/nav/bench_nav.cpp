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

void BM_BuildArenaMesh(benchmark::State& state) {
  const NavMeshBuilder b = arena_builder();
  size_t polys = 0;
  for (auto _ : state) {
    auto mesh = b.build(NavBuildSettings{});
    polys = mesh ? mesh->polygon_count() : 0;
    benchmark::DoNotOptimize(mesh);
  }
  state.counters["polygons"] = static_cast<double>(polys);
}
BENCHMARK(BM_BuildArenaMesh)->Unit(benchmark::kMillisecond);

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
