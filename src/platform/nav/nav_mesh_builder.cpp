/*
 * Gathers triangles into flat arrays and turns them into a finished NavMesh. The three arrays
 * share one triangle order, with three indices and one owner for each triangle, and key() hashes
 * them with the settings so a caller can look up earlier tiles. build() lays out the grid, creates
 * an empty Detour mesh, sorts triangles into tiles, then adopts the given tiles or bakes them all,
 * and refreshes the totals last. It is const, so one collection can be built repeatedly.
 */
#include "platform/nav/nav_mesh_builder.h"

#include <cstring>
#include <utility>

#include "platform/nav/nav_mesh_impl.h"

namespace ef::nav {

namespace {

// The result is constant; build() discards it with a comma to return nullptr in the same
// statement.
bool fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

// FNV-1a, 64 bit: stable across runs and machines of one byte order.
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void value(const T& v) { bytes(&v, sizeof(v)); }
};

}  // namespace

void NavMeshBuilder::add_triangles(const std::vector<glm::vec3>& vertices, const std::vector<uint32_t>& indices,
                                   uint32_t owner) {
  // Moves local indices behind the vertices already stored: after one box of 8 vertices, index 2
  // becomes 10.
  const int base = static_cast<int>(vertices_.size() / 3);
  for (const auto& v : vertices) vertices_.insert(vertices_.end(), {v.x, v.y, v.z});
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    // Skipping before either push keeps owners_ in step with indices_. The vertices stay stored,
    // so later bases remain right.
    if (indices[t] >= vertices.size() || indices[t + 1] >= vertices.size() || indices[t + 2] >= vertices.size()) continue;
    for (int k = 0; k < 3; ++k) indices_.push_back(base + static_cast<int>(indices[t + k]));
    owners_.push_back(owner);
  }
}

void NavMeshBuilder::add_box(glm::vec3 center, glm::quat rotation, glm::vec3 size, uint32_t owner) {
  std::vector<glm::vec3> v;
  const glm::vec3 h = glm::abs(size) * 0.5f;
  // Bits 0, 1 and 2 of i choose the side in x, y and z: corner 5 is +x, -y, +z.
  for (int i = 0; i < 8; ++i)
    v.push_back(center + rotation * glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
  std::vector<uint32_t> idx = {0, 1, 2, 1, 3, 2, 4, 6, 5, 5, 6, 7, 0, 4, 1, 1, 4, 5,
                               2, 3, 6, 3, 7, 6, 0, 2, 4, 2, 6, 4, 1, 5, 3, 3, 5, 7};
  // Recast reads a face's normal as cross(v1 - v0, v2 - v0): make every face point outwards.
  for (size_t t = 0; t < idx.size(); t += 3) {
    const glm::vec3 a = v[idx[t]], b = v[idx[t + 1]], c = v[idx[t + 2]];
    // A negative dot product means the normal points towards the centre; swapping two corners
    // reverses it. Without this the top could count as a downward face and not be walkable.
    if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - center) < 0) std::swap(idx[t + 1], idx[t + 2]);
  }
  add_triangles(v, idx, owner);
}

void NavMeshBuilder::clear() {
  vertices_.clear();
  indices_.clear();
  owners_.clear();
}

uint64_t NavMeshBuilder::key(const NavBuildSettings& s) const {
  Fnv f;
  // Fields are hashed one by one, so padding inside the struct cannot alter the key. A setting
  // that changes the mesh must be listed here, or stale tiles would match.
  f.value(s.cell_size), f.value(s.cell_height), f.value(s.agent_radius), f.value(s.agent_height);
  f.value(s.max_climb), f.value(s.max_slope_deg), f.value(s.min_region_size), f.value(s.merge_region_size);
  f.value(s.max_edge_length), f.value(s.max_edge_error), f.value(s.detail_sample_distance);
  f.value(s.detail_sample_max_error), f.value(s.tile_cells);
  // Hashing the lengths first marks where one array ends and the next begins.
  const uint64_t nv = vertices_.size(), ni = indices_.size();
  f.value(nv), f.value(ni);
  f.bytes(vertices_.data(), vertices_.size() * sizeof(float));
  f.bytes(indices_.data(), indices_.size() * sizeof(int));
  f.bytes(owners_.data(), owners_.size() * sizeof(uint32_t));
  return f.h;
}

std::unique_ptr<NavMesh> NavMeshBuilder::build(const NavBuildSettings& s, std::string* error, const std::string* baked,
                                               bool* used_baked) const {
  if (used_baked) *used_baked = false;
  if (indices_.empty()) return fail(error, "no geometry"), nullptr;
  if (s.cell_size <= 0 || s.cell_height <= 0) return fail(error, "cell sizes must be positive"), nullptr;

  auto impl = std::make_unique<NavMesh::Impl>();
  impl->settings = s;
  impl->geometry = {vertices_, indices_, owners_};
  impl->grid = make_grid(impl->geometry, s);
  if (impl->grid.count() <= 0) return fail(error, "empty bounds"), nullptr;
  if (!impl->init(error)) return nullptr;
  impl->bins = bin_triangles(impl->geometry, impl->grid, s.cell_size);
  bool adopted = false;
  if (baked) {
    adopted = impl->adopt(*baked);
    if (!adopted) {  // start again from an empty mesh
      dtFreeNavMeshQuery(impl->query);
      dtFreeNavMesh(impl->mesh);
      // Cleared so that the destructor does not free them a second time should init() fail before
      // assigning new ones.
      impl->query = nullptr;
      impl->mesh = nullptr;
      if (!impl->init(error)) return nullptr;
    }
  }
  if (!adopted)
    for (int i = 0; i < impl->grid.count(); ++i)
      if (!impl->rebuild_tile(i, error)) return nullptr;
  // Has to come before the test of poly_count, which it computes.
  impl->refresh();
  if (used_baked) *used_baked = adopted;
  if (impl->poly_count == 0) return fail(error, "nothing walkable"), nullptr;
  // The constructor is private, which rules out make_unique.
  return std::unique_ptr<NavMesh>(new NavMesh(std::move(impl)));
}

}  // namespace ef::nav
