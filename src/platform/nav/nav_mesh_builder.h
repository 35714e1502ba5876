#pragma once
// Collects world triangles and voxelises them into a NavMesh (one tile, Recast's watershed
// regions). Upward faces not steeper than max_slope are walkable; every triangle blocks.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_types.h"

namespace ef::nav {

class NavMeshBuilder {
 public:
  // Indices are relative to `vertices`, three per triangle; out-of-range triangles are skipped.
  void add_triangles(const std::vector<glm::vec3>& vertices, const std::vector<uint32_t>& indices);
  // A solid box: world centre, rotation and full size.
  void add_box(glm::vec3 center, glm::quat rotation, glm::vec3 size);
  void clear();
  size_t triangle_count() const { return indices_.size() / 3; }

  // nullptr with a reason in `error` when there is no geometry or Recast/Detour fail.
  std::unique_ptr<NavMesh> build(const NavBuildSettings& settings, std::string* error = nullptr) const;

 private:
  std::vector<float> vertices_;  // x, y, z
  std::vector<int> indices_;
};

}  // namespace ef::nav
