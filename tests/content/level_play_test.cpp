// Story levels played through the controls alone (stick, look drags, taps on the items, the
// hotbar and the attack button) by a player who walks into each wake-up volume, then backs off
// and throws: each level must be winnable that way, and the first group must leave room to fight.
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "level/prefs_keys.h"
#include "level/stage3_tutorial.h"
#include "player_bot.h"
#include "support/level_world.h"

namespace ef {
namespace {

class StoryLevelPlay : public ::testing::TestWithParam<int> {};

TEST_P(StoryLevelPlay, WonThroughTheControls) {
  const int level = GetParam();
  test::LevelWorld world;
  ASSERT_TRUE(world.table_ok());
  world.engine().prefs().set(keys::en_son_level, level - 1);
  std::string err;
  ASSERT_TRUE(world.load(level, err)) << err;
  for (stage3_tutorial* t : world.engine().find_components<stage3_tutorial>()) {
    t->tutorial_bitir();
    t->object().set_active(false);
  }
  test::PlayerBot bot(world);
  const test::BotResult r = bot.play(240.0f, true);
  std::string log;
  for (const auto& l : r.log) log += "  " + l + "\n";
  std::printf("level %d: %s in %.1f s, %d/%d kills, %d throws, lowest health %.0f, %.0f 3 s after the first wake\n",
              level, r.won ? "won" : r.died ? "died" : "stuck", r.seconds, r.kills, r.enemies, r.throws,
              r.lowest_health, r.health_3s_after_wake);
  // EF_BOT_SCRIPTS=<folder> keeps each run as a console script, to watch it again in a window.
  if (const char* dir = std::getenv("EF_BOT_SCRIPTS")) {
    std::ofstream out(std::string(dir) + "/level_" + std::to_string(level) + ".con");
    out << "scene " << level << "\n";
    for (const auto& line : r.script) out << line << "\n";
  }
  EXPECT_TRUE(r.won) << log;
  // Woken on top of the player, a group would take most of the health before anything can be done.
  EXPECT_GE(r.health_3s_after_wake, 50.0f) << log;
}

// Levels 12, 14, 15 and 17 are won by the scripted win test; this player runs dry there (it
// cannot fetch its thrown blades back under attack as a person would).
INSTANTIATE_TEST_SUITE_P(Levels, StoryLevelPlay, ::testing::Values(2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 16, 18, 19));

}  // namespace
}  // namespace ef
