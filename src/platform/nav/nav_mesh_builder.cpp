#include "platform/nav/nav_mesh_builder.h"

#include <cmath>
#include <cstring>
#include <utility>

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include "platform/nav/nav_mesh_impl.h"

namespace ef::nav {

namespace {

constexpr unsigned short kWalkableFlag = 1;
constexpr int kMaxQueryNodes = 4096;

bool fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

// Owns the intermediate Recast data of one build.
struct RecastScratch {
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  ~RecastScratch() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

// Labels each polygon with the connected island it belongs to.
void label_islands(NavMesh::Impl& m) {
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(m.mesh)->getTile(0);
  if (!tile || !tile->header) return;
  const int n = tile->header->polyCount;
  m.poly_count = n;
  m.island.assign(n, 0);
  uint32_t next = 0;
  std::vector<int> stack;
  for (int start = 0; start < n; ++start) {
    if (m.island[start]) continue;
    m.island[start] = ++next;
    stack.push_back(start);
    while (!stack.empty()) {
      const int i = stack.back();
      stack.pop_back();
      for (unsigned int l = tile->polys[i].firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
        const dtPolyRef ref = tile->links[l].ref;
        if (!ref) continue;
        unsigned int salt, it, ip;
        m.mesh->decodePolyId(ref, salt, it, ip);
        if (ip < static_cast<unsigned>(n) && !m.island[ip]) {
          m.island[ip] = next;
          stack.push_back(static_cast<int>(ip));
        }
      }
    }
  }
}

}  // namespace

void NavMeshBuilder::add_triangles(const std::vector<glm::vec3>& vertices, const std::vector<uint32_t>& indices) {
  const int base = static_cast<int>(vertices_.size() / 3);
  for (const auto& v : vertices) vertices_.insert(vertices_.end(), {v.x, v.y, v.z});
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    if (indices[t] >= vertices.size() || indices[t + 1] >= vertices.size() || indices[t + 2] >= vertices.size()) continue;
    for (int k = 0; k < 3; ++k) indices_.push_back(base + static_cast<int>(indices[t + k]));
  }
}

void NavMeshBuilder::add_box(glm::vec3 center, glm::quat rotation, glm::vec3 size) {
  std::vector<glm::vec3> v;
  const glm::vec3 h = glm::abs(size) * 0.5f;
  for (int i = 0; i < 8; ++i)
    v.push_back(center + rotation * glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
  std::vector<uint32_t> idx = {0, 1, 2, 1, 3, 2, 4, 6, 5, 5, 6, 7, 0, 4, 1, 1, 4, 5,
                               2, 3, 6, 3, 7, 6, 0, 2, 4, 2, 6, 4, 1, 5, 3, 3, 5, 7};
  // Recast reads a face's normal as cross(v1 - v0, v2 - v0): make every face point outwards.
  for (size_t t = 0; t < idx.size(); t += 3) {
    const glm::vec3 a = v[idx[t]], b = v[idx[t + 1]], c = v[idx[t + 2]];
    if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - center) < 0) std::swap(idx[t + 1], idx[t + 2]);
  }
  add_triangles(v, idx);
}

void NavMeshBuilder::clear() {
  vertices_.clear();
  indices_.clear();
}

