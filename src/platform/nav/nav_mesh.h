#pragma once
// A built navigation mesh and its queries. Made by NavMeshBuilder; not copyable.
//
// Queries snap points to the mesh within half extents (default 1 m each way, kept small in y so
// a point on the floor does not snap onto the top of a nearby box). Reachability is exact for the
// mesh graph: polygons are labelled by connected island when the mesh or a tile is built.
// The mesh is tiled; it keeps the triangles it was built from, so an obstacle's tiles can be
// built again on their own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/nav/nav_types.h"

namespace ef::nav {

class NavMeshBuilder;
class Crowd;

class NavMesh {
 public:
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  static constexpr glm::vec3 kDefaultExtents{1.0f, 1.0f, 1.0f};

  // The closest point of the mesh within `extents` of `p`.
  std::optional<glm::vec3> nearest_point(glm::vec3 p, glm::vec3 extents = kDefaultExtents) const;
  // Corners of the shortest path from a to b, both snapped, first = start, last = b's snap.
  // Empty when either end is off the mesh or b is not reachable from a.
  std::vector<glm::vec3> find_path(glm::vec3 a, glm::vec3 b, glm::vec3 extents = kDefaultExtents) const;
  // Both points snap to the mesh and lie on one connected island.
  bool reachable(glm::vec3 a, glm::vec3 b, glm::vec3 extents = kDefaultExtents) const;
  // Walks the surface from `from` straight towards `to` (in xz) and stops at the first wall.
  // nullopt when `from` is off the mesh.
  std::optional<NavRayHit> raycast(glm::vec3 from, glm::vec3 to, glm::vec3 extents = kDefaultExtents) const;

  // Leaves an obstacle's triangles out of the mesh (present false) or puts them back, building
  // again only the tiles they reach. Returns how many tiles were built, -1 (with a reason) when
  // one failed; 0 when nothing changed or the owner is 0 (permanent geometry).
  int set_obstacle(uint32_t owner, bool present, std::string* error = nullptr);

  size_t polygon_count() const;
  size_t tile_count() const;  // tiles that hold polygons
  // The built tiles as bytes, for NavMeshBuilder::build to adopt instead of baking them again.
  std::string baked_tiles() const;
  // World box of the mesh.
  glm::vec3 bounds_min() const;
  glm::vec3 bounds_max() const;

  struct Impl;
  Impl& impl() const { return *impl_; }  // for the navigation layer's own classes

 private:
  friend class NavMeshBuilder;
  explicit NavMesh(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace ef::nav
