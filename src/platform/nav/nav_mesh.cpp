/*
 * Answers point, path and ray queries on a tiled Detour mesh and keeps that mesh up to date as
 * obstacles come and go. init() sets up the empty mesh, tiles then arrive through rebuild_tile()
 * or adopt(), and refresh() must follow any such change because it recomputes the island labels,
 * bounds and polygon count the queries read. Queries first snap their points with nearest(), then
 * compare labels or hand the polygons to Detour. They share one dtNavMeshQuery, whose search state
 * each path search overwrites, so they must not run on several threads at once.
 */
#include "platform/nav/nav_mesh.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <utility>

#include <DetourAlloc.h>

#include "platform/nav/nav_mesh_impl.h"

namespace ef::nav {

namespace {
// Bounds both the polygons and the corners of a path, and sizes the stack arrays of find_path()
// and raycast().
constexpr int kMaxPathPolys = 512;
constexpr int kMaxQueryNodes = 4096;
}

// 0 stands for no island; refresh() numbers real ones from 1.
uint32_t NavMesh::Impl::island_of(dtPolyRef ref) const {
  if (!mesh->isValidPolyRef(ref)) return 0;  // a polygon of a tile built again since
  unsigned int salt, tile, poly;
  mesh->decodePolyId(ref, salt, tile, poly);
  return tile < island.size() && poly < island[tile].size() ? island[tile][poly] : 0;
}

// Needs grid and settings filled in beforehand. On failure it leaves whatever was allocated for
// the destructor to free.
bool NavMesh::Impl::init(std::string* error) {
  dtNavMeshParams p{};
  p.orig[0] = grid.bmin[0];
  p.orig[1] = grid.bmin[1];
  p.orig[2] = grid.bmin[2];
  p.tileWidth = p.tileHeight = static_cast<float>(grid.tile_cells) * settings.cell_size;
  p.maxTiles = grid.count();
  // A poly id holds salt, tile and polygon: at most 22 bits for the last two.
  int tile_bits = 0;
  while ((1 << tile_bits) < grid.count()) ++tile_bits;
  // With 32-bit refs, 22 bits for tile and polygon leave 10 for the salt, the least Detour
  // accepts. 100 tiles need 7 bits, which allows 1 << 15 = 32768 polygons per tile; at the limit
  // of 14 bits a tile may hold 256.
  if (tile_bits > 14) {
    if (error) *error = "level too large for its tile size";
    return false;
  }
  p.maxPolys = 1 << (22 - tile_bits);
  mesh = dtAllocNavMesh();
  if (!mesh || dtStatusFailed(mesh->init(&p))) {
    if (error) *error = "navigation mesh init failed";
    return false;
  }
  query = dtAllocNavMeshQuery();
  if (!query || dtStatusFailed(query->init(mesh, kMaxQueryNodes))) {
    if (error) *error = "query init failed";
    return false;
  }
  filter.setIncludeFlags(kWalkableFlag);
  filter.setExcludeFlags(0);
  island.assign(grid.count(), {});
  return true;
}

bool NavMesh::Impl::rebuild_tile(int index, std::string* error) {
  const int tx = index % grid.tiles_x, tz = index / grid.tiles_x;
  // The old tile has to go first, as Detour refuses to add one where another already sits.
  if (const dtTileRef old = mesh->getTileRefAt(tx, tz, 0)) mesh->removeTile(old, nullptr, nullptr);
  unsigned char* data = nullptr;
  int size = 0;
  std::string why;
  if (!build_tile(geometry, bins[index], removed, settings, grid, tx, tz, &data, &size, &why)) {
    // build_tile() returns false both for failure and for an empty tile; only the reason tells
    // them apart. An empty tile is a success that leaves its place in the mesh vacant.
    if (why.empty()) return true;  // nothing walkable here
    if (error) *error = why;
    return false;
  }
  // DT_TILE_FREE_DATA passes the buffer to the mesh, but only if the call succeeds; on failure it
  // is still ours to free.
  if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
    dtFree(data);
    if (error) *error = "tile could not be added";
    return false;
  }
  return true;
}

