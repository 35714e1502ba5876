/*
 * Cuts a level into square tiles and runs Recast on one tile at a time to produce Detour tile
 * data, and vets such data when it comes from elsewhere. make_grid() fixes the tile layout,
 * bin_triangles() lists the triangles near each tile, and build_tile() voxelises such a list into
 * polygons. Tiles are built with a border of surrounding geometry so that their edges match their
 * neighbours'. tile_data_sane() mirrors the memory layout Detour expects and must follow it.
 * Nothing is shared between calls except the grid and geometry passed in.
 */
#include "platform/nav/nav_tile_build.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

namespace ef::nav {

namespace {

bool fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

// Owns the intermediate Recast data of one tile.
struct RecastScratch {
  // All start null and the rcFree functions accept null, so build_tile() can return at any stage
  // and still release what it had made.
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

// Rounds up so the mesh never comes closer to walls than the radius: 0.5 with cells of 0.3 gives 2
// cells. Both the erosion and the tile border use it, which keeps the border wider than the
// erosion.
int walkable_radius_cells(const NavBuildSettings& s) { return static_cast<int>(std::ceil(s.agent_radius / s.cell_size)); }

}  // namespace

TileGrid make_grid(const NavGeometry& g, const NavBuildSettings& s) {
  TileGrid grid;
  const int nv = static_cast<int>(g.vertices.size() / 3);
  rcCalcBounds(g.vertices.data(), nv, grid.bmin, grid.bmax);
  int w = 0, h = 0;
  rcCalcGridSize(grid.bmin, grid.bmax, s.cell_size, &w, &h);
  // A level of 40 by 20 cells with tile_cells 128 gets tiles of 40; one of 5 by 5 still gets 8,
  // which also keeps the clamp's bounds in order.
  grid.tile_cells = std::clamp(s.tile_cells, 8, std::max({w, h, 8}));  // no tile larger than the level
  // Erosion at a tile's edge has to see walls that lie beyond it; the 3 extra cells are Recast's
  // usual margin.
  grid.border_cells = walkable_radius_cells(s) + 3;
  // Division rounded up, so a partly filled last tile counts: 100 cells in tiles of 48 make 147 /
  // 48 = 3.
  grid.tiles_x = (w + grid.tile_cells - 1) / grid.tile_cells;
  grid.tiles_z = (h + grid.tile_cells - 1) / grid.tile_cells;
  return grid;
}

// A triangle goes into every tile whose bordered square its xz bounding box touches, so one index
// can appear in several bins.
std::vector<std::vector<int>> bin_triangles(const NavGeometry& g, const TileGrid& grid, float cs) {
  std::vector<std::vector<int>> bins(grid.count());
  const float tw = grid.tile_cells * cs, pad = grid.border_cells * cs;
  const int nt = static_cast<int>(g.indices.size() / 3);
  for (int t = 0; t < nt; ++t) {
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (int k = 0; k < 3; ++k) {
      // Tiles span the level's full height, so only x and z matter.
      const float* v = &g.vertices[g.indices[t * 3 + k] * 3];
      lo[0] = std::min(lo[0], v[0]), hi[0] = std::max(hi[0], v[0]);
      lo[1] = std::min(lo[1], v[2]), hi[1] = std::max(hi[1], v[2]);
    }
    // With tiles of 10, a pad of 1 and the grid starting at 0, a triangle from x = 8 to 9.5 gives
    // floor(0.7) = 0 and floor(1.05) = 1. It enters tile 1 as well because it lies within that
    // tile's border. The clamps drop tiles outside the grid.
    const int x0 = std::max(0, static_cast<int>(std::floor((lo[0] - pad - grid.bmin[0]) / tw)));
    const int x1 = std::min(grid.tiles_x - 1, static_cast<int>(std::floor((hi[0] + pad - grid.bmin[0]) / tw)));
    const int z0 = std::max(0, static_cast<int>(std::floor((lo[1] - pad - grid.bmin[2]) / tw)));
    const int z1 = std::min(grid.tiles_z - 1, static_cast<int>(std::floor((hi[1] + pad - grid.bmin[2]) / tw)));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) bins[x + z * grid.tiles_x].push_back(t);
  }
  return bins;
}

bool build_tile(const NavGeometry& g, const std::vector<int>& triangles, const std::vector<uint32_t>& removed,
                const NavBuildSettings& s, const TileGrid& grid, int tx, int tz, unsigned char** data, int* size,
                std::string* error) {
  *data = nullptr;
  *size = 0;
  std::vector<int> tris;
  tris.reserve(triangles.size() * 3);
  // Owner 0 is permanent geometry and stays in whatever the removed list says.
  for (int t : triangles)
    if (g.owner[t] == 0 || std::find(removed.begin(), removed.end(), g.owner[t]) == removed.end())
      tris.insert(tris.end(), &g.indices[t * 3], &g.indices[t * 3] + 3);
  // Returns false without a reason, which rebuild_tile() takes as an empty tile; the same holds
  // for the two other bare returns below.
  if (tris.empty()) return false;
  const int nv = static_cast<int>(g.vertices.size() / 3);
  const int nt = static_cast<int>(tris.size() / 3);

  rcContext ctx(false);
  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = s.cell_size;
  cfg.ch = s.cell_height;
  cfg.walkableSlopeAngle = s.max_slope_deg;
  // Height rounds up and climb rounds down, so voxel rounding never lets an agent through a gap
  // too low or up a step too high. With cells of 0.3, a height of 2.0 becomes 7 cells and a climb
  // of 0.5 becomes 1.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.max_climb / cfg.ch));
  cfg.walkableRadius = walkable_radius_cells(s);
  cfg.maxEdgeLen = static_cast<int>(s.max_edge_length / cfg.cs);
  cfg.maxSimplificationError = s.max_edge_error;
  // The setting is the side of a square and Recast wants its area: 8 becomes 64 cells.
  cfg.minRegionArea = static_cast<int>(s.min_region_size * s.min_region_size);
  cfg.mergeRegionArea = static_cast<int>(s.merge_region_size * s.merge_region_size);
  // Detour polygons hold at most 6 vertices (DT_VERTS_PER_POLYGON).
  cfg.maxVertsPerPoly = 6;
  cfg.tileSize = grid.tile_cells;
  cfg.borderSize = grid.border_cells;
  // A tile of 48 cells with a border of 5 is voxelised as 58 by 58.
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  // Recast treats 0 as no height sampling inside polygons; other values are turned from cells into
  // world units.
  cfg.detailSampleDist = s.detail_sample_distance < 0.9f ? 0 : cfg.cs * s.detail_sample_distance;
  cfg.detailSampleMaxError = cfg.ch * s.detail_sample_max_error;
  const float tw = cfg.tileSize * cfg.cs;
  // Tile tx covers tx * tw to (tx + 1) * tw from the grid's origin, widened by the border on both
  // sides. Adjacent boxes therefore overlap by two borders while their cells stay aligned.
  cfg.bmin[0] = grid.bmin[0] + tx * tw - cfg.borderSize * cfg.cs;
  cfg.bmin[1] = grid.bmin[1];
  cfg.bmin[2] = grid.bmin[2] + tz * tw - cfg.borderSize * cfg.cs;
  cfg.bmax[0] = grid.bmin[0] + (tx + 1) * tw + cfg.borderSize * cfg.cs;
  cfg.bmax[1] = grid.bmax[1];
  cfg.bmax[2] = grid.bmin[2] + (tz + 1) * tw + cfg.borderSize * cfg.cs;

  RecastScratch r;
  r.solid = rcAllocHeightfield();
  if (!r.solid || !rcCreateHeightfield(&ctx, *r.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail(error, "heightfield allocation failed");
  // Triangles start as not walkable and the next call raises those within the slope limit. The
  // others are still rasterised, which is how walls and steep faces block.
  std::vector<unsigned char> areas(nt, RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.vertices.data(), nv, tris.data(), nt, areas.data());
  if (!rcRasterizeTriangles(&ctx, g.vertices.data(), nv, tris.data(), areas.data(), nt, *r.solid, cfg.walkableClimb))
    return fail(error, "rasterisation failed");
  // Order matters: this filter makes low steps walkable again, while the next two take walkability
  // away at ledges and under low ceilings. Run last, it could undo their work.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.solid);

  r.chf = rcAllocCompactHeightfield();
  if (!r.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid, *r.chf))
    return fail(error, "compact heightfield failed");
  // Must precede the distance field and regions, so that both see the area already shrunk by the
  // agent's radius and an agent's centre can go anywhere on the mesh.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.chf)) return fail(error, "erosion failed");
  if (!rcBuildDistanceField(&ctx, *r.chf)) return fail(error, "distance field failed");
  // Grows regions from the distance field just built. Cells within borderSize are set aside, so
  // the border informs the tile without yielding polygons that would overlap the neighbour's.
  if (!rcBuildRegions(&ctx, *r.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
    return fail(error, "regions failed");
  r.cset = rcAllocContourSet();
  if (!r.cset || !rcBuildContours(&ctx, *r.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.cset))
    return fail(error, "contours failed");
  if (r.cset->nconts == 0) return false;
  r.pmesh = rcAllocPolyMesh();
  if (!r.pmesh || !rcBuildPolyMesh(&ctx, *r.cset, cfg.maxVertsPerPoly, *r.pmesh))
    return fail(error, "polygon mesh failed");
  r.dmesh = rcAllocPolyMeshDetail();
  if (!r.dmesh || !rcBuildPolyMeshDetail(&ctx, *r.pmesh, *r.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *r.dmesh))
    return fail(error, "detail mesh failed");
  if (r.pmesh->npolys == 0) return false;
  // The surface comes out one cell above the ground; lower it so agents' feet touch the floor.
  for (int i = 0; i < r.dmesh->nverts; ++i) r.dmesh->verts[i * 3 + 1] -= cfg.ch;
  // Polygon vertices are stored as cell counts above bmin, so shifting the box lowers them; the
  // detail vertices are world coordinates and had to be moved one by one.
  r.pmesh->bmin[1] -= cfg.ch;
  r.pmesh->bmax[1] -= cfg.ch;
  // The query filter includes polygons by this flag, so one left at 0 would be invisible to
  // queries.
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
  // Detour calls the second tile axis y; here it is z. addTile places the tile by these numbers.
  p.tileX = tx;
  p.tileY = tz;
  p.tileLayer = 0;
  rcVcopy(p.bmin, r.pmesh->bmin);
  rcVcopy(p.bmax, r.pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  // Detour allocates the buffer and the caller owns it from here on.
  if (!dtCreateNavMeshData(&p, data, size)) return fail(error, "navigation mesh data failed");
  return true;
}

// Checks in the order the data is laid out, so that no count or offset is used before it has been
// bounded. It covers structure only: a tile with plausible but different geometry passes.
bool tile_data_sane(const unsigned char* data, int size, int tx, int tz) {
  if (!data || size < static_cast<int>(sizeof(dtMeshHeader))) return false;
  dtMeshHeader h;
  std::memcpy(&h, data, sizeof(h));
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION || h.x != tx || h.y != tz || h.layer != 0)
    return false;
  const int counts[] = {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                        h.detailTriCount, h.bvNodeCount};
  // The cap of 1 << 20 keeps the section sizes computed below within an int, which dtAlign4 takes.
  for (int c : counts)
    if (c < 0 || c > (1 << 20)) return false;
  // build_tile() makes no off-mesh connections and one detail mesh per polygon. Polygons name
  // their vertices with 16-bit indices, hence the limit on vertCount.
  if (h.offMeshConCount != 0 || h.offMeshBase != h.polyCount || h.detailMeshCount != h.polyCount || h.vertCount > 0xffff)
    return false;
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(h.bmin[k]) || !std::isfinite(h.bmax[k]) || h.bmin[k] > h.bmax[k]) return false;
  // Written as a negated test so that NaN is rejected along with zero and negative values.
  if (h.bvNodeCount > 0 && !(h.bvQuantFactor > 0)) return false;
  // The layout Detour's addTile assumes.
  const size_t header = dtAlign4(sizeof(dtMeshHeader)), verts = dtAlign4(sizeof(float) * 3 * h.vertCount),
               polys = dtAlign4(sizeof(dtPoly) * h.polyCount), links = dtAlign4(sizeof(dtLink) * h.maxLinkCount),
               dmeshes = dtAlign4(sizeof(dtPolyDetail) * h.detailMeshCount),
               dverts = dtAlign4(sizeof(float) * 3 * h.detailVertCount), dtris = dtAlign4(4 * h.detailTriCount),
               bv = dtAlign4(sizeof(dtBVNode) * h.bvNodeCount);
  // Demanding the exact total means the pointer steps below cannot leave the buffer.
  if (header + verts + polys + links + dmeshes + dverts + dtris + bv != static_cast<size_t>(size)) return false;
  const unsigned char* p = data + header;
  const auto* v = reinterpret_cast<const float*>(p);
  for (int i = 0; i < 3 * h.vertCount; ++i)
    if (!std::isfinite(v[i])) return false;
  p += verts;
  std::vector<dtPoly> ps(h.polyCount);
  std::memcpy(ps.data(), p, sizeof(dtPoly) * h.polyCount);
  // The links are passed over because addTile rebuilds them when it connects the tile.
  p += polys + links;
  for (const dtPoly& poly : ps) {
    if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON || poly.getType() != DT_POLYTYPE_GROUND) return false;
    for (int j = 0; j < poly.vertCount; ++j) {
      if (poly.verts[j] >= h.vertCount) return false;
      const unsigned short n = poly.neis[j];
      // Neighbours are stored as index plus one, with 0 for a solid edge, so n = 1 means polygon
      // 0.
      if (n && !(n & DT_EXT_LINK) && n - 1 >= h.polyCount) return false;
      // For an edge on the tile's border the low byte is the side it faces, one of 8 directions.
      if ((n & DT_EXT_LINK) && (n & 0xff) > 7) return false;
    }
  }
  std::vector<dtPolyDetail> dm(h.detailMeshCount);
  std::memcpy(dm.data(), p, sizeof(dtPolyDetail) * h.detailMeshCount);
  p += dmeshes + dverts;
  const unsigned char* tris = p;
  for (int i = 0; i < h.detailMeshCount; ++i) {
    const dtPolyDetail& d = dm[i];
    if (d.vertBase + d.vertCount > static_cast<unsigned>(h.detailVertCount) ||
        d.triBase + d.triCount > static_cast<unsigned>(h.detailTriCount))
      return false;
    // Detail triangles number the polygon's own corners first and the extra detail vertices after
    // them: with 4 corners and 2 extras, 0 to 5 are valid.
    for (unsigned t = d.triBase; t < d.triBase + d.triCount; ++t)
      for (int k = 0; k < 3; ++k)
        if (tris[t * 4 + k] >= ps[i].vertCount + d.vertCount) return false;
  }
  p += dtris;
  std::vector<dtBVNode> nodes(h.bvNodeCount);
  std::memcpy(nodes.data(), p, sizeof(dtBVNode) * h.bvNodeCount);
  for (int i = 0; i < h.bvNodeCount; ++i) {
    const int idx = nodes[i].i;
    // A leaf holds a polygon index; an inner node holds the negated count of nodes to skip when
    // its box is missed. Node 7 of 10 may skip at most 3, which lands exactly on the end.
    if (idx >= 0 ? idx >= h.polyCount : -idx > h.bvNodeCount - i) return false;
  }
  return true;
}

}  // namespace ef::nav
