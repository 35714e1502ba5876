// Rays and sphere overlaps mapped back to components.
#include "scene_physics_fixture.h"

namespace ef::test {
namespace {

// Sends rays and spheres into small scenes and checks which components come back. Each test builds
// its own objects with the fixture's helpers and asks the physics system directly, mostly without
// running a frame, so changes of layer, trigger flag, visibility or position have to count at
// once. A ray hit names both the collider struck and an object, and for a collider on a child of a
// body that object is the body's, not the child's.
TEST_F(ScenePhysics, RayHitsChildColliderAndReportsBodyObject) {
  GameObject* ship = object("Ship", {0, 0, 0});
  auto* rb = add<Rigidbody>(ship, "Rigidbody");
  rb->set_use_gravity(false);
  GameObject* wing = object("Wing", {3, 0, 0}, ship);
  BoxCollider* wing_col = box(wing);
  auto hit = physics_->raycast({3, 10, 0}, {0, -1, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, wing_col);
  EXPECT_EQ(hit->rigidbody, rb);
  EXPECT_EQ(hit->object, ship);
  // The wing is a unit box around y = 0, so its top is at 0.5 and a ray from y = 10 travels 9.5 to
  // reach it. The last ray of this test, 9 long, stops half a unit short.
  EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
  EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);
  EXPECT_GT(hit->normal.y, 0.99f);
  EXPECT_FALSE(physics_->raycast({3, 10, 0}, {0, -1, 0}, 9.0f));
}

TEST_F(ScenePhysics, RaySkipsIgnoreLayerAndTriggersByDefault) {
  GameObject* target = object("Target", {0, 0, 0});
  box(target);
  GameObject* glass = object("Glass", {0, 3, 0});
  box(glass);
  glass->set_layer(kIgnoreRaycastLayer);
  GameObject* zone = object("Zone", {0, 6, 0});
  BoxCollider* zone_col = box(zone);
  zone_col->set_trigger(true);

  struct Case {
    uint32_t mask;
    GameObject* expected;
  };
  // From above, the ray meets the zone, then the glass, then the target. The default mask passes
  // the glass and reaches the target. All layers together stop at the glass, because the zone is
  // still a trigger. A mask of layer 5 alone matches none of them.
  for (const Case& c : {Case{kDefaultQueryMask, target}, Case{kAllLayers, glass}, Case{1u << 5, nullptr}}) {
    SCOPED_TRACE(c.mask);
    auto hit = physics_->raycast({0, 10, 0}, {0, -1, 0}, 20, c.mask);
    EXPECT_EQ(hit ? hit->object : nullptr, c.expected);
  }
  zone_col->set_trigger(false);  // at once, no step needed
  auto hit = physics_->raycast({0, 10, 0}, {0, -1, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, zone);
  // With the zone hidden the ray goes on through the glass, which the default mask still skips,
  // down to the target.
  zone->set_active(false);
  hit = physics_->raycast({0, 10, 0}, {0, -1, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, target);
}

TEST_F(ScenePhysics, LayerChangeTakesEffectForQueries) {
  GameObject* target = object("Target", {0, 0, 0});
  box(target);
  target->set_layer(kIgnoreRaycastLayer);
  EXPECT_FALSE(physics_->raycast({0, 10, 0}, {0, -1, 0}, 20));
  target->set_layer(0);
  EXPECT_TRUE(physics_->raycast({0, 10, 0}, {0, -1, 0}, 20));

  // On a moving body of two colliders: a layer is the object's own, its children keep theirs.
  GameObject* ship = object("Ship", {10, 0, 0});
  add<Rigidbody>(ship, "Rigidbody")->set_use_gravity(false);
  box(ship);
  GameObject* wing = object("Wing", {13, 0, 0}, ship);
  box(wing);
  const auto seen = [&](float x) {
    auto hit = physics_->raycast({x, 10, 0}, {0, -1, 0}, 20);
    return hit ? hit->object : nullptr;
  };
  // Only the ship's own box leaves the rays. The wing's box at x = 13 still answers, and the
  // answer is the ship because the body is there. The second half swaps the layers to show that
  // neither change leaks into the other collider.
  ship->set_layer(kIgnoreRaycastLayer);
  EXPECT_EQ(seen(10), nullptr);
  EXPECT_EQ(seen(13), ship);
  wing->set_layer(kIgnoreRaycastLayer);
  ship->set_layer(0);
  EXPECT_EQ(seen(10), ship);
  EXPECT_EQ(seen(13), nullptr);
}

TEST_F(ScenePhysics, OverlapSphereReturnsExactlyTheTouchingColliders) {
  SphereCollider* near_ball = add<SphereCollider>(object("Ball", {0, 0, 0}), "SphereCollider");
  BoxCollider* side = box(object("Side", {1.5f, 0, 0}));      // face at x = 1
  box(object("Far", {5, 0, 0}));
  GameObject* cart = object("Cart", {0, 0, -1.5f});
  add<Rigidbody>(cart, "Rigidbody")->set_use_gravity(false);
  BoxCollider* front = box(object("Front", {0, 0, -1.5f}, cart));
  BoxCollider* back = box(object("Back", {0, 0, -2.5f}, cart));  // beyond the sphere
  // At this place the box would reach into the sphere, so being hidden is the only thing that
  // keeps it out of the result.
  GameObject* hidden = object("Hidden", {0, 1, 0});
  box(hidden);
  hidden->set_active(false);

  std::vector<Collider*> got = physics_->overlap_sphere({0, 0, 0}, 1.2f);
  std::vector<Collider*> want{near_ball, side, front};
  // Pointers are sorted on both sides so that this check is about membership alone. The order is
  // checked separately by asking again and comparing the unsorted lists.
  std::sort(want.begin(), want.end());
  std::vector<Collider*> sorted = got;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, want);
  EXPECT_EQ(physics_->overlap_sphere({0, 0, 0}, 1.2f), got);  // stable order
  EXPECT_EQ(std::count(got.begin(), got.end(), back), 0);
  // The far box is not part of the answer, so an entry left over from before the call would show
  // up in the comparison.
  std::vector<Collider*> kept{back, back};  // a caller's list: what it held goes
  physics_->overlap_sphere({0, 0, 0}, 1.2f, kAllLayers, kept);
  EXPECT_EQ(kept, got);

  side->object().set_layer(7);
  EXPECT_EQ(physics_->overlap_sphere({0, 0, 0}, 1.2f, 1u << 7), std::vector<Collider*>{side});
  EXPECT_TRUE(physics_->check_sphere({1.5f, 0, 0}, 0.1f));
  // The sphere spans x from 2.5 to 3.5, in the gap between the side box, which ends at 2, and the
  // far one, which starts at 4.5.
  EXPECT_FALSE(physics_->check_sphere({3, 0, 0}, 0.5f));
}

TEST_F(ScenePhysics, ScaledCollidersAndBuiltInMeshes) {
  GameObject* big = object("Big", {0, 0, 0});
  big->set_local_scale({4, 1, 1});
  box(big);  // 4 wide
  EXPECT_TRUE(physics_->raycast({1.9f, 10, 0}, {0, -1, 0}, 20));
  EXPECT_FALSE(physics_->raycast({2.1f, 10, 0}, {0, -1, 0}, 20));

  GameObject* ground = object("Ground", {20, 0, 0});
  // The scaled plane reaches 10 units either way from x = 20, so a ray at 29 hits it and one at 31
  // passes the edge at 30.
  ground->set_local_scale({2, 1, 2});
  auto* plane = add<MeshCollider>(ground, "MeshCollider");  // "plane": 10 x 10, here 20 x 20
  auto hit = physics_->raycast({29, 5, 0}, {0, -1, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, plane);
  EXPECT_NEAR(hit->distance, 5.0f, 1e-3f);
  EXPECT_FALSE(physics_->raycast({31, 5, 0}, {0, -1, 0}, 20));
}

TEST_F(ScenePhysics, QueriesSeeObjectsMovedByGameCodeThisFrame) {
  GameObject* post = object("Post", {0, 0, 0});
  box(post);
  GameObject* crate = object("Crate", {0, 0, 0});
  add<Rigidbody>(crate, "Rigidbody")->set_kinematic(true);
  box(crate);
  // One frame with both boxes at the origin comes first, so that the later queries have an old
  // place to wrongly find them in.
  frames(1);
  // Moved between frames, queried before any physics step.
  post->set_position({5, 0, 0});
  crate->set_position({-5, 0, 0});
  auto at_post = physics_->raycast({5, 5, 0}, {0, -1, 0}, 10);
  ASSERT_TRUE(at_post);
  EXPECT_EQ(at_post->object, post);
  EXPECT_FALSE(physics_->check_sphere({0, 0, 0}, 0.2f)) << "nothing is left where both stood";
  auto near_crate = physics_->overlap_sphere({-5, 0, 0}, 0.3f);
  ASSERT_EQ(near_crate.size(), 1u);
  EXPECT_EQ(&near_crate[0]->object(), crate);

  // Moved again after a query, and a collider carried by a parent that has none of its own.
  post->set_position({8, 0, 0});
  EXPECT_TRUE(physics_->check_sphere({8, 0, 0}, 0.2f));
  GameObject* cart = object("Cart", {0, 0, 10});
  box(object("Load", {0, 0, 10}, cart));
  frames(1);
  // Only the parent is moved. Its child was placed at z = 10 in world space, the same as the
  // parent, so it must now be found at z = 20.
  cart->set_position({0, 0, 20});
  EXPECT_TRUE(physics_->check_sphere({0, 0, 20}, 0.2f)) << "the child moved with its parent";
  EXPECT_FALSE(physics_->check_sphere({0, 0, 10}, 0.2f));
}

}  // namespace
}  // namespace ef::test
