// Runs the real game with the screenshot tour script and checks the pictures it wrote.
#include <gtest/gtest.h>

#include "support/game_shots.h"

namespace ef::test {
namespace {

class ScreenshotTour : public GameShots<ScreenshotTour> {
 protected:
  static void SetUpTestSuite() { run_game(EF_SHOT_DIR, EF_SHOT_SCRIPT, "tour.log"); }
};

TEST_F(ScreenshotTour, ScriptPassesAndWritesEveryPicture) {
  EXPECT_EQ(exit_code_, 0) << log();
  for (const char* name : {"tour_1_start.png", "tour_2_walking.png", "tour_3_paused.png", "tour_4_aiming.png",
                           "tour_5_firing.png", "tour_6_critical_hit.png", "tour_7_damage.png",
                           "tour_8_gun_at_wall.png", "tour_9_console.png"}) {
    Picture p = shot(name);
    EXPECT_EQ(p.w, 1280) << name;
    EXPECT_EQ(p.h, 720) << name;
  }
}

TEST_F(ScreenshotTour, LevelShowsTheWorldAndTheHud) {
  for (const char* name : {"tour_1_start.png", "tour_2_walking.png"}) {
    Picture p = shot(name);
    ASSERT_EQ(p.w, 1280) << name;
    // The middle band holds floor, walls and sky, not one flat clear colour.
    EXPECT_GT(p.spread(0, 200, 1280, 520), 0.03f) << name;
    // Health bar fill, top left: red.
    glm::vec3 bar = p.at(180, 44);
    EXPECT_GT(bar.r, 0.5f) << name;
    EXPECT_GT(bar.r, 2.0f * bar.g) << name;
    // Joystick ring and pause button: HUD pixels differ from the scene around them.
    EXPECT_GT(p.spread(60, 400, 320, 660), 0.03f) << name;
    EXPECT_GT(p.spread(1150, 20, 1260, 120), 0.05f) << name;
  }
}

TEST_F(ScreenshotTour, PauseMenuChangesThePicture) {
  Picture first = shot("tour_1_start.png"), walked = shot("tour_2_walking.png"), paused = shot("tour_3_paused.png");
  ASSERT_EQ(first.rgb.size(), paused.rgb.size());
  EXPECT_GT(mean_difference(first, walked), 0.01) << "walking and turning move the view";
  EXPECT_GT(mean_difference(walked, paused), 0.02);
  // The dark menu panel covers the centre; the red health bar is hidden with the HUD.
  glm::vec3 centre = paused.at(640, 560);
  EXPECT_LT(centre.r + centre.g + centre.b, walked.at(640, 560).r + walked.at(640, 560).g + walked.at(640, 560).b);
  glm::vec3 bar = paused.at(180, 44);
  EXPECT_LT(bar.r, 2.0f * bar.g) << "health bar still drawn over the pause screen";
}

TEST_F(ScreenshotTour, FeedbackShowsOnScreen) {
  Picture aiming = shot("tour_4_aiming.png"), critical = shot("tour_6_critical_hit.png"), hurt = shot("tour_7_damage.png");
  ASSERT_EQ(aiming.rgb.size(), critical.rgb.size());
  ASSERT_EQ(aiming.rgb.size(), hurt.rgb.size());
  // The critical marker's upper tick, just above the crosshair: red.
  glm::vec3 tick = critical.at(640, 360 - 22);
  EXPECT_GT(tick.r, 0.7f);
  EXPECT_GT(tick.r, 2.0f * tick.g);
  // The damage vignette reddens the edges and leaves the middle alone.
  auto redness = [](glm::vec3 c) { return c.r - 0.5f * (c.g + c.b); };
  EXPECT_GT(redness(hurt.at(4, 360)), redness(aiming.at(4, 360)) + 0.03f);
  EXPECT_GT(redness(hurt.at(1275, 200)), redness(aiming.at(1275, 200)) + 0.03f);
  glm::vec3 mid_before = aiming.at(640, 250), mid_after = hurt.at(640, 250);
  EXPECT_NEAR(mid_before.r, mid_after.r, 0.03f);
  // Against the wall the gun still shows whole: its dark body is where it was in the open.
  glm::vec3 gun = shot("tour_8_gun_at_wall.png").at(860, 620);
  EXPECT_LT(gun.r + gun.g + gun.b, 0.9f);
  // The console covers the top of the screen in near black.
  glm::vec3 console = shot("tour_9_console.png").at(900, 60);
  EXPECT_LT(console.r + console.g + console.b, 0.3f);
}

}  // namespace
}  // namespace ef::test