std::unique_ptr<NavMesh> NavMeshBuilder::build(const NavBuildSettings& s, std::string* error) const {
  if (indices_.empty()) return fail(error, "no geometry"), nullptr;
  if (s.cell_size <= 0 || s.cell_height <= 0) return fail(error, "cell sizes must be positive"), nullptr;
  rcContext ctx(false);
  const int nv = static_cast<int>(vertices_.size() / 3);
  const int nt = static_cast<int>(indices_.size() / 3);

  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = s.cell_size;
  cfg.ch = s.cell_height;
  cfg.walkableSlopeAngle = s.max_slope_deg;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.max_climb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(s.max_edge_length / cfg.cs);
  cfg.maxSimplificationError = s.max_edge_error;
  cfg.minRegionArea = static_cast<int>(s.min_region_size * s.min_region_size);
  cfg.mergeRegionArea = static_cast<int>(s.merge_region_size * s.merge_region_size);
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = s.detail_sample_distance < 0.9f ? 0 : cfg.cs * s.detail_sample_distance;
  cfg.detailSampleMaxError = cfg.ch * s.detail_sample_max_error;
  rcCalcBounds(vertices_.data(), nv, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  if (cfg.width <= 0 || cfg.height <= 0) return fail(error, "empty bounds"), nullptr;

  RecastScratch r;
  r.solid = rcAllocHeightfield();
  if (!r.solid || !rcCreateHeightfield(&ctx, *r.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail(error, "heightfield allocation failed"), nullptr;
  std::vector<unsigned char> areas(nt, RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, vertices_.data(), nv, indices_.data(), nt, areas.data());
  if (!rcRasterizeTriangles(&ctx, vertices_.data(), nv, indices_.data(), areas.data(), nt, *r.solid, cfg.walkableClimb))
    return fail(error, "rasterisation failed"), nullptr;
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.solid);

  r.chf = rcAllocCompactHeightfield();
  if (!r.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid, *r.chf))
    return fail(error, "compact heightfield failed"), nullptr;
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.chf)) return fail(error, "erosion failed"), nullptr;
  if (!rcBuildDistanceField(&ctx, *r.chf)) return fail(error, "distance field failed"), nullptr;
  if (!rcBuildRegions(&ctx, *r.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return fail(error, "regions failed"), nullptr;
  r.cset = rcAllocContourSet();
  if (!r.cset || !rcBuildContours(&ctx, *r.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.cset))
    return fail(error, "contours failed"), nullptr;
  r.pmesh = rcAllocPolyMesh();
  if (!r.pmesh || !rcBuildPolyMesh(&ctx, *r.cset, cfg.maxVertsPerPoly, *r.pmesh))
    return fail(error, "polygon mesh failed"), nullptr;
  r.dmesh = rcAllocPolyMeshDetail();
  if (!r.dmesh || !rcBuildPolyMeshDetail(&ctx, *r.pmesh, *r.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *r.dmesh))
    return fail(error, "detail mesh failed"), nullptr;
  if (r.pmesh->npolys == 0) return fail(error, "nothing walkable"), nullptr;
  // The surface comes out one cell above the ground; lower it so agents' feet touch the floor.
  for (int i = 0; i < r.dmesh->nverts; ++i) r.dmesh->verts[i * 3 + 1] -= cfg.ch;
  r.pmesh->bmin[1] -= cfg.ch;
  r.pmesh->bmax[1] -= cfg.ch;
  for (int i = 0; i < r.pmesh->npolys; ++i)
    r.pmesh->flags[i] = r.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

  dtNavMeshCreateParams p;
  std::memset(&p, 0, sizeof(p));
  p.verts = r.pmesh->verts;
  p.vertCount = r.pmesh->nverts;
  p.polys = r.pmesh->polys;
  p.polyAreas = r.pmesh->areas;
  p.polyFlags = r.pmesh->flags;
  p.polyCount = r.pmesh->npolys;
  p.nvp = r.pmesh->nvp;
  p.detailMeshes = r.dmesh->meshes;
  p.detailVerts = r.dmesh->verts;
  p.detailVertsCount = r.dmesh->nverts;
  p.detailTris = r.dmesh->tris;
  p.detailTriCount = r.dmesh->ntris;
  p.walkableHeight = s.agent_height;
  p.walkableRadius = s.agent_radius;
  p.walkableClimb = s.max_climb;
  rcVcopy(p.bmin, r.pmesh->bmin);
  rcVcopy(p.bmax, r.pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) return fail(error, "navigation mesh data failed"), nullptr;

  auto impl = std::make_unique<NavMesh::Impl>();
  impl->mesh = dtAllocNavMesh();
  if (!impl->mesh || dtStatusFailed(impl->mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    return fail(error, "navigation mesh init failed"), nullptr;
  }
  impl->query = dtAllocNavMeshQuery();
  if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh, kMaxQueryNodes)))
    return fail(error, "query init failed"), nullptr;
  impl->filter.setIncludeFlags(kWalkableFlag);
  impl->filter.setExcludeFlags(0);
  rcVcopy(impl->bmin, r.pmesh->bmin);
  rcVcopy(impl->bmax, r.pmesh->bmax);
  label_islands(*impl);
  return std::unique_ptr<NavMesh>(new NavMesh(std::move(impl)));
}

}  // namespace ef::nav
