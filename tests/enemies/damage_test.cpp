// Hit zones, health, texts, burning and the death, on the shipped enemy templates.
#include "enemy_fixture.h"

#include "enemies/boss_kontrol.h"
#include "platform/ui/image.h"

namespace ef {
namespace {

using test::EnemyTest;

// What creation must set for one template. eye is compared with offset.y, and only the elite row
// expects the left forearm to start as a trigger.
struct Variant {
  const char* kind;
  int32_t hasar, can;
  float menzil, bekleme, eye;
  bool left_forearm_trigger;
};

class Variants : public EnemyTest, public ::testing::WithParamInterface<Variant> {};

TEST_P(Variants, CreationSetsTheTableValues) {
  const Variant& v = GetParam();
  rakip_kodu* e = spawn(v.kind, {0, 0, 0});
  ASSERT_FALSE(e->inert());
  EXPECT_EQ(e->hasar, v.hasar);
  EXPECT_EQ(e->can, v.can);
  EXPECT_FLOAT_EQ(e->menzil, v.menzil);
  EXPECT_FLOAT_EQ(e->bekleme, v.bekleme);
  EXPECT_FLOAT_EQ(e->offset.y, v.eye);
  EXPECT_EQ(e->left_forearm->is_trigger, v.left_forearm_trigger);
  EXPECT_FALSE(e->right_forearm->is_trigger);
  EXPECT_EQ(e->boss, std::string(v.kind) == "boss");
  ASSERT_TRUE(e->raycast_origin);
  EXPECT_EQ(e->raycast_origin->parent(), nullptr);  // the eye marker is its own object
}

INSTANTIATE_TEST_SUITE_P(Table, Variants,
                         ::testing::Values(Variant{"normal", 35, 100, 3, 0.35f, 2.5f, false},
                                           Variant{"elite", 50, 100, 4, 0.7f, 3.55f, true},
                                           Variant{"boss", 100, 3000, 30, 0.7f, 20.0f, false},
                                           Variant{"pink", 35, 200, 3, 0.35f, 3.25f, false}),
                         [](const auto& info) { return std::string(info.param.kind); });

TEST_F(EnemyTest, BothFlagsMakeAnElite) {
  // The hook runs while the enemy is still under its inactive holder, so creation sees elit on the
  // pink template. The elite values win: damage 50 instead of 35, health 100 instead of 200.
  rakip_kodu* e = spawn("pink", {0, 0, 0}, [&](rakip_kodu& r) {
    r.elit = true;
    // An elite needs its shield: borrow a mount and a plate.
    r.kalkan_pos = engine().create_object("Mount");
    r.kalkan = engine().create_object("Plate");
  });
  EXPECT_EQ(e->hasar, 50);
  EXPECT_EQ(e->can, 100);
  EXPECT_FLOAT_EQ(e->offset.y, 3.55f);
}

// Hits of one zone until the enemy falls, with the text the level shows after each hit.
struct Zone {
  const char* kind;
  const char* routine;
  int hits;
  const char* text_before_kill;  // after each hit that does not kill
  const char* text_at_kill;
};

class HitsToKill : public EnemyTest, public ::testing::WithParamInterface<Zone> {};

TEST_P(HitsToKill, FallsOnTheTableHitAndCountsOnce) {
  const Zone& z = GetParam();
  rakip_kodu* e = spawn(z.kind, {0, 0, -20});
  // The routine is found by name in the registry, so one test body can serve every zone of the
  // table.
  const OperationInfo* op = engine().registry().find("rakip_kodu")->operation(z.routine);
  ASSERT_NE(op, nullptr);
  int hits = 0;
  // The cap ends the loop if an enemy never falls; the longest row of the table needs 90 hits.
  while (!e->geberdi && hits < 200) {
    // Cleared before each hit, so a text left over from the hit before can't satisfy the check.
    level_->hit_text->text = "";
    op->call(*e, Value::null());
    ++hits;
    if (!e->geberdi) {
      EXPECT_EQ(hit_text(), z.text_before_kill) << "hit " << hits;
    }
  }
  EXPECT_EQ(hits, z.hits);
  EXPECT_EQ(hit_text(), z.text_at_kill);
  EXPECT_EQ(level_->toplam_death, 1);
  // A corpse absorbs further hits: health falls on, no second death.
  const int32_t can = e->can;
  op->call(*e, Value::null());
  EXPECT_LT(e->can, can);
  EXPECT_EQ(level_->toplam_death, 1);
}

// A critical hit takes 100 and fells at zero, so the boss's 3000 last 30 hits. A leg hit takes 50
// and fells only when it finds no health left: the boss is at 0 after 60 and falls on the 61st.
// Arm hits take 34: 88 leave the boss 8, the 89th brings -26 and the 90th fells it. On pink and
// boss that last hit shows CRITICAL whatever the zone.
INSTANTIATE_TEST_SUITE_P(
    Table, HitsToKill,
    ::testing::Values(Zone{"normal", "kritik_vurulma", 1, "", "CRITICAL"},
                      Zone{"normal", "bacaktan_vurulma", 3, "LEG SHOT", "LEG SHOT"},
                      Zone{"normal", "koldan_vurulma", 4, "ARM SHOT", "ARM SHOT"},
                      Zone{"elite", "low_vurulma", 4, "LOW SHOT", "LOW SHOT"},
                      Zone{"pink", "kritik_vurulma", 2, "CRITICAL", "CRITICAL"},
                      Zone{"pink", "bacaktan_vurulma", 5, "LEG SHOT", "CRITICAL"},
                      Zone{"pink", "low_vurulma", 7, "LOW SHOT", "CRITICAL"},
                      Zone{"boss", "kritik_vurulma", 30, "CRITICAL", "CRITICAL"},
                      Zone{"boss", "bacaktan_vurulma", 61, "LEG SHOT", "CRITICAL"},
                      Zone{"boss", "koldan_vurulma", 90, "ARM SHOT", "CRITICAL"}),
    [](const auto& info) { return std::string(info.param.kind) + "_" + info.param.routine; });

TEST_F(EnemyTest, LegHitsGoBelowZeroBeforeTheFall) {
  rakip_kodu* e = spawn("normal", {0, 0, -20});
  e->bacaktan_vurulma();
  e->bacaktan_vurulma();
  EXPECT_EQ(e->can, 0);
  // Reaching zero is not yet death for a leg hit; what counts is the health the next hit finds.
  EXPECT_FALSE(e->geberdi);
  e->bacaktan_vurulma();  // finds 0: a further 100, then its own 50
  EXPECT_TRUE(e->geberdi);
  EXPECT_TRUE(e->yavas_geberdi);
  EXPECT_EQ(e->can, -150);
}

TEST_F(EnemyTest, DeathReleasesTheRagdollInOrder) {
  rakip_kodu* e = spawn("elite", {0, 0, -20});
  GameObject& root = e->object();
  // Taken before the death, as the child can't be looked up by index once it is gone. The
  // reference turns false when its object is destroyed, which shows only after the next frame.
  Ref<GameObject> eyes = root.child(2);
  // Set by hand so that the checks below prove the death clears them; without this they could
  // already be false. The left forearm is left out because an elite's is a trigger from creation.
  for (Collider* c : {e->left_arm.get(), e->right_arm.get(), e->right_forearm.get()}) c->set_trigger(true);  // mid-swing
  e->kritik_vurulma();
  EXPECT_TRUE(e->geberdi);
  EXPECT_EQ(root.layer(), 0);
  EXPECT_EQ(root.tag(), "rakip");
  EXPECT_FALSE(e->anim->enabled());
  EXPECT_FALSE(e->yapay_zeka->enabled());
  EXPECT_FALSE(e->kalkan->active_self());
  EXPECT_FALSE(e->right_forearm->is_trigger);
  EXPECT_FALSE(e->left_arm->is_trigger);
  EXPECT_TRUE(e->left_forearm->is_trigger);  // an elite's stays a trigger
  world_.frames(1);
  EXPECT_FALSE(eyes);  // child 2 is gone
  ASSERT_EQ(e->rb.size(), 11u);
  // No longer kinematic, the bodies are moved by the physics instead of following the animation.
  for (auto& b : e->rb) EXPECT_FALSE(b->is_kinematic) << b->object().name();
}

TEST_F(EnemyTest, BurningKillsWithoutTextAndACorpseOnlyShowsFire) {
  rakip_kodu* a = spawn("normal", {0, 0, -20});
  a->yan();
  EXPECT_TRUE(a->geberdi);
  // Fire kills without touching health, so can must not be used to tell whether an enemy is dead;
  // geberdi is the flag for that.
  EXPECT_EQ(a->can, 100);
  EXPECT_EQ(hit_text(), "");
  EXPECT_TRUE(a->alev_particle->active_self());
  EXPECT_EQ(level_->toplam_death, 1);
  rakip_kodu* b = spawn("normal", {5, 0, -20});
  b->kritik_vurulma();
  // The flame is switched off first, so finding it active afterwards shows that yan lit it on a
  // corpse. The death count stays at 2, one for each enemy.
  b->alev_particle->set_active(false);
  b->yan();
  EXPECT_TRUE(b->alev_particle->active_self());
  EXPECT_EQ(level_->toplam_death, 2);
}

TEST_F(EnemyTest, BossBarFollowsHealthAfterDeath) {
  rakip_kodu* boss = spawn("boss", {0, 0, -40});
  ASSERT_TRUE(boss->m_boss_kontrol);
  GameObject* fill = player_->find_child("HUD")->find_child("BossBar")->find_child("Fill");
  ASSERT_NE(fill, nullptr);
  Image* bar = fill->get_component<Image>();
  // The bar is wired by hand to the fill image in the player's HUD, so the test can read the
  // amount the boss's hits write to it.
  boss->m_boss_kontrol->can_bari = bar;
  for (int i = 0; i < 15; ++i) boss->kritik_vurulma();
  // 15 critical hits of 100 leave 1500 of 3000, half a bar.
  EXPECT_FLOAT_EQ(bar->fill_amount(), 0.5f);
  for (int i = 0; i < 15; ++i) boss->kritik_vurulma();
  EXPECT_TRUE(boss->geberdi);
  EXPECT_FLOAT_EQ(bar->fill_amount(), 0.0f);
  boss->koldan_vurulma();
  // The corpse still loses health, 0 - 34 = -34, yet the bar must stay at zero and not turn
  // negative.
  EXPECT_EQ(boss->can, -34);
  EXPECT_FLOAT_EQ(bar->fill_amount(), 0.0f);
}

}  // namespace
}  // namespace ef
