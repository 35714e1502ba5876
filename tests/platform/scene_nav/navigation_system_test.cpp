// Which colliders become walkable geometry, and rebuilding.
#include <gtest/gtest.h>

#include "scene_nav_fixture.h"

namespace ef::test {
namespace {

// Whether the floor at (x, z) is walkable: a snap with a tiny reach stays where it was.
bool walkable_at(const nav::NavMesh& m, float x, float z) {
  // The reach is 0.05 sideways and 0.3 up and down. A point found at the rim of a hole still
  // fails, as it must lie within 0.01 of the asked x and z.
  auto p = m.nearest_point({x, 0, z}, {0.05f, 0.3f, 0.05f});
  return p && std::abs(p->x - x) < 0.01f && std::abs(p->z - z) < 0.01f;
}

TEST_F(SceneNav, OnlyStaticSolidCollidersOnWalkableLayersAreGeometry) {
  struct Case {
    const char* what;
    // Changes the finished crate before the rebuild; blocks tells whether it should still cut into
    // the floor.
    std::function<void(BoxCollider*)> make;
    bool blocks;
  };
  const Case cases[] = {
      {"plain static box", [](BoxCollider*) {}, true},
      {"trigger", [](BoxCollider* c) { c->set_trigger(true); }, false},
      {"dynamic body", [](BoxCollider* c) { c->engine().add_component<Rigidbody>(c->object(), "Rigidbody"); }, false},
      {"kinematic body",
       [](BoxCollider* c) { c->engine().add_component<Rigidbody>(c->object(), "Rigidbody")->set_kinematic(true); },
       false},
      {"ignore-raycast layer", [](BoxCollider* c) { c->object().set_layer(2); }, false},
      {"disabled", [](BoxCollider* c) { c->set_enabled(false); }, false},
      {"hidden", [](BoxCollider* c) { c->object().set_active(false); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BoxCollider* crate = box("Crate", {5, 1, -3}, {3, 2, 3});
    c.make(crate);
    ASSERT_TRUE(nav_->rebuild());
    // The crate stands on the floor from y = 0 to 2, so its own top is beyond the 0.3 reach and
    // cannot pass for floor.
    EXPECT_EQ(!walkable_at(*nav_->mesh(), 5, -3), c.blocks);
    // The mirrored spot has no crate and must stay walkable, which rules out a mesh that is simply
    // missing there.
    EXPECT_TRUE(walkable_at(*nav_->mesh(), -5, -3));
    engine_.destroy(&crate->object());
    frames(1);
  }
}

TEST_F(SceneNav, MeshColliderPlaneIsWalkableWhereItIs) {
  GameObject* deck = object("Deck", {0, 5, 30});
  // The deck covers x from -10 to 10 and z from 20 to 40, so the point asked for below lies 2 m
  // inside its edges.
  deck->set_local_scale({2, 1, 2});  // 20 x 20
  engine_.add_component<MeshCollider>(*deck, "MeshCollider");
  ASSERT_TRUE(nav_->rebuild());
  auto p = nav_->mesh()->nearest_point({8, 5, 38});
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->y, 5.0f, 0.05f);
  EXPECT_NEAR(p->x, 8.0f, 0.05f);
}

TEST_F(SceneNav, RebuildKeepsAgentsGoingAndSeesNewWalls) {
  NavMeshAgent* a = agent({-5, 0, 8});
  frames(1);
  ASSERT_TRUE(a->set_destination({5, 0, 8}));
  frames(20);
  // The gate fills z from 7 to 10, the floor's edge, and leaves just 1 m beside the wall's end at
  // z = 6.
  box("Gate", {0, 1, 8.5f}, {1, 2, 3});  // closes the way round the wall's +z end
  ASSERT_TRUE(nav_->rebuild());
  EXPECT_TRUE(a->on_nav_mesh());
  frames(2);
  EXPECT_TRUE(a->has_path());
  // The old way was 10 m at most; the detour past z = -6 is about 30 m from the start.
  EXPECT_GT(a->remaining_distance(), 25.0f);  // round the -z end now
  EXPECT_TRUE(walk_to(a, {5, 0, 8}, 20 * 60));
}

TEST_F(SceneNav, NoGeometryMeansNoMeshAndAgentsWait) {
  // An empty mask matches no layer, so neither floor nor wall is collected.
  nav_->set_walkable_mask(0);
  NavMeshAgent* a = agent({-5, 0, 0});
  frames(2);
  EXPECT_EQ(nav_->mesh(), nullptr);
  EXPECT_FALSE(a->on_nav_mesh());
  EXPECT_EQ(a->object().position(), glm::vec3(-5, 0, 0));
  nav_->set_walkable_mask(kDefaultQueryMask);
  ASSERT_TRUE(nav_->rebuild());
  // The rebuild itself places the waiting agent; no frame runs in between.
  EXPECT_TRUE(a->on_nav_mesh());
}

}  // namespace
}  // namespace ef::test
