// The tutorial finished through the controls alone: the course's own taps and walks up to the
// enemy that follows, then the spare axes by the door thrown at it until it falls.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "level/oyun_ici_kontrol.h"
#include "platform/console/console.h"
#include "platform/console/input_commands.h"
#include "platform/core/game_object.h"
#include "player_bot.h"
#include "support/level_world.h"

namespace ef {
namespace {

TEST(TutorialPlay, WonThroughTheControls) {
  test::LevelWorld world;
  ASSERT_TRUE(world.table_ok());
  world.engine().prefs().set("warning_shown", 1);
  std::string err;
  ASSERT_TRUE(world.load(1, err)) << err;
  Console console(world.engine(), [&world] { world.frames(1); });
  add_input_commands(console, world.engine());
  // The course up to the enemy, skipping its checks and its scripted kill.
  std::ifstream in(std::string(EF_SOURCE_DIR) + "/tests/scenarios/tutorial_course.txt");
  ASSERT_TRUE(in);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("call ", 0) == 0) break;
    if (line.empty() || line[0] == '#' || line.rfind("expect", 0) == 0 || line.rfind("scene", 0) == 0 ||
        line.rfind("prefs", 0) == 0)
      continue;
    EXPECT_TRUE(console.execute(line).ok) << line;
  }
  test::PlayerBot bot(world);
  // The tutorial's enemy follows and never strikes: no need to back off from it.
  const test::BotResult r = bot.play(60.0f, true, true);
  std::string log;
  for (const auto& l : r.log) log += "  " + l + "\n";
  EXPECT_TRUE(r.won) << log;
  EXPECT_EQ(r.lowest_health, 100.0f);
}

}  // namespace
}  // namespace ef
