// The simulated banner's words, measured in the game's own bold face, stay inside the strip and
// clear of its ember on wide phones, the reference screen, 4:3 tablets and an upright phone.
#include <string>

#include <gtest/gtest.h>

#include "platform/ads/simulated_ad_network.h"
#include "platform/render/font_atlas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_layout.h"
#include "support/level_world.h"

namespace ef {
namespace {

TEST(BannerLayout, WordsFitTheStripOnEveryScreenShape) {
  FontAtlas bold;
  std::string err;
  ASSERT_TRUE(bold.load(std::string(EF_ASSETS_DIR) + "/fonts/DejaVuSans-Bold.ttf", err)) << err;
  for (glm::ivec2 screen : {glm::ivec2(2400, 1080), glm::ivec2(1280, 720), glm::ivec2(1024, 768),
                            glm::ivec2(2048, 1536), glm::ivec2(1080, 2400), glm::ivec2(800, 600)}) {
    SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
    test::LevelWorld world;
    Engine& engine = world.engine();
    engine.input().set_screen(screen.x, screen.y);
    SimulatedAdNetwork& ads = world.runtime().ads();
    const AdSize size = ads.adaptive_banner_size();
    auto banner = ads.create_banner(ads.settings().banner_unit, size, AdPosition::Bottom);
    banner->load(AdRequest{});
    world.frames(40);
    ASSERT_TRUE(banner->is_loaded());
    GameObject* words = engine.find("AdvertBanner/Strip/Text");
    GameObject* ember = engine.find("AdvertBanner/Strip/Ember");
    ASSERT_NE(words, nullptr);
    ASSERT_NE(ember, nullptr);
    glm::vec4 box, dot;
    ASSERT_TRUE(UiLayout::rect_of(*words, glm::vec2(screen), box));
    ASSERT_TRUE(UiLayout::rect_of(*ember, glm::vec2(screen), dot));
    const Text* t = words->get_component<Text>();
    const glm::vec2 ink = bold.measure(t->text, t->font_size);
    EXPECT_GE(box.x, dot.x + dot.z) << "the words start right of the ember";
    EXPECT_LE(box.x + box.z, float(screen.x));
    EXPECT_LE(ink.x, box.z) << "\"" << t->text << "\" at " << t->font_size << " px";
    EXPECT_LE(ink.y, float(size.height));
    // Still a line a passer-by reads: a fifth of the strip's height at least.
    EXPECT_GE(t->font_size, 0.2f * size.height);
    banner->destroy();
  }
}

}  // namespace
}  // namespace ef
