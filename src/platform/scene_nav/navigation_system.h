#pragma once
// Builds the level's navigation mesh and runs the crowd that moves every NavMeshAgent.
//
// Mesh: built at the first frame that has an agent after the system is made or a scene loads
// (a scene without agents costs nothing), or at once by rebuild(). Its geometry is every enabled, shown, non-trigger collider without a Rigidbody (static
// geometry) on a layer of walkable_mask (default: all but layer 2). Boxes and meshes are used as
// they are; spheres and capsules as their bounding boxes. Colliders that appear later count only
// after rebuild().
//
// Frame: in input_ready, before physics and the per-frame updates, the system finds new agents,
// places them, steps the crowd by the scaled frame time (a time scale of 0 moves nothing) and
// writes the agents' objects. So update sees this frame's positions, and a destination set in
// update is planned at the next frame.
//
// Make the system after the engine and before loading a scene; it adds itself to the engine.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/handle.h"
#include "platform/core/physics_types.h"
#include "platform/core/services.h"
#include "platform/nav/crowd.h"
#include "platform/nav/nav_bake_cache.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_types.h"

namespace ef {

class Engine;
class NavMeshAgent;

class NavigationSystem : public EngineSystem, public NavigationQueries {
 public:
  explicit NavigationSystem(Engine& engine, nav::NavBuildSettings settings = {});
  ~NavigationSystem() override;
  NavigationSystem(const NavigationSystem&) = delete;
  NavigationSystem& operator=(const NavigationSystem&) = delete;

  uint32_t walkable_mask() const { return walkable_mask_; }
  void set_walkable_mask(uint32_t mask) { walkable_mask_ = mask; }
  const nav::NavBuildSettings& settings() const { return settings_; }
  void set_settings(const nav::NavBuildSettings& s) { settings_ = s; }

  // Builds from the current colliders now and places the agents again; false (with a log line)
  // when nothing walkable was found.
  bool rebuild();
  // Where baked meshes are kept between runs, one file per scene (empty: no cache). The folder
  // must be writable for the cache to fill; a folder that is not still loads every level.
  void set_bake_cache(const std::filesystem::path& dir);
  // The last build took its tiles from the cache.
  bool built_from_cache() const { return from_cache_; }
  const nav::NavMesh* mesh() const { return mesh_.get(); }
  nav::Crowd* crowd() const { return crowd_.get(); }

  // NavigationQueries
  std::optional<glm::vec3> nearest_point(glm::vec3 p) const override;
  std::vector<glm::vec3> find_path(glm::vec3 from, glm::vec3 to) const override;
  bool reachable(glm::vec3 from, glm::vec3 to) const override;

  // EngineSystem
  void input_ready() override;
  void scene_unloading() override { dirty_ = true; }

  // A NavMeshObstacle came or went: at the next frame the tiles it reaches are built again (the
  // whole mesh when it was not part of the last build).
  void obstacle_changed(uint32_t owner, bool present);

  // Called by agents.
  bool place(NavMeshAgent& a);
  void take_off(NavMeshAgent& a);
  void forget(NavMeshAgent& a);

 private:
  void find_new_agents();
  void apply_obstacle_changes();
  void write_back(NavMeshAgent& a, float dt);

  Engine& engine_;
  nav::NavBuildSettings settings_;
  uint32_t walkable_mask_ = kDefaultQueryMask;
  std::unique_ptr<nav::NavMesh> mesh_;
  std::unique_ptr<nav::Crowd> crowd_;  // after mesh_: goes first
  std::vector<Ref<NavMeshAgent>> agents_;
  std::vector<NavMeshAgent*> found_;  // scratch of find_new_agents
  std::vector<std::pair<uint32_t, bool>> obstacle_changes_;  // owner, present
  bool dirty_ = true;
  std::optional<nav::NavBakeCache> cache_;
  bool from_cache_ = false;
  bool cache_warned_ = false;
};

}  // namespace ef
