#pragma once
// Walks its object over the level's navigation mesh (see NavigationSystem).
//
// - The agent is in the crowd while it is enabled and its object shown; leaving (disable, hide,
//   destroy) forgets its destination, and coming back places it at its object's position.
// - While in the crowd the system writes the object's position each frame (feet on the mesh plus
//   base_offset in y) and turns it about y towards its velocity at angular_speed. A position set
//   by game code is taken as a warp to that point.
// - set_destination snaps the target onto the mesh and returns false, changing nothing, when it
//   is off the mesh or unreachable, or the agent is disabled. Before the agent has been placed
//   (the frame it was created, or while the mesh is missing) the target is kept and checked when
//   it is placed.
// - is_stopped halts the agent where it is and keeps the destination and path.
// - Field changes take effect at the next frame.
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/nav/nav_types.h"

namespace ef {

class NavigationSystem;

class NavMeshAgent : public Component {
 public:
  static void bind(TypeBuilder<NavMeshAgent>& b);

  float speed = 3.5f;            // m/s
  float angular_speed = 120.0f;  // deg/s
  float acceleration = 8.0f;     // m/s^2
  float stopping_distance = 0.0f;
  float radius = 0.5f;
  float height = 2.0f;
  float base_offset = 0.0f;  // object position above the feet

  bool set_destination(glm::vec3 target);
  // The snapped destination, or the object's position when there is none.
  glm::vec3 destination() const;
  void reset_path();
  bool is_stopped() const { return stopped_; }
  void set_is_stopped(bool on);
  glm::vec3 velocity() const;
  // Along the path (straight-line while it is still being planned); 0 with no destination.
  float remaining_distance() const;
  bool has_path() const;
  // Placed on the mesh and steered by the crowd.
  bool on_nav_mesh() const { return agent_.valid(); }

  // For the console and scenes: walk to the named object ("Root/Child").
  void set_destination_to(const std::string& object_path);

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  friend class NavigationSystem;
  nav::AgentParams params() const;
  glm::vec3 feet() const;

  NavigationSystem* system_ = nullptr;  // set by the system that found this agent
  nav::AgentId agent_;
  std::optional<glm::vec3> pending_;  // a destination asked for before the agent was placed
  bool stopped_ = false;
  uint64_t written_version_ = ~0ull;  // the object's transform version after the system moved it
  nav::AgentParams applied_;          // what the crowd was last given
};

}  // namespace ef
