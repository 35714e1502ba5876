// Sight and strike rays at the world's scale, and the attack cycle's schedule, on the templates.
#include "enemy_fixture.h"

namespace ef {
namespace {

using test::EnemyTest;

struct Schedule {
  const char* kind;
  float first_strike;  // seconds from the attack trigger to the blow
  float cycle;         // seconds between attack triggers while the player stands there
  float damage;
};

class Strikes : public EnemyTest, public ::testing::WithParamInterface<Schedule> {};

TEST_P(Strikes, PlayerStandingInFrontIsStruckOnSchedule) {
  const Schedule& s = GetParam();
  place_player({0, 0, 6});
  hero_->can = 10000;  // live through several blows
  rakip_kodu* e = spawn(s.kind, {0, 0, 6 - 2.0f});
  std::vector<int> triggers, blows;
  // Both baselines are read before the first frame, so a trigger or a loss of health in frame 0 is
  // still seen as a change.
  int last_triggers = e->anim->trigger_count();
  float last_can = hero_->can;
  for (int f = 0; f < 150; ++f) {
    world_.frames(1);
    if (e->anim->trigger_count() != last_triggers) triggers.push_back(f);
    if (hero_->can != last_can) blows.push_back(f);
    last_triggers = e->anim->trigger_count();
    last_can = hero_->can;
  }
  ASSERT_GE(triggers.size(), 2u) << "the ray never found the player";
  ASSERT_GE(blows.size(), 1u);
  // blows holds the frames in which health changed, so the total fits only if each such frame took
  // exactly s.damage. Three blows from the normal enemy must leave 10000 - 105 = 9895.
  EXPECT_FLOAT_EQ(10000.0f - hero_->can, s.damage * static_cast<float>(blows.size()));
  const float frame = 1.0f / 60.0f;
  // The loop sees time only in whole frames, so the tolerances are counted in frames too: 0.35 s
  // is 21 frames, while 0.42 s is 25.2 and can't be met exactly.
  EXPECT_NEAR((blows[0] - triggers[0]) * frame, s.first_strike, 1.5f * frame);
  EXPECT_NEAR((triggers[1] - triggers[0]) * frame, s.cycle, 2.5f * frame);
  EXPECT_FALSE(e->tetiklendi);  // a dormant enemy that sees the player attacks all the same
}

INSTANTIATE_TEST_SUITE_P(Variants, Strikes,
                         ::testing::Values(Schedule{"normal", 0.35f, 0.42f, 35}, Schedule{"pink", 0.35f, 0.42f, 35},
                                           Schedule{"elite", 0.70f, 0.84f, 50}),
                         [](const auto& info) { return std::string(info.param.kind); });

TEST_F(EnemyTest, StrikeMissesAPlayerWhoSteppedAway) {
  place_player({0, 0, 6});
  // Two units is near enough for an attack, which the wait below relies on: it ends only once
  // hazir drops as the attack starts.
  rakip_kodu* e = spawn("normal", {0, 0, 4});
  while (e->hazir) world_.frames(1);
  place_player({0, 0, 12});  // out of range before the blow
  // 30 frames are 0.5 s, past both the blow due at 0.35 s and the 0.42 s cycle, so by then a hit
  // would show in the health and the enemy must be ready again.
  for (int f = 0; f < 30; ++f) world_.frames(1);
  EXPECT_EQ(hero_->can, 100.0f);
  EXPECT_TRUE(e->hazir);
  EXPECT_FALSE(e->ses->is_playing());
}

TEST_F(EnemyTest, DormantEnemyOutOfRangeOnlyWaits) {
  place_player({0, 0, 6});
  rakip_kodu* e = spawn("normal", {0, 0, 0});
  const glm::vec3 at = e->object().position();
  world_.frames(60);
  EXPECT_EQ(e->object().position(), at);
  EXPECT_TRUE(e->hazir);
  EXPECT_FALSE(e->anim->get_bool("kos"));
}

TEST_F(EnemyTest, EnemyInTheWayBlocksTheRearEnemy) {
  place_player({0, 0, 6});
  // The rear enemy is 2.8 from the player, inside a normal enemy's menzil of 3, so it is the body
  // at 4.6 that holds it back and not the distance.
  rakip_kodu* rear = spawn("normal", {0, 0, 3.2f});
  rakip_kodu* front = spawn("normal", {0, 0, 4.6f});
  rear->tetikle();
  const glm::vec3 at = rear->object().position();
  world_.frames(40);
  EXPECT_TRUE(rear->hazir);
  EXPECT_EQ(rear->anim->trigger_count(), 0);
  EXPECT_LT(glm::distance(rear->object().position(), at), 0.05f);  // no chase either
  EXPECT_GT(front->anim->trigger_count(), 0);  // the front one sees the player
}

TEST_F(EnemyTest, TutorialEnemyFollowsToContactAndNeverAttacks) {
  place_player({0, 0, 6});
  // tutorialda is set in the spawn hook, before creation runs. The enemy then has ten units to
  // cover in five seconds.
  rakip_kodu* e = spawn("normal", {0, 0, -4}, [](rakip_kodu& r) { r.tutorialda = true; });
  e->tetikle();
  world_.frames(5 * 60);
  EXPECT_LT(e->mesafe, 1.2f);
  EXPECT_EQ(e->anim->trigger_count(), 0);
  EXPECT_EQ(hero_->can, 100.0f);
}

TEST_F(EnemyTest, BadTemplateLeavesTheEnemyInertWithOneLine) {
  // Counted before the spawn, so the one extra line must come from the enemy's creation.
  const size_t lines = engine().log().lines().size();
  rakip_kodu* e = spawn("normal", {0, 0, 0}, [](rakip_kodu& r) { r.raycast_noktasi = nullptr; });
  ASSERT_EQ(engine().log().lines().size(), lines + 1);
  EXPECT_NE(engine().log().lines().back().find("raycast_noktasi"), std::string::npos);
  EXPECT_NE(engine().log().lines().back().find("Enemy"), std::string::npos);
  EXPECT_TRUE(e->inert());
  // Near and triggered, a working normal enemy would land its blow about 21 frames after
  // attacking; 30 frames pass here without one.
  place_player({0, 0, 2});
  e->tetikle();
  world_.frames(30);
  EXPECT_EQ(hero_->can, 100.0f);
  e->kritik_vurulma();  // still takes hits and dies
  EXPECT_TRUE(e->geberdi);
}

}  // namespace
}  // namespace ef

