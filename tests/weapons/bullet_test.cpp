// Bullets in flight: no tunnelling through thin walls, the contact rules by tag and layer, doors.
#include "weapons_fixture.h"

#include "level/kapi_kontrol.h"
#include "weapons/bullet.h"

namespace ef {
namespace {

using test::WeaponsTest;

// Fires bullets in a loaded scene, steps frames until they go inactive, and judges the result by
// where they stopped, what damage was done and how many impact effects stand at the scene's roots.
// Flight is towards -z and targets stand at negative z, so a smaller z means further along the
// shot. The enemy tests use the depth-first name search here to find a body part and aim at its x
// and y.
GameObject* find_named(GameObject& o, const std::string& name) {
  if (o.name() == name) return &o;
  for (GameObject* c : o.children())
    if (GameObject* f = find_named(*c, name)) return f;
  return nullptr;
}

class Bullets : public WeaponsTest {
 protected:
  void SetUp() override { load(2); }
  // A bullet fired from `from` towards -z (its up axis along the flight).
  GameObject* fire(const std::string& tmpl, glm::vec3 from, int layer = -1) {
    // Turning -90 degrees about x takes the up axis (0, 1, 0) to (0, 0, -1), the direction of
    // flight.
    GameObject* b = engine().instantiate(tmpl, from, glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
    EXPECT_NE(b, nullptr);
    if (b && layer >= 0) {
      // The layer changes while the bullet is inactive, so it becomes active with the new layer
      // already in place. The default of -1 keeps the template's own layer.
      b->set_active(false);
      b->set_layer(layer);
      b->set_active(true);
    }
    return b;
  }
  // Flies until it stops being active (or the frames run out); true when it stopped.
  bool until_stopped(GameObject* b, int max_frames = 60) {
    // Activity is checked before each frame, so the bullet's position is read on the frame it
    // stopped. One still flying after max_frames gives false.
    for (int i = 0; i < max_frames && b->active_self(); ++i) frames(1);
    return !b->active_self();
  }
  const glm::vec3 start{0, 3, 0};
};

class ThinWall : public Bullets, public ::testing::WithParamInterface<const char*> {};

TEST_P(ThinWall, AFullSpeedBulletStopsAtAFiveCentimetreWall) {
  // A bullet that covers more than 0.05 in one step can be in front of this wall before the step
  // and behind it after, so checking positions alone would miss the hit.
  wall({0, 3, -30}, {4, 4, 0.05f});
  GameObject* b = fire(GetParam(), start);
  ASSERT_TRUE(until_stopped(b));
  EXPECT_GT(b->position().z, -30.2f);  // never beyond the wall
  EXPECT_EQ(count_roots_named("fx_dust"), 1);
}

INSTANTIATE_TEST_SUITE_P(EveryGun, ThinWall,
                         ::testing::Values("bullet_pistol", "bullet_rifle", "bullet_smg", "bullet_heavy"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(Bullets, LampsAndMachinesTakeTheMetalImpact) {
  GameObject* lamp = engine().create_object("street_lamba_2");
  lamp->set_position({0, 3, -10});
  // The bullet meets this child wall, while the lamp's name is on the parent, so the metal impact
  // has to be found through the hierarchy.
  wall({0, 0, 0}, {4, 4, 0.2f})->set_parent(lamp, false);
  ASSERT_TRUE(until_stopped(fire("bullet_pistol", start)));
  // Ten units to the side, so the second shot passes clear of the lamp's wall and meets only this
  // one.
  wall({10, 3, -10}, {4, 4, 0.2f}, "machine");
  ASSERT_TRUE(until_stopped(fire("bullet_pistol", start + glm::vec3(10, 0, 0))));
  EXPECT_EQ(count_roots_named("fx_sparks"), 2);
  EXPECT_EQ(count_roots_named("fx_dust"), 0);
}

TEST_F(Bullets, ImpactEffectsRemoveThemselves) {
  wall({0, 3, -10}, {4, 4, 0.2f});
  ASSERT_TRUE(until_stopped(fire("bullet_pistol", start)));
  EXPECT_EQ(count_roots_named("fx_dust"), 1);
  seconds(1.1f);
  EXPECT_EQ(count_roots_named("fx_dust"), 0);
}

TEST_F(Bullets, LayerNineIsPassedWithoutAnEffect) {
  // The same wall raises dust in the test above; only the layer differs here.
  wall({0, 3, -10}, {4, 4, 0.2f})->set_layer(9);
  GameObject* b = fire("bullet_pistol", start);
  frames(20);
  EXPECT_TRUE(b->active_self());
  EXPECT_EQ(count_roots_named("fx_dust"), 0);
}

TEST_F(Bullets, ADoorBreaksAndTheBulletFliesOn) {
  GameObject* door = engine().instantiate("door", {0, 0, -10}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(door, nullptr);
  wall({0, 3, -20}, {4, 4, 0.3f});
  GameObject* b = fire("bullet_pistol", start);
  // Stepping one frame at a time stops on the frame the door breaks, so the velocity below is read
  // right after the contact.
  for (int i = 0; i < 30 && door->child(0)->active_self(); ++i) frames(1);
  EXPECT_FALSE(door->child(0)->active_self());
  EXPECT_TRUE(door->child(1)->active_self());
  // Still in flight, on through the opening at its own speed.
  EXPECT_TRUE(b->active_self());
  const glm::vec3 v = b->get_component<Rigidbody>()->velocity();
  // Flight is towards -z, so the limit is negative: with a velocity of 100, v.z must be below -90,
  // a loss of less than a tenth.
  EXPECT_LT(v.z, -0.9f * static_cast<float>(b->get_component<bullet>()->velocity));
  EXPECT_EQ(count_roots_named("fx_dust"), 0);
  frames(10);
  // The pieces were thrown away from the shot.
  int pushed = 0;
  // The door stands at z = -10, so a piece counts once it is more than 0.3 further along the shot.
  for (GameObject* piece : door->child(1)->children())
    if (piece->position().z < -10.3f) ++pushed;
  EXPECT_GT(pushed, 12);
  // Through the pieces of the door it broke, on to the wall behind.
  EXPECT_FALSE(b->active_self());
  // Beyond -19 the bullet can only have been stopped near the wall at -20, not among the pieces
  // around -10.
  EXPECT_LT(b->position().z, -19.0f);
  EXPECT_EQ(count_roots_named("fx_dust"), 1);
}

struct Zone {
  const char* part;
  int layer_of_bullet;
  int can_after;  // a normal enemy starts at 100
  bool blood;
};

class EnemyZones : public Bullets, public ::testing::WithParamInterface<Zone> {};

TEST_P(EnemyZones, HitByZoneWithBlood) {
  const Zone z = GetParam();
  rakip_kodu* e = enemy("normal", {0, 0, -10});
  GameObject* part = find_named(e->object(), z.part);
  ASSERT_NE(part, nullptr);
  frames(1);
  // Aimed from z = 0 at the part's own x and y, read after a frame has run, so the straight flight
  // meets that part.
  GameObject* b = fire("bullet_pistol", glm::vec3(part->position().x, part->position().y, 0), z.layer_of_bullet);
  ASSERT_TRUE(until_stopped(b));
  EXPECT_EQ(e->can, z.can_after);
  EXPECT_EQ(count_roots_named("fx_blood"), z.blood ? 1 : 0);
}

// From 100, a head hit leaves 0 and a pelvis hit takes 34 to leave 66. A bullet on layer 8 draws
// blood but takes nothing.
INSTANTIATE_TEST_SUITE_P(Parts, EnemyZones,
                         ::testing::Values(Zone{"Head", -1, 0, true}, Zone{"Pelvis", -1, 66, true},
                                           Zone{"Pelvis", 8, 100, true}),
                         [](const auto& info) {
                           // The suffix keeps the two Pelvis rows apart, as test names must be
                           // unique.
                           return std::string(info.param.part) + (info.param.layer_of_bullet == 8 ? "FromLayer8" : "");
                         });

TEST_F(Bullets, AShieldOnLayerTwoTakesTheBulletWithoutBloodOrDamage) {
  rakip_kodu* e = enemy("elite", {0, 0, -10});
  frames(2);
  GameObject* shield = e->kalkan.get();
  ASSERT_NE(shield, nullptr);
  // Checked first, so a shield moved to another layer fails here and not as a puzzling hit result.
  ASSERT_EQ(shield->layer(), 2);
  GameObject* b = fire("bullet_pistol", glm::vec3(shield->position().x, shield->position().y, 0));
  ASSERT_TRUE(until_stopped(b));
  EXPECT_GT(b->position().z, shield->position().z);  // stopped at the shield, not beyond
  EXPECT_EQ(e->can, 100);
  EXPECT_EQ(count_roots_named("fx_blood"), 0);
}

TEST_F(Bullets, ACorpseStillBleedsAndTakesTheHit) {
  rakip_kodu* e = enemy("normal", {0, 0, -10});
  e->kritik_vurulma();
  frames(2);
  GameObject* pelvis = find_named(e->object(), "Pelvis");
  ASSERT_TRUE(until_stopped(fire("bullet_pistol", glm::vec3(pelvis->position().x, pelvis->position().y, 0))));
  EXPECT_EQ(count_roots_named("fx_blood"), 1);
  // The count is not held at zero: a corpse's can goes below it.
  EXPECT_LT(e->can, 0);
}

}  // namespace
}  // namespace ef
