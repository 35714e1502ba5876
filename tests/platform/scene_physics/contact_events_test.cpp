// Collision and trigger events: who receives them, what they say, and handlers that change
// the scene while events are being delivered.
#include "scene_physics_fixture.h"

namespace ef::test {
namespace {

// A compound body: the collider sits on a child of the body's object, below the body origin.
struct CompoundDrop : ScenePhysics {
  CompoundDrop() {
    ground = floor();
    crate = object("Crate", {0, 2, 0});
    rb = add<Rigidbody>(crate, "Rigidbody");
    hull = object("Hull", {0, 1.75f, 0}, crate);
    hull_col = box(hull);
    floor_probe = add<Probe>(&ground->object(), "Probe");
    crate_probe = add<Probe>(crate, "Probe");
    hull_probe = add<Probe>(hull, "Probe");
  }
  BoxCollider* ground;
  GameObject* crate;
  Rigidbody* rb;
  GameObject* hull;
  BoxCollider* hull_col;
  Probe *floor_probe, *crate_probe, *hull_probe;
};

TEST_F(CompoundDrop, CollisionEnterReachesEverySideOnceFromItsOwnView) {
  frames(120);
  ASSERT_EQ(floor_probe->hits.size(), 1u);
  const CollisionInfo& f = floor_probe->hits[0];
  EXPECT_EQ(f.collider, hull_col);
  EXPECT_EQ(f.rigidbody, rb);
  EXPECT_EQ(f.object, crate);  // the body's object, not the child's
  EXPECT_EQ(f.own_collider, ground);
  ASSERT_FALSE(f.contacts.empty());
  EXPECT_LT(f.contacts[0].normal.y, -0.9f);  // out of the crate, down towards the floor
  EXPECT_GT(f.relative_velocity.y, 1.0f);     // floor minus crate: the crate was falling

  for (Probe* p : {crate_probe, hull_probe}) {
    ASSERT_EQ(p->hits.size(), 1u);
    const CollisionInfo& c = p->hits[0];
    EXPECT_EQ(c.collider, ground);
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.object, &ground->object());
    EXPECT_EQ(c.own_collider, hull_col);
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_GT(c.contacts[0].normal.y, 0.9f);
    EXPECT_LT(c.relative_velocity.y, -1.0f);
  }
  EXPECT_NEAR(hull->position().y, 0.5f, 0.05f);
  EXPECT_NEAR(crate->position().y, 0.75f, 0.05f);
}

TEST_F(CompoundDrop, HandlerDestroyingOtherAndHidingSelfStopsLaterDelivery) {
  // Whichever side hears first hides and destroys the other object and hides its own: the
  // rest of that event, including a second probe on the same object, and the other pairs of
  // the compound must not arrive. (Destroy alone is deferred to the end of the frame.)
  Probe* second_floor = add<Probe>(&ground->object(), "Probe");
  Probe* second_hull = add<Probe>(hull, "Probe");
  // Counted outside the probes: the destroyed object's probes are gone afterwards.
  int heard = 0;
  bool floor_heard = false;
  auto count = [&](Probe& self, const CollisionInfo&) {
    ++heard;
    floor_heard = floor_heard || &self.object() == &ground->object();
  };
  auto act = [&](Probe& self, const CollisionInfo& info) {
    count(self, info);
    info.object->set_active(false);
    engine_.destroy(info.object);
    self.object().set_active(false);
  };
  floor_probe->on_hit = act;
  hull_probe->on_hit = act;
  crate_probe->on_hit = act;
  second_floor->on_hit = count;
  second_hull->on_hit = count;
  frames(60);
  EXPECT_EQ(heard, 1);
  // The floor destroyed the crate, or the crate side destroyed the floor.
  EXPECT_EQ(engine_.find("Crate") == nullptr, floor_heard);
  EXPECT_EQ(engine_.find("Floor") == nullptr, !floor_heard);
  EXPECT_FALSE(physics_->raycast({0, 10, 0}, {0, -1, 0}, 20));
}

struct TriggerZone : ScenePhysics {
  TriggerZone() {
    GameObject* zone_obj = object("Zone", {0, 0, 0});
    zone = box(zone_obj, glm::vec3(2.0f));
    zone->set_trigger(true);
    zone_probe = add<Probe>(zone_obj, "Probe");
    visitor = object("Visitor", {0, 0, 0});
    add<Rigidbody>(visitor, "Rigidbody")->set_use_gravity(false);
    ball = add<SphereCollider>(visitor, "SphereCollider");
    visitor_probe = add<Probe>(visitor, "Probe");
  }
  BoxCollider* zone;
  Probe* zone_probe;
  GameObject* visitor;
  SphereCollider* ball;
  Probe* visitor_probe;
};

TEST_F(TriggerZone, EnterOnceStayEveryStepToBothSides) {
  frames(5);
  ASSERT_EQ(zone_probe->enters.size(), 1u);
  EXPECT_EQ(zone_probe->enters[0].other, ball);
  EXPECT_EQ(zone_probe->enters[0].own, zone);
  ASSERT_EQ(visitor_probe->enters.size(), 1u);
  EXPECT_EQ(visitor_probe->enters[0].other, zone);
  EXPECT_EQ(visitor_probe->enters[0].own, ball);
  EXPECT_EQ(zone_probe->stays.size(), 5u);
  EXPECT_EQ(visitor_probe->stays.size(), 5u);
  EXPECT_TRUE(zone_probe->hits.empty());
  EXPECT_TRUE(visitor_probe->hits.empty());
}

TEST_F(TriggerZone, NothingAfterVisitorIsHiddenAndEnterAgainWhenShown) {
  frames(3);
  visitor->set_active(false);
  frames(3);
  EXPECT_EQ(zone_probe->stays.size(), 3u);
  EXPECT_EQ(visitor_probe->stays.size(), 3u);
  visitor->set_active(true);
  frames(1);
  EXPECT_EQ(zone_probe->enters.size(), 2u);
  EXPECT_EQ(visitor_probe->enters.size(), 2u);
}

TEST_F(TriggerZone, SwitchingTriggerOffTurnsOverlapIntoContact) {
  frames(2);
  zone->set_trigger(false);
  frames(2);
  EXPECT_EQ(zone_probe->stays.size(), 2u);
  EXPECT_EQ(zone_probe->hits.size(), 1u);
}

}  // namespace
}  // namespace ef::test
