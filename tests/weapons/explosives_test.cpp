// What thrown things do when they land: blasts, the timed and sticky bombs, torches, thrown
// weapons against shields and doors, and effects that remove themselves.
#include "weapons_fixture.h"

#include "explosives/firlatilan_silah_kodu.h"
#include "explosives/grenade2_kod.h"
#include "explosives/mesale_kodu.h"
#include "explosives/yapiskan_bomba.h"
#include "platform/core/physics_types.h"
#include "platform/scene_physics/collider.h"

namespace ef {
namespace {

using test::WeaponsTest;

// Throws bombs, torches and axes at doors, walls, enemies and the player in level 2, then reads
// what each impact left behind. Most tests place the target, launch the object with spawn, and
// step frames until a flag on the object changes. Those loops have a frame limit, so a throw that
// misses fails an expectation instead of hanging the run. Timings rest on sixty frames to the
// second. Torch and ThrownWeapon build on the same fixture and only add the lit or live state
// their object needs before its first frame.
class Landing : public WeaponsTest {
 protected:
  void SetUp() override { load(2); }
  // A zero velocity leaves the body untouched, so the object simply drops from where it was
  // placed. Any other velocity needs a Rigidbody on the template's root, as the pointer is used
  // without a check.
  GameObject* spawn(const std::string& tmpl, glm::vec3 at, glm::vec3 velocity = glm::vec3(0.0f)) {
    GameObject* o = engine().instantiate(tmpl, at, glm::quat(1, 0, 0, 0));
    EXPECT_NE(o, nullptr);
    if (o && velocity != glm::vec3(0.0f)) o->get_component<Rigidbody>()->set_velocity(velocity);
    return o;
  }
  GameObject* door(glm::vec3 at) { return engine().instantiate("door", at, glm::quat(1, 0, 0, 0)); }
  // The second child is the part a bomb shows when it goes off. The bomb must still exist when
  // this is called, which is why the sticky bomb tests, whose bomb is destroyed, hold a Ref and
  // look for the effect instead.
  bool exploded(GameObject* bomb) { return bomb->child(1)->active_self(); }
  glm::vec3 player_at() const { return player_->position(); }
};

TEST_F(Landing, AGrenadeGoesOffOnTheGroundAndHurtsThePlayerOnce) {
  GameObject* g = spawn("bomb_grenade", player_at() + glm::vec3(2, 1, 0));
  for (int i = 0; i < 60 && !exploded(g); ++i) frames(1);
  ASSERT_TRUE(exploded(g));
  EXPECT_FALSE(g->child(0)->active_self());
  // The count tells one hit from several; dead() alone would also hold if the same blast had
  // struck the player twice.
  EXPECT_FLOAT_EQ(hero_->hasar_alma_sayisi, 1.0f);
  EXPECT_TRUE(hero_->dead());
}

TEST_F(Landing, AGrenadeAtADoorGoesOffThereAndLeavesItStanding) {
  GameObject* d = door({0, 0, -10});
  GameObject* g = spawn("bomb_grenade", {0, 2, -6}, {0, 0, -20});
  // Four units at 20 per second take 0.2 s, about 12 frames, so 30 leave room to spare.
  for (int i = 0; i < 30 && !exploded(g); ++i) frames(1);
  ASSERT_TRUE(exploded(g));
  // A broken door has its first child inactive and its second active, so this pair of values means
  // it still stands.
  EXPECT_TRUE(d->child(0)->active_self());
  EXPECT_FALSE(d->child(1)->active_self());
}

TEST_F(Landing, OneBlastKillsAPinkEnemyThroughItsSeveralColliders) {
  // A pink enemy has 200 health and the blast takes 100 for each collider, so it dies only if at
  // least two of its colliders are hit.
  rakip_kodu* pink = enemy("pink", {0, 0, -10});
  frames(1);
  GameObject* g = spawn("bomb_grenade", {0.5f, 0.4f, -9});
  for (int i = 0; i < 30 && !exploded(g); ++i) frames(1);
  ASSERT_TRUE(exploded(g));
  EXPECT_TRUE(pink->geberdi);
}

TEST_F(Landing, ABlastHitsEachColliderOfAnEnemyOnceAndThrowsOnlyItsCriticalZone) {
  rakip_kodu* e = enemy("normal", {0, 0, -10});
  frames(1);
  GameObject* g = spawn("bomb_grenade", {1.5f, 1.0f, -10});
  auto* bomb = g->get_component<grenade2_kod>();
  int inside = 0;
  // Repeats the blast's own query beforehand, with the bomb's radius and layer mask, to learn how
  // many hits to expect. Colliders sit on the enemy's limbs as well, so they are matched by root.
  for (Collider* c : engine().find_service<PhysicsQueries>()->overlap_sphere(g->position(), bomb->menzil,
                                                                            static_cast<uint32_t>(bomb->layer)))
    if (&c->object().root() == &e->object()) ++inside;
  // With three colliders the health must end at 100 - 300 = -200. One hit per enemy, or stopping
  // at death, would leave 0 and be told apart.
  ASSERT_GE(inside, 3);
  // Called directly, with no frame since the query, so the bomb is still where it was measured. No
  // frame follows either: gravity would give the resting parts speed and spoil the check on them.
  bomb->Patla();
  // The first hit kills; the corpse takes the rest, 100 for every collider in the sphere.
  EXPECT_EQ(e->can, 100 - 100 * inside);
  EXPECT_TRUE(e->geberdi);
  // The death lets the ragdoll fall from rest; only the critical zone is thrown, away from the bomb.
  for (auto& part : e->rb) {
    const glm::vec3 v = part->velocity();
    if (part->object().tag() == "kritik_bolge") {
      // The bomb is at x 1.5 and the enemy at 0, so away from the bomb means negative x.
      EXPECT_LT(v.x, -0.5f) << "the critical zone is thrown away from the bomb";
    } else {
      EXPECT_LT(glm::length(v), 0.01f) << part->object().name();
    }
  }
}

TEST_F(Landing, AGrenadeGoesOffOnEnteringTheLava) {
  GameObject* lava = engine().create_object("lav");
  lava->set_position({0, 1, -8});
  auto* volume = engine().add_component<BoxCollider>(*lava, "BoxCollider");
  // Two units tall around y 1, the volume reaches from 0 to 2. A grenade dropped from 3 meets its
  // surface near 2, so a height above 1.5 means it did not sink to the floor first.
  volume->size = {4, 2, 4};
  volume->set_trigger(true);
  GameObject* g = spawn("bomb_grenade", {0, 3, -8});
  for (int i = 0; i < 60 && !exploded(g); ++i) frames(1);
  EXPECT_TRUE(exploded(g));
  EXPECT_GT(g->position().y, 1.5f);  // on entering, above the floor
}

TEST_F(Landing, ATimedBombBreaksADoorFliesOnAndGoesOffAfterItsFuse) {
  GameObject* d = door({0, 0, -8});
  GameObject* b = spawn("bomb_timed", {0, 2, -5}, {0, 0, -25});
  seconds(0.5f);
  EXPECT_FALSE(d->child(0)->active_self());
  EXPECT_LT(b->position().z, -8.5f);  // through the opening
  EXPECT_FALSE(exploded(b));
  // 0.5 + 0.9 = 1.4 s without a blast, and 0.15 s later it has come: together these checks hold
  // the fuse between 1.4 and 1.55 s.
  seconds(0.9f);
  EXPECT_FALSE(exploded(b));
  seconds(0.15f);
  EXPECT_TRUE(exploded(b));
}

TEST_F(Landing, TheFuseWaitsOutAPause) {
  GameObject* b = spawn("bomb_timed", player_at() + glm::vec3(6, 0.3f, 0));
  engine().set_time_scale(0.0f);
  // About twice the fuse, so a bomb that counted frames while time stands still would have gone
  // off here.
  seconds(3.0f);
  EXPECT_FALSE(exploded(b));
  engine().set_time_scale(1.0f);
  seconds(1.6f);
  EXPECT_TRUE(exploded(b));
}

TEST_F(Landing, AStickyBombOnAWallFreezesThenOnlyShowsItsBlast) {
  wall({0, 2, -8}, {4, 4, 0.3f});
  // The bomb is destroyed during the test. The Ref then reads null, where a plain pointer would be
  // left dangling.
  Ref<GameObject> b = spawn("bomb_sticky", {0, 2, -4}, {0, 0, -20});
  for (int i = 0; i < 30 && !b->get_component<yapiskan_bomba>()->yapisti; ++i) frames(1);
  EXPECT_TRUE(b->get_component<Rigidbody>()->freeze_all);
  EXPECT_EQ(count_roots_named("fx_explosion_small"), 0);
  seconds(0.2f);
  EXPECT_EQ(b.get(), nullptr);
  EXPECT_EQ(count_roots_named("fx_explosion_small"), 1);
  EXPECT_FALSE(hero_->dead());
}

TEST_F(Landing, AStickyBombHurtsOnlyTheEnemyItSticksTo) {
  // Pink for its 200 health: one hit of 100 leaves 100, while a second would show as 0 instead of
  // being hidden by a death.
  rakip_kodu* target = enemy("pink", {0, 0, -10});
  rakip_kodu* neighbour = enemy("pink", {1.2f, 0, -10});
  frames(1);
  Ref<GameObject> b = spawn("bomb_sticky", {-0.3f, 2.2f, -6}, {0, 0, -20});
  for (int i = 0; i < 30 && !b->get_component<yapiskan_bomba>()->yapisti; ++i) frames(1);
  ASSERT_TRUE(b->get_component<yapiskan_bomba>()->dusman);
  seconds(0.2f);
  EXPECT_EQ(target->can, 100);  // exactly one critical hit of 100
  EXPECT_EQ(neighbour->can, 200);
  EXPECT_EQ(b.get(), nullptr);
  EXPECT_EQ(count_roots_named("fx_explosion_small"), 2);  // at the contact and at the bomb
}

TEST_F(Landing, AStickyBombBreaksADoorAfterItsDelayWithoutHangingOnIt) {
  GameObject* d = door({0, 0, -8});
  Ref<GameObject> b = spawn("bomb_sticky", {0, 2, -5}, {0, 0, -20});
  for (int i = 0; i < 30 && !b->get_component<yapiskan_bomba>()->yapisti; ++i) frames(1);
  ASSERT_TRUE(b->get_component<yapiskan_bomba>()->kapi);
  // The order matters: after one frame the joint is already gone while the door still stands, and
  // the door breaks only within the 0.2 s that follow.
  frames(1);
  EXPECT_EQ(b->get_component<FixedJoint>(), nullptr);  // let go at once
  EXPECT_TRUE(d->child(0)->active_self());
  seconds(0.2f);
  EXPECT_FALSE(d->child(0)->active_self());
  EXPECT_TRUE(d->child(1)->active_self());
}

class Torch : public Landing {
 protected:
  GameObject* torch(glm::vec3 at, glm::vec3 v, bool lit) {
    GameObject* t = spawn("thrown_torch", at, v);
    // The template comes unlit; showing its first child is what lights it.
    if (lit) t->child(0)->set_active(true);
    return t;
  }
};

TEST_F(Torch, ABurningTorchKillsAnEnemyAndGoesOut) {
  rakip_kodu* e = enemy("normal", {0, 0, -10});
  frames(1);
  GameObject* t = torch({0, 2.5f, -6}, {0, 0, -15}, true);
  for (int i = 0; i < 30 && !e->geberdi; ++i) frames(1);
  EXPECT_TRUE(e->geberdi);
  EXPECT_TRUE(e->alev_particle->active_self());
  EXPECT_FALSE(t->get_component<mesale_kodu>()->burning());
  EXPECT_EQ(t->tag(), "Untagged");
}

TEST_F(Torch, AnUnlitTorchDoesNothing) {
  rakip_kodu* e = enemy("normal", {0, 0, -10});
  frames(1);
  torch({0, 2.5f, -6}, {0, 0, -15}, false);
  seconds(0.6f);
  EXPECT_FALSE(e->geberdi);
}

TEST_F(Torch, ABurningTorchBreaksADoorAndBurnsOnASpentOneBounces) {
  GameObject* d = door({0, 0, -8});
  GameObject* t = torch({0, 2, -5}, {0, 0, -15}, true);
  seconds(0.4f);
  EXPECT_FALSE(d->child(0)->active_self());
  EXPECT_TRUE(t->get_component<mesale_kodu>()->burning());
  GameObject* d2 = door({6, 0, -8});
  // An unlit torch stands in for a spent one. Six units to the side keep it clear of the first
  // door and the torch still burning there.
  torch({6, 2, -5}, {0, 0, -15}, false);
  seconds(0.4f);
  EXPECT_TRUE(d2->child(0)->active_self());
}

class ThrownWeapon : public Landing {
 protected:
  GameObject* axe(glm::vec3 at, glm::vec3 v, bool live = true) {
    GameObject* a = spawn("thrown_axe", at, v);
    // Set by hand before any frame runs, so the axe meets its target in exactly the state the test
    // asks for.
    a->get_component<firlatilan_silah_kodu>()->tehlikeli = live;
    return a;
  }
};

TEST_F(ThrownWeapon, HurtsTheFirstEnemyOnceAndDrops) {
  rakip_kodu* e = enemy("pink", {0, 0, -10});
  frames(1);
  GameObject* a = axe({0, 3.4f, -6}, {0, 0, -15});
  seconds(0.6f);
  EXPECT_LT(e->can, 200);
  // The exact damage is left open; what counts is that another half second of contact with the
  // fallen axe takes nothing more.
  const int after = e->can;
  EXPECT_FALSE(a->get_component<firlatilan_silah_kodu>()->tehlikeli);
  EXPECT_EQ(count_roots_named("fx_blood"), 1);
  seconds(0.5f);
  EXPECT_EQ(e->can, after);
}

TEST_F(ThrownWeapon, AShieldDisarmsIt) {
  rakip_kodu* e = enemy("elite", {0, 0, -10});
  frames(2);
  GameObject* shield = e->kalkan.get();
  GameObject* a = axe(shield->position() + glm::vec3(0, 0, 3), {0, 0, -15});
  for (int i = 0; i < 30 && a->get_component<firlatilan_silah_kodu>()->tehlikeli; ++i) frames(1);
  EXPECT_FALSE(a->get_component<firlatilan_silah_kodu>()->tehlikeli);
  // The extra time lets the disarmed axe drop past the enemy; full health and no blood show that
  // the shield stopped it and not the body behind.
  seconds(0.5f);
  EXPECT_EQ(e->can, 100);
  EXPECT_EQ(count_roots_named("fx_blood"), 0);
}

TEST_F(ThrownWeapon, ASlowTouchNeitherHurtsNorSpendsIt) {
  rakip_kodu* e = enemy("normal", {0, 0, -10});
  frames(1);
  GameObject* a = axe({0, 3.4f, -8.9f}, {0, 0, -1.5f});
  // Without gravity the axe keeps its slow 1.5 per second. In 0.8 s it could cover 1.2 units, from
  // -8.9 to beyond the enemy's centre at -10, so it does touch.
  a->get_component<Rigidbody>()->set_use_gravity(false);
  seconds(0.8f);
  EXPECT_EQ(e->can, 100);
  EXPECT_TRUE(a->get_component<firlatilan_silah_kodu>()->tehlikeli);
}

TEST_F(ThrownWeapon, BreaksDoorsLiveOrSpentButNeverWhenUntagged) {
  GameObject* d1 = door({0, 0, -8});
  axe({0, 2, -5}, {0, 0, -15}, false);
  GameObject* d2 = door({6, 0, -8});
  // This axe is live but has lost its tag, the first is spent but still tagged: breaking a door
  // depends on the tag, not on tehlikeli.
  axe({6, 2, -5}, {0, 0, -15})->set_tag("Untagged");
  seconds(0.4f);
  EXPECT_FALSE(d1->child(0)->active_self());
  EXPECT_TRUE(d2->child(0)->active_self());
}

TEST_F(Landing, ADespawnLeftAtItsDefaultGoesAfterATenthOfASecondButNotDuringAPause) {
  GameObject* plain = engine().create_object("Spark");
  engine().add_component(*plain, "yok_et");
  Ref<GameObject> p = plain;
  engine().set_time_scale(0.0f);
  seconds(1.0f);
  EXPECT_NE(p.get(), nullptr);
  engine().set_time_scale(1.0f);
  // A tenth of a second is six frames, so the object is still there after five and gone after
  // eight. The paused second before must not have counted.
  frames(5);
  EXPECT_NE(p.get(), nullptr);
  frames(3);
  EXPECT_EQ(p.get(), nullptr);
}

}  // namespace
}  // namespace ef
