#pragma once
// Collects world triangles and voxelises them into a tiled NavMesh (Recast's watershed regions).
// Upward faces not steeper than max_slope are walkable; every triangle blocks. Triangles given an
// owner belong to an obstacle that NavMesh::set_obstacle can later take out or put back.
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
  void add_triangles(const std::vector<glm::vec3>& vertices, const std::vector<uint32_t>& indices, uint32_t owner = 0);
  // A solid box: world centre, rotation and full size.
  void add_box(glm::vec3 center, glm::quat rotation, glm::vec3 size, uint32_t owner = 0);
  void clear();
  size_t triangle_count() const { return indices_.size() / 3; }

  // A hash of the triangles, their owners and the settings: a mesh baked from the same input
  // has the same key.
  uint64_t key(const NavBuildSettings& settings) const;

  // nullptr with a reason in `error` when there is no geometry or Recast/Detour fail. With
  // `baked` (NavMesh::baked_tiles of a mesh built from the same key) its tiles are taken instead
  // of voxelising; when they are not sound they are dropped and the mesh is baked, and
  // *used_baked says which happened.
  std::unique_ptr<NavMesh> build(const NavBuildSettings& settings, std::string* error = nullptr,
                                 const std::string* baked = nullptr, bool* used_baked = nullptr) const;

 private:
  std::vector<float> vertices_;  // x, y, z
  std::vector<int> indices_;
  std::vector<uint32_t> owners_;  // per triangle
};

}  // namespace ef::nav
