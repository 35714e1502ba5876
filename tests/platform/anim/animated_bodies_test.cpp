// Bodies on parts the animation moves are found by rays where the parts stand, through the
// whole skeleton being written each frame and a part changing bones on the way.
#include <glm/gtc/matrix_transform.hpp>

#include "anim_fixture.h"
#include "platform/core/physics_types.h"
#include "platform/scene_physics/box_collider.h"
#include "platform/scene_physics/rigidbody.h"

namespace ef::test {
namespace {

// ArmL slides along x, ArmR turns about y, the root of the rig is left alone.
constexpr const char* kSwing = R"({
  "clips": {
    "swing": {"length": 1, "loop": true, "tracks": [
      {"path": "ArmL", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [10, 0, 0]}]},
      {"path": "ArmR", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 90, 0]}]}]}
  },
  "states": {"swing": {"clip": "swing"}},
  "default_state": "swing"
})";

glm::mat4 walked_matrix(const GameObject& o) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), o.local_position()) * glm::mat4_cast(o.local_rotation());
  m = glm::scale(m, o.local_scale());
  return o.parent() ? walked_matrix(*o.parent()) * m : m;
}

using AnimatedBodies = AnimTest;

TEST_F(AnimatedBodies, RaysFindABodyOnAnAnimatedPartWhereItStandsAcrossAReparent) {
  write_anim("swing", kSwing);
  Animator* a = rig("swing");
  GameObject& arm_l = part(a, "ArmL");
  GameObject& arm_r = part(a, "ArmR");
  // The hand hangs off the arm by an unwatched wrist, so the change reaches it two levels down.
  GameObject* wrist = engine().create_object("Wrist", &arm_l);
  wrist->set_local_position({0, 0, -2});
  GameObject* hand = engine().create_object("Hand", wrist);
  hand->set_local_position({0, 0, -1});
  engine().add_component<Rigidbody>(*hand, "Rigidbody")->set_kinematic(true);
  engine().add_component<BoxCollider>(*hand, "BoxCollider")->size = glm::vec3(0.5f);
  auto& physics = engine().service<PhysicsQueries>();
  GameObject* ground = engine().create_object("Ground");  // moved by game code while animated
  auto check = [&](int frame) {
    const glm::vec3 at = hand->position();
    EXPECT_NEAR(glm::length(at - glm::vec3(walked_matrix(*hand)[3])), 0.0f, 1e-4f) << "frame " << frame;
    auto hit = physics.raycast(at + glm::vec3(0, 5, 0), {0, -1, 0}, 10);
    ASSERT_TRUE(hit) << "frame " << frame << " at " << at.x << ", " << at.z;
    EXPECT_EQ(hit->object, hand) << "frame " << frame;
    EXPECT_NEAR(hit->point.y, at.y + 0.25f, 1e-3f) << "frame " << frame;
  };
  for (int f = 1; f <= 12; ++f) {
    frames(1, 1.0f / 30.0f);  // a query poses what moved since the step: the late update's writes
    check(f);
    if (f == 4) wrist->set_parent(&arm_r, false);  // to the turning arm, keeping its offset
    if (f == 8) {
      a->object().set_parent(ground, true);
      ground->set_position({0, 0, 3});  // the rig's own parent moves
    }
  }
  EXPECT_GT(glm::length(hand->position() - glm::vec3(0, 0, -3)), 1.0f) << "the hand did move";
}

}  // namespace
}  // namespace ef::test
