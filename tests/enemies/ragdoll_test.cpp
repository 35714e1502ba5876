// The corpse: bodies that followed the animation fall from their pose, hold together at their
// joints, and come to rest on the floor.
#include "enemy_fixture.h"

namespace ef {
namespace {

using test::EnemyTest;

class Ragdoll : public EnemyTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(Ragdoll, FallsAndComesToRestOnTheFloor) {
  rakip_kodu* e = spawn(GetParam(), {-6, 0, 4});
  world_.frames(5);
  for (auto& b : e->rb) EXPECT_TRUE(b->is_kinematic);
  std::vector<glm::vec3> start;
  for (auto& b : e->rb) start.push_back(b->object().position());
  const float size = e->offset.y;  // the variants are one body scaled

  e->yan();
  world_.frames(6 * 60);
  GameObject* pelvis = e->rb[0] ? &e->rb[0]->object() : nullptr;
  ASSERT_NE(pelvis, nullptr);
  for (size_t i = 0; i < e->rb.size(); ++i) {
    Rigidbody& b = *e->rb[i];
    const glm::vec3 p = b.object().position();
    EXPECT_FALSE(b.is_kinematic);
    EXPECT_TRUE(b.is_sleeping() || b.speed() < 0.05f) << b.object().name() << " still moves at " << b.speed();
    EXPECT_GT(p.y, -0.05f * size) << b.object().name() << " sank into the floor";
    EXPECT_LT(p.y, 0.6f * size) << b.object().name() << " did not fall";
    // Held by its joints: no part flies off.
    EXPECT_LT(glm::distance(p, pelvis->position()), 1.2f * size) << b.object().name();
    EXPECT_LT(glm::distance(glm::vec2(p.x, p.z), glm::vec2(start[i].x, start[i].z)), 1.5f * size);
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, Ragdoll, ::testing::Values("normal", "elite", "pink"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(EnemyTest, LivingLimbsFollowTheRunAnimation) {
  rakip_kodu* e = spawn("normal", {-6, 0, 4});
  e->tetikle();
  world_.frames(2);
  GameObject& thigh = *e->object().find_child("Pelvis")->find_child("ThighL");
  const glm::quat a = thigh.local_rotation();
  float swing = 0.0f;
  for (int i = 0; i < 42; ++i) {  // one stride
    world_.frames(1);
    swing = std::max(swing, glm::angle(a * glm::inverse(thigh.local_rotation())));
  }
  EXPECT_EQ(e->anim->state(), "run");
  EXPECT_GT(swing, glm::radians(30.0f));
  for (auto& b : e->rb) EXPECT_TRUE(b->is_kinematic);
}

}  // namespace
}  // namespace ef
