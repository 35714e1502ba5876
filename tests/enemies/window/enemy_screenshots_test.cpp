// The game drawn with its enemies: running, striking, as corpses, and the boss with its bar.
#include <gtest/gtest.h>

#include <vector>

#include "support/game_shots.h"

namespace ef::test {
namespace {

class EnemyShots : public GameShots<EnemyShots> {
 protected:
  static void SetUpTestSuite() { run_game(EF_SHOT_DIR, EF_SHOT_SCRIPT, "shots.log"); }
};

TEST_F(EnemyShots, EveryPictureIsDrawnAndTheyDiffer) {
  EXPECT_EQ(exit_code_, 0) << log();
  const char* names[] = {"enemies_running.png", "enemy_striking.png", "corpses.png", "boss.png"};
  std::vector<Picture> pics;
  for (const char* n : names) {
    pics.push_back(shot(n));
    ASSERT_EQ(pics.back().w, 1280) << n;
    ASSERT_EQ(pics.back().h, 720) << n;
  }
  for (size_t i = 0; i < pics.size(); ++i)
    for (size_t j = i + 1; j < pics.size(); ++j)
      EXPECT_GT(mean_difference(pics[i], pics[j]), 0.01) << names[i] << " and " << names[j] << " look the same";
}

TEST_F(EnemyShots, BossBarIsFullAndShown) {
  Picture boss = shot("boss.png");
  ASSERT_EQ(boss.w, 1280);
  // The bar's fill, left of centre, its top 175 px below the screen top.
  for (int x : {400, 640, 900}) {
    glm::vec3 c = boss.at(x, 190);
    EXPECT_GT(c.r, 0.6f) << x;
    EXPECT_GT(c.g, 0.35f) << x;
    EXPECT_LT(c.b, 0.3f) << x;
  }
}

}  // namespace
}  // namespace ef::test