namespace ef {
namespace {

using test::EnemyTest;

TEST_F(EnemyTest, ChasersSpreadAroundThePlayerInsteadOfStacking) {
  place_player({2, 0, 4});
  // Enough health to outlast five seconds of blows from all six.
  hero_->can = 1e6f;
  std::vector<rakip_kodu*> pack;
  for (int i = 0; i < 6; ++i) {
    // Two rows of three, two units apart: i = 4 gives x = -3 + 2 * 1 = -1 and z = -12 - 2 * 1 =
    // -14.
    pack.push_back(spawn("normal", {-3.0f + 2.0f * static_cast<float>(i % 3), 0, -12.0f - 2.0f * static_cast<float>(i / 3)}));
    pack.back()->tetikle();
  }
  world_.frames(5 * 60);
  for (size_t i = 0; i < pack.size(); ++i) {
    EXPECT_LT(pack[i]->mesafe, 7.0f) << i;  // gathered round, some waiting behind others
    for (size_t j = i + 1; j < pack.size(); ++j) {
      // Height is left out, so enemies can't pass by standing on top of one another.
      glm::vec3 a = pack[i]->object().position(), b = pack[j]->object().position();
      EXPECT_GT(glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)), 0.8f) << i << " and " << j << " stack";
    }
  }
}

}  // namespace
}  // namespace ef
