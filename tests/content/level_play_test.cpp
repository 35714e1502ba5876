// Story levels played through the controls alone (stick, look drags, taps on the items, the
// hotbar and the attack button): walking into each wake-up volume and then backing off while
// throwing, or else first picking off the sleepers in sight, every level must be won; and every
// gun level with its gun.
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

test::BotResult play(int level, bool bold, float first_turn = 0.0f) {
  test::LevelWorld world;
  EXPECT_TRUE(world.table_ok());
  world.engine().prefs().set(keys::en_son_level, level - 1);
  std::string err;
  EXPECT_TRUE(world.load(level, err)) << err;
  std::vector<std::string> overlays;
  for (stage3_tutorial* t : world.engine().find_components<stage3_tutorial>()) {
    t->tutorial_bitir();
    t->object().set_active(false);
    overlays.push_back(t->object().name());
  }
  test::PlayerBot bot(world);
  test::BotResult r = bot.play(240.0f, bold, false, first_turn);
  std::printf("level %d, %s: %s in %.1f s, %d/%d kills, %d throws, lowest health %.0f, %.0f 3 s after the first wake\n",
              level, bold ? "bold" : "patient", r.won ? "won" : r.died ? "died" : "stuck", r.seconds, r.kills,
              r.enemies, r.throws, r.lowest_health, r.health_3s_after_wake);
  // EF_BOT_SCRIPTS=<folder> keeps each run as a console script, to watch it again in a window, and its log.
  if (const char* dir = std::getenv("EF_BOT_SCRIPTS")) {
    std::ofstream out(std::string(dir) + "/level_" + std::to_string(level) + (bold ? "_bold" : "") + ".con");
    // What the world above did before the bot played: the unlocks, the level's first frame (a
    // console `scene` stops just after the level start) and the stage overlay closed.
    out << "prefs set " << keys::en_son_level << " " << level - 1 << "\n";
    out << "scene " << level << "\nframes 1\n";
    for (const std::string& o : overlays)
      out << "call " << o << " stage3_tutorial.tutorial_bitir\nset " << o << " GameObject.active false\n";
    for (const auto& line : r.script) out << line << "\n";
    std::ofstream log(std::string(dir) + "/level_" + std::to_string(level) + (bold ? "_bold" : "") + ".log");
    for (const auto& line : r.log) log << line << "\n";
  }
  return r;
}

std::string joined(const test::BotResult& r) {
  std::string log;
  for (const auto& l : r.log) log += "  " + l + "\n";
  return log;
}

TEST_P(StoryLevelPlay, WonThroughTheControls) {
  const int level = GetParam();
  // Walking straight into each group: the first group must leave room to fight.
  const test::BotResult bold = play(level, true);
  EXPECT_GE(bold.health_3s_after_wake, 50.0f) << joined(bold);
  if (bold.won) return;
  // A fight goes many ways: a player who first picks off the sleepers in sight, or who starts
  // by looking a little aside, may win where that one lost.
  std::string tries = "walking in:\n" + joined(bold);
  for (auto [walk_in, turn] : {std::pair{false, 0.0f}, {true, 8.0f}, {false, 8.0f}}) {
    const test::BotResult r = play(level, walk_in, turn);
    if (r.won) return;
    tries += std::string(walk_in ? "walking in" : "picking off first") + ", turned " + std::to_string(turn) + ":\n" + joined(r);
  }
  ADD_FAILURE() << "lost every way:\n" << tries;
}

INSTANTIATE_TEST_SUITE_P(Levels, StoryLevelPlay, ::testing::Range(2, 20));

// Each gun level won with its gun alone: turning to whoever is in sight and firing.
class GunLevelPlay : public ::testing::TestWithParam<int> {};

TEST_P(GunLevelPlay, WonWithItsGun) {
  const int level = GetParam();
  test::LevelWorld world;
  ASSERT_TRUE(world.table_ok());
  world.engine().prefs().set(keys::last_gun_level, level - 21);
  std::string err;
  ASSERT_TRUE(world.load(level, err)) << err;
  test::PlayerBot bot(world);
  const test::BotResult r = bot.play_gun(120.0f);
  std::printf("gun level %d: %s in %.1f s, %d/%d kills, %d shots, lowest health %.0f\n", level - 20,
              r.won ? "won" : r.died ? "died" : "stuck", r.seconds, r.kills, r.enemies, r.shots, r.lowest_health);
  EXPECT_TRUE(r.won) << joined(r);
  if (const char* dir = std::getenv("EF_BOT_SCRIPTS")) {
    std::ofstream log(std::string(dir) + "/gun_level_" + std::to_string(level - 20) + ".log");
    for (const auto& line : r.log) log << line << "\n";
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, GunLevelPlay, ::testing::Range(21, 26));

}  // namespace
}  // namespace ef
