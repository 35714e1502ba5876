#pragma once
// Internal to the navigation layer: the Detour objects behind a NavMesh.
#include <cstdint>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/nav/nav_mesh.h"

namespace ef::nav {

struct NavMesh::Impl {
  ~Impl() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
  }
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  std::vector<uint32_t> island;  // per polygon index of the single tile
  float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};
  int poly_count = 0;

  uint32_t island_of(dtPolyRef ref) const;
  dtPolyRef nearest(const float* p, const float* extents, float* out) const;
};

}  // namespace ef::nav