// Works in two passes: the first zeroes the labels and gathers counts and bounds, the second
// labels polygons. The flood relies on that zero to mean not yet visited.
void NavMesh::Impl::refresh() {
  ++changes;
  // Through a const pointer the call picks Detour's public getTile; the non-const overload is
  // private.
  const dtNavMesh* m = mesh;
  poly_count = 0;
  bool first = true;
  for (int i = 0; i < m->getMaxTiles(); ++i) {
    const dtMeshTile* t = m->getTile(i);
    island[i].clear();
    if (!t || !t->header) continue;
    poly_count += t->header->polyCount;
    island[i].assign(t->header->polyCount, 0);
    for (int k = 0; k < 3; ++k) {
      bmin[k] = first ? t->header->bmin[k] : std::min(bmin[k], t->header->bmin[k]);
      bmax[k] = first ? t->header->bmax[k] : std::max(bmax[k], t->header->bmax[k]);
    }
    first = false;
  }
  // Flood each island over the polygon links, across tile edges too.
  uint32_t next = 0;
  // An explicit stack, so a large island cannot exhaust the call stack.
  std::vector<std::pair<unsigned, unsigned>> stack;
  for (int ti = 0; ti < m->getMaxTiles(); ++ti) {
    for (size_t pi = 0; pi < island[ti].size(); ++pi) {
      if (island[ti][pi]) continue;
      island[ti][pi] = ++next;
      stack.emplace_back(ti, static_cast<unsigned>(pi));
      while (!stack.empty()) {
        const auto [t, p] = stack.back();
        stack.pop_back();
        const dtMeshTile* tile = m->getTile(static_cast<int>(t));
        for (unsigned int l = tile->polys[p].firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
          const dtPolyRef ref = tile->links[l].ref;
          if (!ref) continue;
          unsigned int salt, it, ip;
          m->decodePolyId(ref, salt, it, ip);
          // The label is set when a polygon is pushed, not when it is popped, so none enters the
          // stack twice.
          if (it < island.size() && ip < island[it].size() && !island[it][ip]) {
            island[it][ip] = next;
            stack.emplace_back(it, ip);
          }
        }
      }
    }
  }
}

dtPolyRef NavMesh::Impl::nearest(const float* p, const float* extents, float* out) const {
  dtPolyRef ref = 0;
  // Detour reports success even when the search box holds no polygon and leaves ref at 0, so
  // callers have to test the ref.
  if (dtStatusFailed(query->findNearestPoly(p, extents, &filter, &ref, out))) return 0;
  return ref;
}

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NavMesh::~NavMesh() = default;

std::optional<glm::vec3> NavMesh::nearest_point(glm::vec3 p, glm::vec3 extents) const {
  glm::vec3 out;
  if (!impl_->nearest(&p.x, &extents.x, &out.x)) return std::nullopt;
  return out;
}

bool NavMesh::reachable(glm::vec3 a, glm::vec3 b, glm::vec3 extents) const {
  glm::vec3 sa, sb;
  const dtPolyRef ra = impl_->nearest(&a.x, &extents.x, &sa.x);
  const dtPolyRef rb = impl_->nearest(&b.x, &extents.x, &sb.x);
  // Comparing labels takes no path search, which makes this far cheaper than find_path().
  return ra && rb && impl_->island_of(ra) == impl_->island_of(rb);
}

std::vector<glm::vec3> NavMesh::find_path(glm::vec3 a, glm::vec3 b, glm::vec3 extents) const {
  glm::vec3 sa, sb;
  const dtPolyRef ra = impl_->nearest(&a.x, &extents.x, &sa.x);
  const dtPolyRef rb = impl_->nearest(&b.x, &extents.x, &sb.x);
  // Settling this first spares Detour a search through a's whole island for a goal it could never
  // reach.
  if (!ra || !rb || impl_->island_of(ra) != impl_->island_of(rb)) return {};
  dtPolyRef polys[kMaxPathPolys];
  int npolys = 0;
  // Detour also reports success for a partial path that ends at the polygon nearest the goal,
  // hence the test of the last one.
  if (dtStatusFailed(impl_->query->findPath(ra, rb, &sa.x, &sb.x, &impl_->filter, polys, &npolys, kMaxPathPolys)) ||
      npolys == 0 || polys[npolys - 1] != rb)
    return {};  // the search ran out before reaching b: no honest full path
  glm::vec3 corners[kMaxPathPolys];
  int ncorners = 0;
  // Pulls the corridor of polygons taut, leaving points where the path has to turn.
  if (dtStatusFailed(impl_->query->findStraightPath(&sa.x, &sb.x, polys, npolys, &corners[0].x, nullptr, nullptr,
                                                    &ncorners, kMaxPathPolys)))
    return {};
  return std::vector<glm::vec3>(corners, corners + ncorners);
}

std::optional<NavRayHit> NavMesh::raycast(glm::vec3 from, glm::vec3 to, glm::vec3 extents) const {
  glm::vec3 start;
  const dtPolyRef ref = impl_->nearest(&from.x, &extents.x, &start.x);
  if (!ref) return std::nullopt;
  float t = 0;
  glm::vec3 normal(0.0f);
  dtPolyRef polys[kMaxPathPolys];
  int npolys = 0;
  if (dtStatusFailed(impl_->query->raycast(ref, &start.x, &to.x, &impl_->filter, &t, &normal.x, polys, &npolys,
                                           kMaxPathPolys)))
    return std::nullopt;
  NavRayHit hit;
  // Detour sets t to FLT_MAX when the ray meets no wall. A ray along x from 0 to 10 with t = 0.25
  // stops at 2.5; with FLT_MAX the fraction becomes 1 and the point is the target.
  hit.hit = t <= 1.0f;
  hit.fraction = hit.hit ? t : 1.0f;
  hit.normal = normal;
  const glm::vec3 flat = start + (to - start) * hit.fraction;
  hit.point = flat;
  // The interpolated point lies on the straight line between the two heights; this moves it onto
  // the last polygon crossed, so it follows slopes.
  if (npolys > 0) impl_->query->closestPointOnPoly(polys[npolys - 1], &flat.x, &hit.point.x, nullptr);
  return hit;
}

