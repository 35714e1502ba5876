#include "platform/nav/nav_mesh.h"

#include <cfloat>

#include "platform/nav/nav_mesh_impl.h"

namespace ef::nav {

namespace {
constexpr int kMaxPathPolys = 512;
}

uint32_t NavMesh::Impl::island_of(dtPolyRef ref) const {
  unsigned int salt, tile, poly;
  mesh->decodePolyId(ref, salt, tile, poly);
  return poly < island.size() ? island[poly] : 0;
}

dtPolyRef NavMesh::Impl::nearest(const float* p, const float* extents, float* out) const {
  dtPolyRef ref = 0;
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
  return ra && rb && impl_->island_of(ra) == impl_->island_of(rb);
}

std::vector<glm::vec3> NavMesh::find_path(glm::vec3 a, glm::vec3 b, glm::vec3 extents) const {
  glm::vec3 sa, sb;
  const dtPolyRef ra = impl_->nearest(&a.x, &extents.x, &sa.x);
  const dtPolyRef rb = impl_->nearest(&b.x, &extents.x, &sb.x);
  if (!ra || !rb || impl_->island_of(ra) != impl_->island_of(rb)) return {};
  dtPolyRef polys[kMaxPathPolys];
  int npolys = 0;
  if (dtStatusFailed(impl_->query->findPath(ra, rb, &sa.x, &sb.x, &impl_->filter, polys, &npolys, kMaxPathPolys)) ||
      npolys == 0 || polys[npolys - 1] != rb)
    return {};  // the search ran out before reaching b: no honest full path
  glm::vec3 corners[kMaxPathPolys];
  int ncorners = 0;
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
  hit.hit = t <= 1.0f;
  hit.fraction = hit.hit ? t : 1.0f;
  hit.normal = normal;
  const glm::vec3 flat = start + (to - start) * hit.fraction;
  hit.point = flat;
  if (npolys > 0) impl_->query->closestPointOnPoly(polys[npolys - 1], &flat.x, &hit.point.x, nullptr);
  return hit;
}

size_t NavMesh::polygon_count() const { return static_cast<size_t>(impl_->poly_count); }
glm::vec3 NavMesh::bounds_min() const { return {impl_->bmin[0], impl_->bmin[1], impl_->bmin[2]}; }
glm::vec3 NavMesh::bounds_max() const { return {impl_->bmax[0], impl_->bmax[1], impl_->bmax[2]}; }

}  // namespace ef::nav
