#pragma once
// Agents steering over one NavMesh (which must outlive the crowd), with local avoidance.
//
// Semantics:
// - add_agent snaps the position to the mesh; off the mesh gives an invalid id. A full crowd
//   grows to twice its size, its agents walking on as they were.
// - set_destination snaps the target and returns false, changing nothing, when the target is off
//   the mesh or on an island the agent cannot reach. Paths are planned during update.
// - An agent arrives within max(stopping_distance, 0.05) of its destination; it then halts and
//   drops the path but remembers the destination.
// - stop() halts at once and keeps the destination and path; resume() walks on.
// - update(dt) clamps dt to max_dt, so one long frame cannot fling agents; dt <= 0 moves nothing.
// - Queries on a stale or invalid id return zero vectors / false.
#include <cstddef>
#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_types.h"

namespace ef::nav {

struct CrowdSettings {
  int max_agents = 256;  // to begin with
  // Sizes the neighbour grid's cells (three times this) and how far round a lost agent the mesh
  // is searched; agents may be larger.
  float max_agent_radius = 2.0f;
  float max_dt = 0.1f;
  glm::vec3 query_extents = NavMesh::kDefaultExtents;  // snapping of positions and targets
};

class Crowd {
 public:
  static std::unique_ptr<Crowd> create(const NavMesh& mesh, const CrowdSettings& settings = {});
  ~Crowd();
  Crowd(const Crowd&) = delete;
  Crowd& operator=(const Crowd&) = delete;

  AgentId add_agent(glm::vec3 position, const AgentParams& params);
  bool remove_agent(AgentId id);
  bool contains(AgentId id) const;
  size_t agent_count() const;
  bool set_params(AgentId id, const AgentParams& params);

  bool set_destination(AgentId id, glm::vec3 target);
  std::optional<glm::vec3> destination(AgentId id) const;  // the snapped target
  void clear_destination(AgentId id);
  void stop(AgentId id);
  void resume(AgentId id);
  bool is_stopped(AgentId id) const;
  // Moves the agent to the snapped point at once, keeping its destination; false if off the mesh.
  bool teleport(AgentId id, glm::vec3 position);

  glm::vec3 position(AgentId id) const;  // feet, on the mesh
  glm::vec3 velocity(AgentId id) const;
  // A planned path to an unreached destination exists (kept while stopped).
  bool has_path(AgentId id) const;
  bool path_pending(AgentId id) const;
  bool arrived(AgentId id) const;
  // Along the path; the straight-line distance while the path is still being planned, 0 with no
  // destination.
  float remaining_distance(AgentId id) const;

  void update(float dt);
  const CrowdSettings& settings() const;

 private:
  struct Impl;
  explicit Crowd(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace ef::nav
