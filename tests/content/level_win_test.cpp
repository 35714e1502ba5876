// Every story level can be won the way a player wins it: walking into each wake-up volume wakes
// its enemies, every enemy falls to its hit routines, and the level ends (on a portal level, once
// the player walks into the gate, which must stand where the player can walk to).
#include <gtest/gtest.h>

#include "enemies/rakip_kodu.h"
#include "level/dusman_trigger.h"
#include "level/kapi_kontrol.h"
#include "level/oyun_ici_kontrol.h"
#include "level/prefs_keys.h"
#include "level/stage3_tutorial.h"
#include "platform/core/game_object.h"
#include "support/level_world.h"

namespace ef {
namespace {

class StoryLevelWin : public ::testing::TestWithParam<int> {};

TEST_P(StoryLevelWin, WakesAndFallsAndEnds) {
  const int level = GetParam();
  test::LevelWorld world;
  ASSERT_TRUE(world.table_ok());
  Engine& engine = world.engine();
  engine.prefs().set(keys::en_son_level, level - 1);
  std::string err;
  ASSERT_TRUE(world.load(level, err)) << err;
  // A level that opens behind an explanation overlay waits for its close control.
  for (stage3_tutorial* t : engine.find_components<stage3_tutorial>()) {
    t->tutorial_bitir();
    t->object().set_active(false);
  }
  world.frames(1);

  GameObject* player = engine.find_with_tag("Player");
  ASSERT_NE(player, nullptr);
  auto* ctl = player->get_component<oyun_ici_kontrol>();
  ASSERT_NE(ctl, nullptr);
  const glm::vec3 start = player->position();

  // Walk into each volume in turn: it wakes the enemies it lists and is gone.
  struct Volume {
    glm::vec3 at;
    std::vector<rakip_kodu*> wakes;
  };
  std::vector<Volume> volumes;
  for (dusman_trigger* t : engine.find_components<dusman_trigger>()) {
    Volume v{t->object().position(), {}};
    for (auto& e : t->tetiklenecek_dusmanlar) v.wakes.push_back(e.get());
    volumes.push_back(v);
  }
  ASSERT_FALSE(volumes.empty()) << "a story level wakes its enemies through volumes";
  for (const Volume& v : volumes) {
    EXPECT_TRUE(world.navigation().reachable(start, {v.at.x, 0.0f, v.at.z}))
        << "the volume at " << v.at.x << ", " << v.at.z << " stands where the player cannot walk";
    player->set_position({v.at.x, 0.1f, v.at.z});
    world.frames(3);
    for (rakip_kodu* e : v.wakes) {
      ASSERT_NE(e, nullptr);
      EXPECT_TRUE(e->tetiklendi) << e->object().name() << " stays asleep after the volume at " << v.at.x << ", "
                                 << v.at.z;
    }
  }
  EXPECT_TRUE(engine.find_components<dusman_trigger>().empty()) << "a volume fired twice or never";
  // Doors no volume opens are the player's to break, with a shot or a throw.
  for (kapi_kontrol* d : engine.find_components<kapi_kontrol>())
    if (d->object().child_count() > 0 && d->object().child(0)->active_self()) d->yok_et();
  world.frames(2);

  // Every enemy through its hit routines: critical hits until it falls.
  std::vector<rakip_kodu*> enemies;
  for (GameObject* root : engine.roots())
    if (root->tag() == "rakip")
      if (auto* e = root->get_component<rakip_kodu>()) enemies.push_back(e);
  ASSERT_EQ(static_cast<int>(enemies.size()), ctl->enemy_count);
  for (rakip_kodu* e : enemies) {
    for (int i = 0; i < 40 && !e->geberdi; ++i) e->kritik_vurulma();
    EXPECT_TRUE(e->geberdi) << e->object().name();
  }

  if (ctl->trigger_level) {
    GameObject* gate = ctl->son_trigger.get();
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->active_in_hierarchy()) << "the gate stays hidden once every enemy is dead";
    EXPECT_FALSE(ctl->bolum_bitti);
    const glm::vec3 at = gate->position();
    EXPECT_TRUE(world.navigation().reachable(start, {at.x, 0.0f, at.z})) << "the gate stands out of reach";
    world.frames(2);
    player->set_position({at.x, 0.1f, at.z});
    world.frames(3);
  } else {
    world.frames(150);
    EXPECT_TRUE(ctl->bolum_bitti);
  }
  ASSERT_NE(ctl->oyun_bitti_menu.get(), nullptr);
  EXPECT_TRUE(ctl->oyun_bitti_menu->active_in_hierarchy()) << "no level-complete menu";
  EXPECT_EQ(engine.prefs().get(keys::en_son_level, 0), level);
}

INSTANTIATE_TEST_SUITE_P(Levels, StoryLevelWin, ::testing::Range(2, 20));

}  // namespace
}  // namespace ef