int NavMesh::set_obstacle(uint32_t owner, bool present, std::string* error) {
  if (owner == 0) return 0;
  auto& r = impl_->removed;
  const bool was_removed = std::find(r.begin(), r.end(), owner) != r.end();
  // An obstacle is in the list exactly while it is absent. Asking for present = true when it is
  // not listed gives false != true, so nothing is done.
  if (was_removed != present) return 0;  // already so
  if (present)
    std::erase(r, owner);
  else
    r.push_back(owner);
  int rebuilt = 0;
  bool ok = true;
  for (int i = 0; i < impl_->grid.count(); ++i) {
    const auto& bin = impl_->bins[i];
    // The bins include triangles that only touch a tile's border, so neighbours whose edges the
    // obstacle influences are built again too.
    if (std::none_of(bin.begin(), bin.end(), [&](int t) { return impl_->geometry.owner[t] == owner; })) continue;
    // The call stands before "&& ok" so that the remaining tiles are still rebuilt after one
    // fails.
    ok = impl_->rebuild_tile(i, error) && ok;
    ++rebuilt;
  }
  // Needed even after a failure, since tiles have been removed or replaced by then.
  impl_->refresh();
  return ok ? rebuilt : -1;
}

size_t NavMesh::tile_count() const {
  size_t n = 0;
  for (const auto& t : impl_->island) n += t.empty() ? 0 : 1;
  return n;
}

// Writes one record per occupied tile: x, z and byte count as int32, then the tile's data. adopt()
// reads the same sequence.
std::string NavMesh::baked_tiles() const {
  std::string out;
  auto put = [&out](int32_t v) { out.append(reinterpret_cast<const char*>(&v), sizeof(v)); };
  const dtNavMesh* m = impl_->mesh;
  for (int i = 0; i < m->getMaxTiles(); ++i) {
    const dtMeshTile* t = m->getTile(i);
    if (!t || !t->header || !t->data) continue;
    put(t->header->x);
    put(t->header->y);
    put(t->dataSize);
    out.append(reinterpret_cast<const char*>(t->data), static_cast<size_t>(t->dataSize));
  }
  return out;
}

// Tiles absent from the bytes stay empty, since baked_tiles() leaves out empty ones. When this
// returns false, tiles from earlier records are already in the mesh, so the caller must discard
// it.
bool NavMesh::Impl::adopt(const std::string& baked) {
  size_t at = 0;
  auto get = [&](int32_t& v) {
    // at never passes the end, so this subtraction cannot wrap.
    if (baked.size() - at < sizeof(v)) return false;
    std::memcpy(&v, baked.data() + at, sizeof(v));
    at += sizeof(v);
    return true;
  };
  std::vector<bool> seen(grid.count(), false);
  while (at < baked.size()) {
    int32_t tx = 0, tz = 0, size = 0;
    if (!get(tx) || !get(tz) || !get(size) || size <= 0 || baked.size() - at < static_cast<size_t>(size)) return false;
    if (tx < 0 || tz < 0 || tx >= grid.tiles_x || tz >= grid.tiles_z || seen[tx + tz * grid.tiles_x]) return false;
    seen[tx + tz * grid.tiles_x] = true;
    const auto* bytes = reinterpret_cast<const unsigned char*>(baked.data() + at);
    at += static_cast<size_t>(size);
    // addTile follows the counts and indices in the data as they stand, so they are checked before
    // it sees them.
    if (!tile_data_sane(bytes, size, tx, tz)) return false;
    // The mesh will release the tile with dtFree, so it needs its own dtAlloc copy and cannot
    // point into the string.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<size_t>(size), DT_ALLOC_PERM));
    if (!data) return false;
    std::memcpy(data, bytes, static_cast<size_t>(size));
    if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(data);
      return false;
    }
  }
  return true;
}

size_t NavMesh::polygon_count() const { return static_cast<size_t>(impl_->poly_count); }
glm::vec3 NavMesh::bounds_min() const { return {impl_->bmin[0], impl_->bmin[1], impl_->bmin[2]}; }
glm::vec3 NavMesh::bounds_max() const { return {impl_->bmax[0], impl_->bmax[1], impl_->bmax[2]}; }

}  // namespace ef::nav
