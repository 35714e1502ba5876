// The game's own animation files, loaded from assets/animations and stepped in an engine.
#include "anim_fixture.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"

namespace ef::test {
namespace {

class ShippedAnimations : public AnimTest {
 protected:
  // Stands in for AnimTest::SetUp, which is not called: the engine starts on the real assets
  // folder. dir_ is pointed at a temporary folder instead, with the process id in its name so that
  // test runs at the same time don't share one.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("ef_anim_assets_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    start(EF_ASSETS_DIR);
  }
  // Degrees within -180..180.
  float pitch(Animator* a, const char* p) {
    // An angle read as 330 becomes -30, so the sign tells which way a limb swings.
    const float x = part(a, p).local_euler_angles().x;
    return x > 180.0f ? x - 360.0f : x;
  }
};

TEST_F(ShippedAnimations, MenuOpenPopsThePanelInWhilePaused) {
  GameObject* panel = engine().create_object("PauseMenu");
  auto* rect = engine().add_component<UiRect>(*panel, "UiRect");
  // Set before the first frame, as the size the animation has to work from and come back to.
  rect->size = {560, 520};
  auto* image = engine().add_component<Image>(*panel, "Image");
  image->color = {0.1f, 0.1f, 0.1f, 0.9f};
  auto* group = engine().add_component<CanvasGroup>(*panel, "CanvasGroup");
  auto* a = engine().add_component<Animator>(*panel, "Animator");
  a->controller = "menu_open";
  frames(1, 1.0f / 60.0f);
  EXPECT_EQ(a->state(), "shown");
  EXPECT_EQ(rect->size, glm::vec2(560, 520));

  // Game time stands still from here on, so the opening can only advance on unscaled time.
  engine().set_time_scale(0.0f);
  a->set_trigger("open");
  frames(1, 1.0f / 60.0f);
  EXPECT_EQ(a->state(), "opening");
  // The entering frame shows the start of the clip: 85 percent of the size, 476 by 442, and fully
  // transparent.
  EXPECT_NEAR(rect->size.x, 560 * 0.85f, 0.01f);
  EXPECT_NEAR(rect->size.y, 520 * 0.85f, 0.01f);
  EXPECT_NEAR(group->alpha, 0.0f, 1e-4f);
  frames(5, 1.0f / 60.0f);  // 0.083 s of 0.18
  // The size is only required to lie between its start and end, while alpha must rise linearly:
  // 0.0833 / 0.18 is about 0.46.
  EXPECT_GT(rect->size.x, 560 * 0.85f + 1);
  EXPECT_LT(rect->size.x, 559.0f);
  EXPECT_NEAR(group->alpha, (5.0f / 60.0f) / 0.18f, 1e-3f);
  // Eleven frames since entering make 0.183 s, just past the 0.18 s clip.
  frames(6, 1.0f / 60.0f);
  EXPECT_EQ(a->state(), "shown");
  EXPECT_EQ(rect->size, glm::vec2(560, 520));
  EXPECT_NEAR(group->alpha, 1.0f, 1e-5f);
  EXPECT_EQ(image->color, glm::vec4(0.1f, 0.1f, 0.1f, 0.9f)) << "the panel's own colour is left alone";
  EXPECT_EQ(a->last_trigger(), "open");
  EXPECT_TRUE(engine().log().lines().empty());
}

TEST_F(ShippedAnimations, EnemyBasicWalksAttacksTakesHitsAndDies) {
  Animator* a = rig("enemy_basic", "Enemy");
  frames(2);
  EXPECT_EQ(a->state(), "idle");

  a->set_bool("walking", true);
  frames(1);
  EXPECT_EQ(a->state(), "walk");
  frames(3);  // crossfade done; 0.3 s into the stride
  // Each arm swings against the other arm and against the leg on its own side. Signs and mirroring
  // are checked, not the size of the stride.
  EXPECT_LT(pitch(a, "ArmL"), 0.0f);
  EXPECT_GT(pitch(a, "ArmR"), 0.0f);
  EXPECT_GT(pitch(a, "LegL"), 0.0f);
  EXPECT_LT(pitch(a, "LegR"), 0.0f);
  EXPECT_NEAR(pitch(a, "ArmL"), -pitch(a, "ArmR"), 1e-3f);

  // "walking" is still true, so attacking has to win over it.
  a->set_bool("attacking", true);
  frames(1);
  EXPECT_EQ(a->state(), "attack");
  a->set_trigger("hit");
  frames(1);
  EXPECT_EQ(a->state(), "hit");
  // Both bools are cleared during the flinch, so that nothing leads away from "idle" once it ends.
  a->set_bool("attacking", false);
  a->set_bool("walking", false);
  frames(4);  // the 0.3 s flinch ends
  EXPECT_EQ(a->state(), "idle");

  a->set_trigger("die");
  frames(1);
  EXPECT_EQ(a->state(), "die");
  a->set_trigger("hit");
  a->set_bool("walking", true);
  // A whole second with "hit" and "walking" both set: nothing may lead out of "die", and the leg
  // must hold its final angle.
  frames(10);
  EXPECT_EQ(a->state(), "die");
  EXPECT_NEAR(pitch(a, "LegL"), 70.0f, 0.1f);
  EXPECT_TRUE(engine().log().lines().empty());
}

TEST_F(ShippedAnimations, EveryFileInTheFolderLoads) {
  int n = 0;
  for (const auto& f : std::filesystem::directory_iterator(std::filesystem::path(EF_ASSETS_DIR) / "animations")) {
    // The library takes names without the extension, hence the stem. An entry that has no .json
    // file of the same stem fails the test.
    EXPECT_TRUE(system_->library().get(f.path().stem().string())) << f.path();
    ++n;
  }
  // Keeps an empty folder from passing; the tests above already need two files.
  EXPECT_GE(n, 2);
  EXPECT_TRUE(engine().log().lines().empty());
}

}  // namespace
}  // namespace ef::test
