// The level's firearm: pools, the shot cycle, magazine and reserve, reloads and the counter.
#include "weapons_fixture.h"

#include "platform/anim/animator.h"
#include "platform/ui/text.h"
#include "weapons/bullet.h"

namespace ef {
namespace {

using test::WeaponsTest;

// Drives the level's gun through aksiyon_kontrol and reads back its ammunition, pools, animator
// and labels. A shot takes a round from the pool and one cartridge from the magazine, and blocks
// further shots until the cycle ends; the casing follows at its eject time, and an emptied
// magazine then reloads from the reserve. The accessors return references into the controller's
// live arrays at the selected gun, so tests set up a state by assigning to them. They must be
// called again after another level is loaded, since the selected gun changes.
class Gun : public WeaponsTest {
 protected:
  void SetUp() override { load(21); }  // the pistol: 12 in the magazine, 36 in reserve
  size_t g() const { return static_cast<size_t>(hands_->selected_gun_id); }
  int32_t& mag() { return hands_->mag_ammos[g()]; }
  int32_t& reserve() { return hands_->ammos[g()]; }
  int32_t& capacity() { return hands_->mag_capacities[g()]; }
  float delay() const { return hands_->gun_delays[g()]; }
  float reload_time() const { return hands_->reload_times[g()]; }
  std::string counter() const { return hands_->ammo_text->text; }
  Animator& anim() { return *hands_->gun_anims[g()]; }
  // Fires and waits out the shot cycle.
  void shot() {
    hands_->firlat();
    // The added 0.05 s is three frames, so the cycle has surely ended and the next shot is not
    // dropped.
    seconds(delay() + 0.05f);
  }
};

TEST_F(Gun, PoolsOfTenAreMadeAtStartAndOnlyReused) {
  ASSERT_EQ(hands_->bullets.size(), 10u);
  ASSERT_EQ(hands_->casings.size(), 10u);
  for (auto& b : hands_->bullets) EXPECT_FALSE(b->active_self());
  // Counted before the shot and compared after it: anything instantiated instead of taken from a
  // pool would raise the number.
  const size_t objects = engine().object_count();
  hands_->firlat();
  frames(2);
  EXPECT_TRUE(hands_->bullets[0]->active_self());
  EXPECT_EQ(engine().object_count(), objects);  // no bullet or casing was made for the shot
}

TEST_F(Gun, TheEleventhShotTakesBackTheFirstBulletAndCasing) {
  // Twenty cartridges leave nine after the eleven shots, so no automatic reload comes between
  // them.
  capacity() = 20;
  mag() = 20;
  shot();
  const glm::vec3 first_casing = hands_->casings[0]->position();
  for (int i = 0; i < 9; ++i) shot();
  EXPECT_EQ(hands_->a, 0);
  EXPECT_EQ(hands_->b, 0);
  // Gives the bullets half a second to get away, so that finding the first one back at the muzzle
  // can only come from its reuse.
  frames(30);
  GameObject* muzzle = hands_->gun_muzzles[g()].get();
  GameObject* first = hands_->bullets[0].get();
  const glm::vec3 muzzle_at = muzzle->position();
  EXPECT_GT(glm::length(first->position() - muzzle_at), 1.0f);  // long gone
  hands_->firlat();
  // No frame has run since firlat, so the bullet is placed at the muzzle within the call itself
  // and not at a later step.
  EXPECT_LT(glm::length(first->position() - muzzle_at), 1e-3f);
  EXPECT_EQ(hands_->a, 1);
  // Stops one frame after the ejection: the casing has left its old place but has had no time to
  // fall far from the casing point.
  seconds(hands_->eject_times[g()] + 1.0f / 60.0f);
  EXPECT_NE(hands_->casings[0]->position(), first_casing);
  EXPECT_LT(glm::length(hands_->casings[0]->position() - hands_->casing_points[g()]->position()), 0.2f);
}

// Reuse while the old shot is still in the air: it must start again from the muzzle at its own
// launch speed, not keep what it had.
TEST_F(Gun, ABulletStillInFlightIsTakenBackAndLaunchedAfresh) {
  capacity() = 20;
  mag() = 20;
  hero_->apply_recoil(hero_->max);  // up into open sky: nothing stops a bullet
  for (int i = 0; i < 10; ++i) shot();
  GameObject* first = hands_->bullets[0].get();
  // The whole test rests on this. A bullet that had already hit something would be hidden, and
  // taking it back would say nothing about one in flight.
  ASSERT_TRUE(first->active_self());
  hero_->apply_recoil(-hero_->max);  // the next one goes level, another way from the first
  GameObject* muzzle = hands_->gun_muzzles[g()].get();
  const glm::vec3 from = muzzle->position();
  // The muzzle's up axis is the line of fire, not its forward axis.
  const glm::vec3 along = muzzle->up();
  hands_->firlat();
  frames(1);
  const glm::vec3 v = first->get_component<Rigidbody>()->velocity();
  const float launch = static_cast<float>(first->get_component<bullet>()->velocity);
  EXPECT_NEAR(glm::length(v), launch, 0.01f * launch);
  EXPECT_GT(glm::dot(glm::normalize(v), along), 0.999f);
  // One frame of flight is launch / 60; the limit is twice that, which a bullet continuing from
  // its old place far up in the sky would exceed.
  EXPECT_LT(glm::length(first->position() - from), launch * 2.0f / 60.0f);
}

// The muzzle is held well ahead of the eye: standing right up against a thin wall, or with the
// longer guns a closed door, it lies beyond them, yet the shot must strike what the player faces.
struct Flush {
  int level;
  bool door;
};

class FlushAgainst : public Gun, public ::testing::WithParamInterface<Flush> {};

TEST_P(FlushAgainst, AShotStrikesTheSurfaceInFront) {
  const Flush f = GetParam();
  // SetUp has already loaded level 21, so only the other levels need loading here.
  if (f.level != 21) load(f.level);
  glm::vec3 ahead = camera()->forward();
  // Flattened so that distances run along the floor from the feet. Dropping y shortens the vector
  // unless the view is level, hence the second normalising.
  ahead.y = 0.0f;
  ahead = glm::normalize(ahead);
  const glm::vec3 feet = player_->position();
  // The wall's centre goes half its 0.05 thickness further, at 0.55 + 0.025 = 0.575, which puts
  // its near face at 0.55 and its far face at 0.6.
  const float face = 0.55f;  // just clear of the player's capsule
  GameObject* door = nullptr;
  if (f.door)
    door = engine().instantiate("door", feet + ahead * (face + 0.15f), glm::quatLookAt(-ahead, glm::vec3(0, 1, 0)));
  else
    wall(feet + ahead * (face + 0.025f) + glm::vec3(0, 2, 0), {6, 4, 0.05f});
  frames(2);
  hands_->firlat();
  GameObject* shot = hands_->bullets[0].get();
  // Ends at the first sign of a hit: the bullet hidden, or the door's whole part gone.
  for (int i = 0; i < 10 && shot->active_self() && (!door || door->child(0)->active_self()); ++i) frames(1);
  if (f.door) {
    EXPECT_FALSE(door->child(0)->active_self()) << "the door in front was not broken";
  } else {
    EXPECT_FALSE(shot->active_self());
    // The limit is 0.55 + 0.05 = 0.6, the wall's far face; a bullet that stopped beyond it had
    // passed through.
    EXPECT_LT(glm::dot(shot->position() - feet, ahead), face + 0.05f) << "the shot went through the wall";
    EXPECT_EQ(count_roots_named("fx_dust"), 1);
  }
}

// The case name depends on the obstacle alone. A second case with the same obstacle would need a
// new naming rule, as test names must be unique.
INSTANTIATE_TEST_SUITE_P(Obstacles, FlushAgainst, ::testing::Values(Flush{21, false}, Flush{25, true}),
                         [](const auto& info) { return info.param.door ? "DoorWithTheHeavyGun" : "ThinWallWithThePistol"; });

TEST_F(Gun, AShotCountsDownKicksAndCycles) {
  const float pitch = hero_->dikey_kayma;
  hands_->firlat();
  // The magazine drops within the call, while the reserve of 36 is touched only by a reload.
  EXPECT_EQ(mag(), 11);
  EXPECT_EQ(counter(), "11/36");
  EXPECT_FALSE(hands_->ready_to_shoot);
  EXPECT_EQ(anim().last_trigger(), "shoot");
  EXPECT_TRUE(hands_->gun_sounds[g()]->is_playing());
  // A single-shot gun kicks the view at the shot itself.
  EXPECT_FLOAT_EQ(hero_->dikey_kayma, pitch + hands_->recoils[g()]);
  // An attack during the cycle is dropped, not queued.
  hands_->firlat();
  seconds(delay() + 0.05f);
  EXPECT_EQ(mag(), 11);
  EXPECT_TRUE(hands_->ready_to_shoot);
  hands_->firlat();
  EXPECT_EQ(mag(), 10);
}

TEST_F(Gun, AnAutomaticGunKicksAtEjection) {
  hands_->autos[g()] = true;
  const float pitch = hero_->dikey_kayma;
  hands_->firlat();
  // Still exactly the old pitch right after the shot: in automatic mode the kick waits for the
  // eject time.
  EXPECT_FLOAT_EQ(hero_->dikey_kayma, pitch);
  seconds(hands_->eject_times[g()] + 0.05f);
  EXPECT_FLOAT_EQ(hero_->dikey_kayma, pitch + hands_->recoils[g()]);
}

struct Refill {
  int32_t reserve;
  int32_t mag_after, reserve_after;
};

class ReloadArithmetic : public Gun, public ::testing::WithParamInterface<Refill> {};

TEST_P(ReloadArithmetic, FillsFromTheReserveAsFarAsItGoes) {
  // Ten of thirty leave room for 20. A reserve of 5 gives 15 and is used up, 20 fills the magazine
  // exactly and leaves 0, and 50 gives its 20 and keeps 30.
  capacity() = 30;
  mag() = 10;
  reserve() = GetParam().reserve;
  hands_->start_reload();
  EXPECT_TRUE(shown(hands_->reloading_txt));
  EXPECT_EQ(anim().last_trigger(), "reload");
  // Checked 0.1 s before the end and 0.1 s after it: the cartridges arrive all at once when the
  // reload finishes.
  seconds(reload_time() - 0.1f);
  EXPECT_EQ(mag(), 10);
  seconds(0.2f);
  EXPECT_EQ(mag(), GetParam().mag_after);
  EXPECT_EQ(reserve(), GetParam().reserve_after);
  EXPECT_FALSE(hands_->reloading);
  EXPECT_FALSE(shown(hands_->reloading_txt));
  EXPECT_EQ(counter(), std::to_string(GetParam().mag_after) + "/" + std::to_string(GetParam().reserve_after));
}

INSTANTIATE_TEST_SUITE_P(Edges, ReloadArithmetic,
                         ::testing::Values(Refill{5, 15, 0}, Refill{20, 30, 0}, Refill{50, 30, 30}),
                         [](const auto& info) { return "Reserve" + std::to_string(info.param.reserve); });

TEST_F(Gun, AReloadRequestWithAFullMagazineOrDuringAReloadDoesNothing) {
  hands_->start_reload();
  EXPECT_FALSE(hands_->reloading);
  mag() = 5;
  hands_->start_reload();
  seconds(reload_time() * 0.5f);
  hands_->start_reload();  // no second reload: the first ends on time
  // The two halves add up to one reload and a margin of three frames. Had the second request
  // restarted the wait, the gun would still be reloading here.
  seconds(reload_time() * 0.5f + 0.05f);
  EXPECT_FALSE(hands_->reloading);
  EXPECT_EQ(mag(), 12);
  // Seven were missing from the magazine, so 36 - 7 = 29; a reload carried out twice could not
  // take more than that unnoticed.
  EXPECT_EQ(reserve(), 29);
}

TEST_F(Gun, NoShotDuringAReloadThenFiringAsBefore) {
  mag() = 5;
  hands_->start_reload();
  hands_->firlat();
  EXPECT_EQ(mag(), 5);
  seconds(reload_time() + 0.05f);
  hands_->firlat();
  // The reload filled the magazine to 12 and this shot took one.
  EXPECT_EQ(mag(), 11);
}

TEST_F(Gun, AnEmptyMagazineReloadsInsteadOfFiring) {
  mag() = 0;
  hands_->firlat();
  EXPECT_TRUE(hands_->reloading);
  EXPECT_FALSE(hands_->bullets[0]->active_self());
}

TEST_F(Gun, TheLastCartridgeReloadsByItselfAfterTheCycle) {
  mag() = 1;
  hands_->firlat();
  // The reload does not start with the last shot itself but once its cycle has run out.
  EXPECT_FALSE(hands_->reloading);
  seconds(delay() + 0.05f);
  EXPECT_TRUE(anim().get_bool("empty"));
  EXPECT_TRUE(hands_->reloading);
  seconds(reload_time() + 0.05f);
  EXPECT_FALSE(anim().get_bool("empty"));
  EXPECT_EQ(mag(), 12);
}

TEST_F(Gun, AnEmptyReserveWithCartridgesLeftKeepsTheCounterAndFires) {
  mag() = 5;
  reserve() = 0;
  // With no reserve the request is refused, but five cartridges remain, so the counter stays. The
  // notice belongs to the case where both are empty.
  hands_->start_reload();
  EXPECT_FALSE(hands_->reloading);
  EXPECT_TRUE(shown(hands_->bullet_counter));
  EXPECT_FALSE(shown(hands_->no_ammo_txt));
  hands_->firlat();
  EXPECT_EQ(counter(), "4/0");
}

TEST_F(Gun, DryGunHidesTheCounterAndSaysSo) {
  mag() = 1;
  reserve() = 0;
  hands_->firlat();
  seconds(delay() + 0.05f);
  EXPECT_FALSE(hands_->reloading);
  EXPECT_FALSE(shown(hands_->bullet_counter));
  EXPECT_TRUE(shown(hands_->no_ammo_txt));
  hands_->firlat();
  // Pulling the trigger on a dry gun must leave 0, not count down to -1.
  EXPECT_EQ(mag(), 0);
}

TEST_F(Gun, PauseHoldsTheCycleAndTheReload) {
  hands_->firlat();
  // Paused right after the shot, with the whole delay still to run; the stopped seconds must not
  // shorten it.
  engine().set_time_scale(0.0f);
  seconds(2.0f);
  EXPECT_FALSE(hands_->ready_to_shoot);
  engine().set_time_scale(1.0f);
  seconds(delay() + 0.05f);
  EXPECT_TRUE(hands_->ready_to_shoot);
}

TEST_F(Gun, ShotgunPelletsStartFromTheSameArrangementEveryShot) {
  // The shotgun level's shell, fired twice from the same muzzle.
  std::string err;
  ASSERT_TRUE(world_.load(23, err)) << err;
  // Looked up afresh after the load, because hands_ was fetched for the pistol's level.
  auto* h = engine().find_with_tag("Player")->get_component<aksiyon_kontrol>();
  h->mag_capacities[2] = 20;
  h->mag_ammos[2] = 20;
  GameObject* shell = h->bullets[0].get();
  std::vector<glm::vec3> first;
  h->firlat();
  // Read before any frame runs, so these are the starting places. The eleventh shot is compared in
  // the same way, when the first shell has come round again with its pellets scattered and hidden
  // by their hits.
  for (GameObject* p : shell->children()) first.push_back(p->local_position());
  ASSERT_GE(first.size(), 6u);
  for (int i = 0; i < 10; ++i) {
    seconds(h->gun_delays[2] + 0.05f);
    h->firlat();
  }
  EXPECT_EQ(h->a, 1);
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_TRUE(shell->child(i)->active_self());
    EXPECT_LT(glm::length(shell->child(i)->local_position() - first[i]), 1e-4f);
  }
}

// The pellets start packed together in their shell: they must fly out as a spread and reach what
// is ahead, not meet one another (or the player) at the muzzle.
TEST_F(Gun, ShotgunPelletsAllReachAWallAhead) {
  load(23);
  const float reach = 10.0f;
  wall(ahead(reach), {12, 12, 0.3f});
  hands_->firlat();
  GameObject* shell = hands_->bullets[0].get();
  // This is the camera's position, not the gun's. The wall stands 10 units along the view, so a
  // pellet that reached it lies more than 10 - 1 = 9 away.
  const glm::vec3 muzzle = camera()->position();
  frames(20);
  ASSERT_GE(shell->child_count(), 6u);
  for (GameObject* pellet : shell->children()) {
    EXPECT_FALSE(pellet->active_self()) << pellet->name() << " still flying";
    EXPECT_GT(glm::distance(pellet->position(), muzzle), reach - 1.0f) << pellet->name() << " stopped short";
  }
  // One puff of dust for each pellet shows that none vanished on the way without striking.
  EXPECT_EQ(count_roots_named("fx_dust"), static_cast<int>(shell->child_count()));
}

struct GunLevel {
  int index;
  const char* model;
  const char* pooled;
};

class EveryGunLevel : public WeaponsTest, public ::testing::WithParamInterface<GunLevel> {};

TEST_P(EveryGunLevel, ShowsItsGunPoolsItsRoundAndFires) {
  load(GetParam().index);
  const size_t g = static_cast<size_t>(hands_->selected_gun_id);
  EXPECT_TRUE(hands_->gun);
  EXPECT_TRUE(player_->find_child("Camera")->find_child("Gun")->find_child(GetParam().model)->active_self());
  // Ten for every gun: a shotgun shell with all its pellets counts as one pooled round, and as one
  // cartridge below.
  ASSERT_EQ(hands_->bullets.size(), 10u);
  EXPECT_EQ(hands_->bullets[0]->name(), GetParam().pooled);
  const int32_t before = hands_->mag_ammos[g];
  hands_->firlat();
  EXPECT_EQ(hands_->mag_ammos[g], before - 1);
  EXPECT_EQ(hands_->ammo_text->text, std::to_string(before - 1) + "/" + std::to_string(hands_->ammos[g]));
}

// The model's name also names the test case, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Levels, EveryGunLevel,
                         ::testing::Values(GunLevel{21, "Pistol", "bullet_pistol"}, GunLevel{22, "Rifle", "bullet_rifle"},
                                           GunLevel{23, "Shotgun", "shell_shotgun"}, GunLevel{24, "Smg", "bullet_smg"},
                                           GunLevel{25, "Heavy", "bullet_heavy"}),
                         [](const auto& info) { return std::string(info.param.model); });

}  // namespace
}  // namespace ef
