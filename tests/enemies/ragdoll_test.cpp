// The corpse: bodies that followed the animation fall from their pose, hold together at their
// joints, and come to rest on the floor.
#include "enemy_fixture.h"

namespace ef {
namespace {

using test::EnemyTest;

struct Corpse {
  const char* kind;
  int seconds;  // a tall body tips slowly: the boss needs longer to come down and settle
  float scale = 1.0f;  // taller still: tips slower than the physics' fixed sleep delay
};

class Ragdoll : public EnemyTest, public ::testing::WithParamInterface<Corpse> {};

TEST_P(Ragdoll, FallsAndComesToRestOnTheFloor) {
  const float scale = GetParam().scale;
  rakip_kodu* e = spawn(GetParam().kind, {-6, 0, 4},
                        [&](rakip_kodu& r) { r.object().set_local_scale(glm::vec3(scale)); });
  world_.frames(5);
  for (auto& b : e->rb) EXPECT_TRUE(b->is_kinematic);
  std::vector<glm::vec3> start;
  for (auto& b : e->rb) start.push_back(b->object().position());
  const float size = e->offset.y * scale;  // the variants are one body scaled

  auto top = [&] {
    float y = 0.0f;
    for (auto& b : e->rb) y = std::max(y, b->object().position().y);
    return y;
  };
  const float standing = top();

  e->yan();
  for (int f = 0; f < GetParam().seconds * 60; ++f) {
    world_.frames(1);
    // Asleep while still upright, it would stand there dead for good.
    if (top() > 0.5f * standing) {
      for (auto& b : e->rb) {
        ASSERT_FALSE(b->is_sleeping()) << b->object().name() << " sleeps standing";
      }
    }
  }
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

INSTANTIATE_TEST_SUITE_P(Variants, Ragdoll,
                         ::testing::Values(Corpse{"normal", 6}, Corpse{"elite", 6}, Corpse{"pink", 6},
                                           Corpse{"boss", 12}, Corpse{"boss", 12, 1.5f}),
                         [](const auto& info) {
                           return std::string(info.param.kind) + (info.param.scale != 1.0f ? "_taller" : "");
                         });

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
