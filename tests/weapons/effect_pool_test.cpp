// Effects taken from the level's pool: copies reused instead of spawned, hidden again by their
// timed despawn, reset on reuse, the oldest taken when all are showing; other templates as before.
#include "weapons_fixture.h"

#include "explosives/efekt_havuzu.h"
#include "weapons/contact_rules.h"

namespace ef {
namespace {

using test::WeaponsTest;

class EffectPool : public WeaponsTest {
 protected:
  void SetUp() override {
    load(21);  // the pistol's level: its pool holds the impacts of the gun firing flat out
    pool_ = player_->get_component<efekt_havuzu>();
    ASSERT_NE(pool_, nullptr);
  }
  GameObject* show(const std::string& effect, glm::vec3 at = {0, 3, 0}) {
    return contact::spawn_effect(engine(), TemplateRef{effect}, at, glm::quat(1, 0, 0, 0));
  }
  int roots_named(const std::string& name) {  // shown or hidden
    int n = 0;
    for (auto* r : engine().roots()) n += r->name() == name && !r->destroy_pending();
    return n;
  }
  efekt_havuzu* pool_ = nullptr;
};

TEST_F(EffectPool, ImpactsReuseTheirCopiesAndHideWhenDone) {
  const size_t copies = pool_->copies_of("fx_dust");
  ASSERT_GE(copies, 4u);
  const int before = roots_named("fx_dust");
  wall({0, 3, -12}, {8, 8, 0.3f});
  // The gun flat out into the wall for three seconds: every bullet leaves its dust.
  const size_t g = static_cast<size_t>(hands_->selected_gun_id);
  hands_->mag_ammos[g] = hands_->mag_capacities[g] = 1000;
  int most_shown = 0;
  for (int f = 0; f < 180; ++f) {
    hands_->firlat();
    frames(1);
    most_shown = std::max(most_shown, count_roots_named("fx_dust"));
  }
  EXPECT_GE(most_shown, 3);
  EXPECT_LT(most_shown, static_cast<int>(copies));  // sized so no impact is cut short
  EXPECT_EQ(roots_named("fx_dust"), before);         // nothing spawned
  seconds(1.1f);
  EXPECT_EQ(count_roots_named("fx_dust"), 0);
  EXPECT_EQ(roots_named("fx_dust"), before);  // hidden, not destroyed
}

TEST_F(EffectPool, AReusedCopyStartsAfreshWithItsSelfHidingParts) {
  // The small explosion's flash hides itself after a tenth of a second, inside the effect.
  GameObject* first = show("fx_explosion_small");
  ASSERT_NE(first, nullptr);
  GameObject* flash = first->child(0);
  ASSERT_NE(flash, nullptr);
  seconds(0.5f);
  EXPECT_FALSE(flash->active_self());
  EXPECT_TRUE(first->active_self());
  seconds(2.0f);
  EXPECT_FALSE(first->active_self());
  // Take every copy in turn until the first comes round again: moved, shown, flash and all.
  GameObject* again = nullptr;
  for (size_t i = 0; i < pool_->copies_of("fx_explosion_small") && again != first; ++i)
    again = show("fx_explosion_small", {5, 1, 5});
  ASSERT_EQ(again, first);
  EXPECT_TRUE(first->active_self());
  EXPECT_TRUE(flash->active_self());
  EXPECT_NEAR(glm::distance(first->position(), glm::vec3(5, 1, 5)), 0.0f, 1e-4f);
  seconds(0.5f);  // and its waits begin again
  EXPECT_FALSE(flash->active_self());
  EXPECT_TRUE(first->active_self());
}

TEST_F(EffectPool, WithEveryCopyShowingTheOldestIsTaken) {
  const size_t n = pool_->copies_of("fx_sparks");
  ASSERT_GT(n, 1u);
  std::vector<GameObject*> shown;
  for (size_t i = 0; i < n; ++i) {
    shown.push_back(show("fx_sparks"));
    frames(1);
  }
  EXPECT_EQ(count_roots_named("fx_sparks"), static_cast<int>(n));
  EXPECT_EQ(show("fx_sparks"), shown.front());
  // Its despawn began again: it outlives the copy shown after it.
  seconds(0.8f - 0.5f / 60.0f * static_cast<float>(n));
  EXPECT_TRUE(shown.front()->active_self());
}

TEST_F(EffectPool, TemplatesItDoesNotKeepAreSpawnedAndDestroyed) {
  EXPECT_EQ(pool_->copies_of("fx_fire"), 0u);
  const int before = roots_named("fx_fire");
  GameObject* fire = show("fx_fire");
  ASSERT_NE(fire, nullptr);
  EXPECT_EQ(roots_named("fx_fire"), before + 1);
  seconds(3.2f);
  EXPECT_EQ(roots_named("fx_fire"), before);
}

}  // namespace
}  // namespace ef
