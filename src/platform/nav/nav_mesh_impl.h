#pragma once
// Internal to the navigation layer: the Detour objects behind a NavMesh, and the geometry and
// tile grid it was built from, so tiles can be built again where an obstacle came or went.
#include <cstdint>
#include <string>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_tile_build.h"

namespace ef::nav {

struct NavMesh::Impl {
  ~Impl() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
  }
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  std::vector<std::vector<uint32_t>> island;  // per tile index, per polygon
  float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};
  int poly_count = 0;
  uint64_t changes = 0;  // counts tile changes: polygon refs taken before one may be stale

  NavBuildSettings settings;
  NavGeometry geometry;
  TileGrid grid;
  std::vector<std::vector<int>> bins;  // triangles per tile
  std::vector<uint32_t> removed;       // obstacles left out of the mesh

  // Creates the tiled mesh and its query (no tiles yet).
  bool init(std::string* error);
  // Adds the tiles of NavMesh::baked_tiles(); false at the first one that is not sound.
  bool adopt(const std::string& baked);
  // Builds tile (x + z * tiles_x) again from the geometry, replacing what was there.
  bool rebuild_tile(int index, std::string* error);
  // After tiles changed: polygon count, bounds and islands of the whole mesh.
  void refresh();
  uint32_t island_of(dtPolyRef ref) const;
  dtPolyRef nearest(const float* p, const float* extents, float* out) const;
};

}  // namespace ef::nav
