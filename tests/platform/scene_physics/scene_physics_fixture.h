/*
 * Gives the physics tests a running engine without sounds, short helpers for building objects and
 * colliders in it, and a component that keeps the events it receives. The recorder is registered
 * as a component type through the runtime's configuration, so tests add it by name like the
 * built-in ones. A test places objects, adds components, runs frames and then reads the recorder's
 * lists, which grow in order of arrival until the test clears them.
 */
#pragma once
// An engine with the physics system on real Bullet, plus a probe component that records what
// the physics layer hands to components.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_runtime.h"

#include "platform/scene_physics/character_controller.h"
#include "platform/scene_physics/box_collider.h"
#include "platform/scene_physics/capsule_collider.h"
#include "platform/scene_physics/mesh_collider.h"
#include "platform/scene_physics/sphere_collider.h"
#include "platform/scene_physics/fixed_joint.h"
#include "platform/scene_physics/physics_system.h"
#include "platform/scene_physics/rigidbody.h"

namespace ef::test {

struct Probe : Component {
  std::vector<CollisionInfo> hits;
  std::vector<TriggerInfo> enters, stays;
  std::vector<ControllerHitInfo> controller_hits;
  std::function<void(Probe&, const CollisionInfo&)> on_hit;

  void on_collision_enter(const CollisionInfo& i) override {
    hits.push_back(i);
    // The hit is stored before the handler runs, so it is already on record when the handler hides
    // or destroys objects.
    if (on_hit) on_hit(*this, i);
  }
  void on_trigger_enter(const TriggerInfo& i) override { enters.push_back(i); }
  void on_trigger_stay(const TriggerInfo& i) override { stays.push_back(i); }
  void on_controller_hit(const ControllerHitInfo& i) override { controller_hits.push_back(i); }
};

class ScenePhysics : public ::testing::Test {
 protected:

  ScenePhysics()
      : test_("ef_scene_physics", config()),
        dir_(test_.dir()),
        engine_(test_.engine()),
        physics_(&test_.runtime().physics()) {}

  static RuntimeConfig config() {
    RuntimeConfig c;
    c.make_sounds = false;
    c.extra_components = [](TypeRegistry& r) { r.add<Probe>("Probe"); };
    return c;
  }

  GameObject* object(const std::string& name, glm::vec3 pos, GameObject* parent = nullptr) {
    GameObject* o = engine_.create_object(name, parent);
    o->set_position(pos);
    return o;
  }
  template <class T>
  T* add(GameObject* o, const std::string& type) {
    T* c = engine_.add_component<T>(*o, type);
    EXPECT_NE(c, nullptr) << type;
    return c;
  }
  BoxCollider* box(GameObject* o, glm::vec3 size = glm::vec3(1.0f)) {
    // Fields first, then enable, as the scene loader does.
    auto* c = add<BoxCollider>(o, "BoxCollider");
    c->set_enabled(false);
    c->size = size;
    c->set_enabled(true);
    return c;
  }
  // A static floor whose top is at y = 0.
  BoxCollider* floor(const std::string& name = "Floor") {
    return box(object(name, {0, -0.5f, 0}), {20, 1, 20});
  }
  // Time advances in fixed sixtieths of a second whatever the machine's speed, so 60 frames are
  // one second of game time.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_.frame(1.0f / 60.0f);
  }

  // This must stay the first member: the folder, engine and physics members below refer into it,
  // and members are initialised in the order they are declared.
  TestRuntime test_;
  const std::filesystem::path& dir_;  // the assets folder, empty at the start
  Engine& engine_;
  PhysicsSystem* physics_;
};

}  // namespace ef::test
