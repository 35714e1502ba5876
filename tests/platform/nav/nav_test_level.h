#pragma once
// A 20 x 20 floor (top at y = 0) with a wall across the middle, and a separate island.
#include <memory>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_builder.h"

namespace ef::nav::test {

// The wall: x in [-0.5, 0.5], z in [-6, 6], 2 m high.
inline constexpr glm::vec2 kWallMin{-0.5f, -6.0f}, kWallMax{0.5f, 6.0f};
inline constexpr glm::vec3 kIslandCenter{30.0f, 0.0f, 0.0f};

inline bool inside_wall(glm::vec3 p, float margin = 0.0f) {
  return p.x > kWallMin.x - margin && p.x < kWallMax.x + margin && p.z > kWallMin.y - margin &&
         p.z < kWallMax.y + margin;
}

inline std::unique_ptr<NavMesh> build_level() {
  NavMeshBuilder b;
  const glm::quat id(1, 0, 0, 0);
  b.add_box({0, -0.5f, 0}, id, {20, 1, 20});
  b.add_box({0, 1.0f, 0}, id, {1, 2, 12});
  b.add_box(kIslandCenter + glm::vec3(0, -0.5f, 0), id, {6, 1, 6});
  std::string error;
  auto mesh = b.build(NavBuildSettings{}, &error);
  EXPECT_NE(mesh, nullptr) << error;
  return mesh;
}

}  // namespace ef::nav::test
