/*
 * Gives the navigation tests a running engine and helpers that place boxes and agents and step
 * time in frames of 1/60 s. The constructor lays out the floor and wall, while the mesh is built
 * by the first frame or by a direct rebuild. Tests therefore add their objects first and then run
 * frames.
 */
#pragma once
// An engine with real physics colliders and the navigation system: a 20 x 20 floor (top at y = 0)
// and a wall across the middle (x in [-0.5, 0.5], z in [-6, 6]).
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/test_runtime.h"

#include "platform/scene_nav/nav_mesh_agent.h"
#include "platform/scene_nav/navigation_system.h"
#include "platform/scene_physics/box_collider.h"
#include "platform/scene_physics/mesh_collider.h"
#include "platform/scene_physics/physics_system.h"
#include "platform/scene_physics/rigidbody.h"

namespace ef::test {

// Height is ignored and the faces themselves do not count, so an agent may touch the wall.
inline bool inside_wall(glm::vec3 p) { return std::abs(p.x) < 0.5f && std::abs(p.z) < 6.0f; }

class SceneNav : public ::testing::Test {
 protected:

  SceneNav()
      : test_("ef_scene_nav", RuntimeConfig{.make_sounds = false}),
        engine_(test_.engine()),
        physics_(&test_.runtime().physics()),
        nav_(&test_.runtime().navigation()) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    box("Wall", {0, 1, 0}, {1, 2, 12});
  }

  GameObject* object(const std::string& name, glm::vec3 pos) {
    GameObject* o = engine_.create_object(name);
    o->set_position(pos);
    return o;
  }
  BoxCollider* box(const std::string& name, glm::vec3 pos, glm::vec3 size) {
    auto* c = engine_.add_component<BoxCollider>(*object(name, pos), "BoxCollider");
    // The size is written while the collider is off, so it comes on with its final shape; tests
    // rebuild right after this without running a frame.
    c->set_enabled(false);
    c->size = size;
    c->set_enabled(true);
    return c;
  }
  NavMeshAgent* agent(glm::vec3 pos, float base_offset = 0.0f) {
    GameObject* o = object("Agent", pos + glm::vec3(0, base_offset, 0));
    auto* a = engine_.add_component<NavMeshAgent>(*o, "NavMeshAgent");
    a->base_offset = base_offset;
    return a;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_.frame(1.0f / 60.0f);
  }
  // Frames until the agent is within `tolerance` of `goal`; false if it never gets there.
  bool walk_to(NavMeshAgent* a, glm::vec3 goal, int max_frames, float tolerance = 0.15f) {
    for (int i = 0; i < max_frames; ++i) {
      frames(1);
      // Takes the base offset off again to compare the feet, not the object's origin, with the
      // goal and the floor at y = 0.
      const glm::vec3 p = a->object().position() - glm::vec3(0, a->base_offset, 0);
      EXPECT_FALSE(inside_wall(p)) << "frame " << i;
      EXPECT_NEAR(p.y, 0.0f, 0.1f) << "frame " << i;
      // Being near is not enough: the agent must also have finished its path, so passing by the
      // goal does not count.
      if (glm::distance(p, goal) < tolerance && !a->has_path()) return true;
    }
    return false;
  }

  // Must stay the first member: the ones below are initialised from it, in order of declaration.
  TestRuntime test_;
  Engine& engine_;
  PhysicsSystem* physics_;
  NavigationSystem* nav_;
};

}  // namespace ef::test
