// A hidden object's body is kept aside whole (a pooled bullet's, a casing's) and must be gone
// from the world while hidden, and whole again when shown: placed where its object now is, at
// rest, meeting what it touches there. Destroying it while hidden removes it for good.
#include "scene_physics_fixture.h"

namespace ef::test {
namespace {

struct HiddenBody : ScenePhysics {
  HiddenBody() {
    floor();
    ball_obj = object("Ball", {0, 3, 0});
    body = add<Rigidbody>(ball_obj, "Rigidbody");
    body->set_use_gravity(false);
    ball = add<SphereCollider>(ball_obj, "SphereCollider");
    probe = add<Probe>(ball_obj, "Probe");
  }
  bool ray_hits_ball(glm::vec3 at) {
    auto hit = physics_->raycast(at + glm::vec3(0, 5, 0), {0, -1, 0}, 4.9f);
    return hit && hit->collider == ball;
  }
  GameObject* ball_obj;
  Rigidbody* body;
  SphereCollider* ball;
  Probe* probe;
};

TEST_F(HiddenBody, IsOutOfQueriesAndStepsWhileHidden) {
  frames(1);
  ASSERT_TRUE(ray_hits_ball({0, 3, 0}));
  body->set_velocity({0, -5, 0});
  ball_obj->set_active(false);
  EXPECT_FALSE(ray_hits_ball({0, 3, 0}));
  EXPECT_TRUE(physics_->overlap_sphere({0, 3, 0}, 1.0f).empty());
  frames(60);  // a second of steps: it neither falls to the floor nor meets it
  EXPECT_NEAR(ball_obj->position().y, 3.0f, 1e-4f);
  EXPECT_TRUE(probe->hits.empty());
}

TEST_F(HiddenBody, ShownAgainItStartsAtRestWhereItsObjectIsAndMeetsWhatIsThere) {
  frames(1);
  body->set_velocity({4, 0, 0});
  ball_obj->set_active(false);
  ball_obj->set_position({5, 0.6f, 0});  // moved while hidden, as the pool does
  ball_obj->set_active(true);
  EXPECT_EQ(glm::length(body->velocity()), 0.0f);
  EXPECT_TRUE(ray_hits_ball({5, 0.6f, 0}));
  EXPECT_FALSE(ray_hits_ball({0, 3, 0}));
  body->set_use_gravity(true);
  frames(30);
  EXPECT_EQ(probe->hits.size(), 1u);  // it fell onto the floor, simulated again
  EXPECT_NEAR(ball_obj->position().x, 5.0f, 0.05f);
}

TEST_F(HiddenBody, DestroyedWhileHiddenItIsGoneForGood) {
  frames(1);
  ball_obj->set_active(false);
  engine_.destroy(ball_obj);
  frames(1);
  EXPECT_FALSE(physics_->raycast({0, 8, 0}, {0, -1, 0}, 4.9f).has_value());
  GameObject* other = object("Other", {0, 3, 0});
  add<Rigidbody>(other, "Rigidbody")->set_use_gravity(false);
  auto* c = add<SphereCollider>(other, "SphereCollider");
  auto hit = physics_->raycast({0, 8, 0}, {0, -1, 0}, 4.9f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, c);
}

// A moving body whose only collider sits on a child that is hidden (a spent bomb's case) stays a
// body touching nothing until the child is shown again.
TEST_F(ScenePhysics, BodyLeftWithoutCollidersTouchesNothingUntilOneIsBack) {
  floor();
  GameObject* bomb = object("Bomb", {0, 0.5f, 0});
  add<Rigidbody>(bomb, "Rigidbody");
  auto* probe = add<Probe>(bomb, "Probe");
  GameObject* shell = object("Shell", {0, 0.5f, 0}, bomb);
  BoxCollider* shell_box = box(shell, glm::vec3(0.4f));
  frames(20);
  ASSERT_NEAR(bomb->position().y, 0.2f, 0.05f);  // resting on the floor
  const auto struck = [&] {
    auto hit = physics_->raycast(bomb->position() + glm::vec3(0, 3, 0), {0, -1, 0}, 10);
    return hit ? hit->collider : nullptr;
  };
  EXPECT_EQ(struck(), shell_box);

  shell->set_active(false);
  EXPECT_NE(struck(), shell_box);
  EXPECT_EQ(std::count(physics_->overlap_sphere(bomb->position(), 0.1f).begin(),
                       physics_->overlap_sphere(bomb->position(), 0.1f).end(), shell_box), 0);
  frames(30);
  EXPECT_LT(bomb->position().y, -0.5f) << "nothing holds it up";

  const size_t hits = probe->hits.size();
  bomb->set_position({0, 2, 0});
  shell->set_active(true);
  frames(90);
  EXPECT_NEAR(bomb->position().y, 0.2f, 0.05f) << "it lands on the floor again";
  EXPECT_GT(probe->hits.size(), hits);
  EXPECT_EQ(struck(), shell_box);
}

}  // namespace
}  // namespace ef::test
