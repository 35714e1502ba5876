// Every text of the main menu and its pages, each of them shown, is drawn large enough to read on
// a phone held sideways, where the canvas scales the reference layout up the least.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/text.h"
#include "platform/ui/ui_layout.h"
#include "support/level_world.h"

namespace ef {
namespace {

void walk(GameObject& o, const std::function<void(GameObject&)>& f) {
  f(o);
  for (auto* c : o.children()) walk(*c, f);
}

TEST(MenuText, EveryLineIsLargeEnoughOnAPhone) {
  test::LevelWorld world;
  ASSERT_TRUE(world.table_ok());
  std::string err;
  ASSERT_TRUE(world.load(0, err)) << err;
  for (auto* root : world.engine().roots()) walk(*root, [](GameObject& o) { o.set_active(true); });

  // 26 px is a 16-unit line of the 1280x720 layout on a 2400x1080 screen.
  constexpr float kMinPixels = 26.0f;
  int texts = 0;
  for (const UiNode& n : UiLayout::collect(world.engine(), {2400.0f, 1080.0f})) {
    auto* t = n.object->get_component<Text>();
    if (!t || !t->enabled() || t->text.empty()) continue;
    ++texts;
    EXPECT_GE(t->font_size * n.scale, kMinPixels)
        << n.object->parent()->name() << "/" << n.object->name() << ": \"" << t->text << "\"";
  }
  EXPECT_GT(texts, 40);
}

}  // namespace
}  // namespace ef
