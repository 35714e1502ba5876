// The character capsule: sliding along walls, hit reports, standing on floors, being seen.
#include "scene_physics_fixture.h"

namespace ef::test {
namespace {

// Walks a capsule controller around a scene of one floor and one static wall, and checks where it
// ends up and what the probes beside it were told. The constructor builds the scene and sets the
// controller's centre while it is disabled, so that enabling it starts from the final shape. The
// tests then move or teleport the player, and run frames where physics steps are needed. The
// object's position is at the feet, so a standing player is expected one skin width above the
// floor's top at y = 0.
struct Walker : ScenePhysics {
  Walker() {
    floor();
    wall_obj = object("Wall", {2.5f, 2, 0});
    wall = box(wall_obj, {1, 4, 20});  // face at x = 2
    player = object("Player", {0, 0.1f, 0});
    cc = add<CharacterController>(player, "CharacterController");
    cc->set_enabled(false);
    cc->center = {0, 0.9f, 0};  // object position at the feet
    cc->set_enabled(true);
    probe = add<Probe>(player, "Probe");
  }
  GameObject* wall_obj;
  BoxCollider* wall;
  GameObject* player;
  CharacterController* cc;
  Probe* probe;
};

TEST_F(Walker, StandsOnFloorWithFeetAtObjectPosition) {
  EXPECT_TRUE(cc->move({0, -0.5f, 0}));
  EXPECT_TRUE(cc->is_grounded());
  EXPECT_NEAR(player->position().y, cc->skin_width, 0.01f);
}

TEST_F(Walker, SlidesAlongWallAndReportsTheHit) {
  cc->move({0, -0.5f, 0});
  probe->controller_hits.clear();
  // Thirty steps of 0.1 would carry the player 3 units along both axes. The wall's face at x = 2
  // cuts x short, while z has to pass 2.5.
  for (int i = 0; i < 30; ++i) {
    cc->move({0.1f, -0.05f, 0.1f});
    frames(1);
  }
  EXPECT_NEAR(player->position().x, 2.0f - cc->radius - cc->skin_width, 0.02f);
  EXPECT_GT(player->position().z, 2.5f);  // kept going along the wall
  EXPECT_NEAR(player->position().y, cc->skin_width, 0.02f);
  const ControllerHitInfo* wall_hit = nullptr;
  // Floor contacts can be in the same list, so the wall's hit is picked by collider. The pointer
  // stays valid because nothing more is recorded after this.
  for (const auto& h : probe->controller_hits)
    if (h.collider == wall) wall_hit = &h;
  ASSERT_NE(wall_hit, nullptr);
  EXPECT_EQ(wall_hit->object, wall_obj);
  EXPECT_EQ(wall_hit->rigidbody, nullptr);
  EXPECT_LT(wall_hit->normal.x, -0.9f);
  EXPECT_NEAR(glm::length(wall_hit->move_direction), 1.0f, 1e-3f);
  EXPECT_GT(wall_hit->move_length, 0.0f);
}

TEST_F(Walker, VelocityIsFrameMotionOverFrameTime) {
  cc->move({0, -0.5f, 0});
  frames(1);
  // Both moves fall in one frame and add up: 0.05 units in 1/60 s is 3 units a second on each
  // axis.
  cc->move({0.05f, 0, 0});
  cc->move({0, 0, 0.05f});
  EXPECT_NEAR(cc->velocity().x, 3.0f, 0.01f);
  EXPECT_NEAR(cc->velocity().z, 3.0f, 0.01f);
}

TEST_F(Walker, RaysHitTheCapsuleAndTeleportsAreFollowed) {
  auto hit = physics_->raycast({0, 0.9f, -5}, {0, 0, 1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, cc);
  EXPECT_EQ(hit->object, player);
  player->set_position({-5, 0, 0});
  frames(1);
  hit = physics_->raycast({-5, 0.9f, -5}, {0, 0, 1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, player);
}

TEST_F(Walker, BlocksBodiesAndIsSeenByTriggers) {
  GameObject* zone_obj = object("Zone", {0, 1, 0});
  box(zone_obj, glm::vec3(3.0f))->set_trigger(true);
  Probe* zone_probe = add<Probe>(zone_obj, "Probe");
  GameObject* crate = object("Crate", {0, 4, 0});
  add<Rigidbody>(crate, "Rigidbody");
  box(crate, glm::vec3(0.5f));
  cc->move({0, -0.5f, 0});
  frames(90);
  // Resting on the capsule's top, 1.8 tall.
  EXPECT_NEAR(crate->position().y, 1.8f + 0.25f, 0.1f);
  ASSERT_FALSE(zone_probe->enters.empty());
  // The controller stands inside the zone from the start, while the crate's underside starts at
  // 3.75, above the zone's top at 2.5, so the controller has to be the first to enter.
  EXPECT_EQ(zone_probe->enters[0].other, cc);
  ASSERT_FALSE(probe->hits.empty());
  EXPECT_EQ(probe->hits[0].object, crate);
}

TEST_F(Walker, RigidbodyNextToControllerIsIgnoredWithLogLine) {
  add<Rigidbody>(player, "Rigidbody");
  EXPECT_EQ(engine_.log().lines().size(), 1u);
  cc->move({0, -0.5f, 0});
  frames(30);
  EXPECT_NEAR(player->position().y, cc->skin_width, 0.01f);
}

}  // namespace
}  // namespace ef::test
