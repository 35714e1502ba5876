// The level HUD's full-screen panels, every line of them shown at once, keep each text clear of
// every control and on screen, at the reference size and at phone sizes either way round.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/joystick.h"
#include "platform/ui/modal_panel.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_layout.h"
#include "support/level_world.h"

namespace ef {
namespace {

void walk(GameObject& o, const std::function<void(GameObject&)>& f) {
  f(o);
  for (auto* c : o.children()) walk(*c, f);
}

bool overlap(glm::vec4 a, glm::vec4 b) {
  return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

// A rectangle and the stick's round base share some point.
bool overlap_circle(glm::vec4 r, glm::vec4 stick) {
  const glm::vec2 c(stick.x + stick.z * 0.5f, stick.y + stick.w * 0.5f);
  const glm::vec2 near(std::clamp(c.x, r.x, r.x + r.z), std::clamp(c.y, r.y, r.y + r.w));
  return glm::length(near - c) < 0.5f * std::min(stick.z, stick.w);
}

bool inside_button(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (p->get_component<Button>()) return true;
  return false;
}

TEST(PanelLayout, NoTextOfAHudPanelCoversAControlOrLeavesTheScreen) {
  test::LevelWorld world;
  ASSERT_TRUE(world.table_ok());
  std::string err;
  ASSERT_TRUE(world.load(2, err)) << err;
  Engine& engine = world.engine();
  std::vector<GameObject*> panels;
  for (auto* root : engine.roots())
    walk(*root, [&](GameObject& o) {
      if (o.get_component<ModalPanel>() && o.get_component<ModalPanel>()->enabled()) panels.push_back(&o);
    });
  ASSERT_GE(panels.size(), 4u) << "pause, level complete, death and revive panels";

  for (GameObject* panel : panels) {
    walk(*panel, [](GameObject& o) { o.set_active(true); });  // every cause line and message at once
    for (glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(2400, 1080), glm::vec2(1080, 2400)}) {
      SCOPED_TRACE(panel->name() + " at " + std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
      std::vector<UiNode> texts, controls;
      for (const UiNode& n : UiLayout::collect(engine, screen)) {
        EXPECT_TRUE(n.rect.x >= 0 && n.rect.y >= 0 && n.rect.x + n.rect.z <= screen.x + 0.5f &&
                    n.rect.y + n.rect.w <= screen.y + 0.5f)
            << n.object->name() << " leaves the screen";
        if (n.object->get_component<Button>()) controls.push_back(n);
        auto* t = n.object->get_component<Text>();
        if (t && !t->text.empty() && !inside_button(*n.object)) texts.push_back(n);
      }
      EXPECT_FALSE(controls.empty());
      for (const UiNode& t : texts)
        for (const UiNode& c : controls)
          EXPECT_FALSE(overlap(t.rect, c.rect)) << t.object->name() << " overlaps " << c.object->name();
    }
    panel->set_active(false);
  }
}

// The explanation a later stage opens behind pauses the game: while it is up, no HUD control
// shows or takes a touch through it (on a phone the hotbar would sit under its lower edge).
TEST(PanelLayout, TheStageOverlayHoldsTheScreenWhileShown) {
  test::LevelWorld world;
  ASSERT_TRUE(world.table_ok());
  std::string err;
  ASSERT_TRUE(world.load(10, err)) << err;
  Engine& engine = world.engine();
  GameObject* overlay = engine.find("Stage3Overlay");
  ASSERT_NE(overlay, nullptr);
  for (glm::vec2 screen : {glm::vec2(2400, 1080), glm::vec2(1280, 720), glm::vec2(2048, 1536)}) {
    int controls = 0;
    for (const UiNode& n : UiLayout::collect(engine, screen)) {
      if (!n.object->get_component<Button>()) continue;
      ++controls;
      EXPECT_TRUE(n.object->is_descendant_of(*overlay)) << n.object->name() << " shows through the overlay";
    }
    EXPECT_EQ(controls, 1) << "the overlay's close control";
  }
}


// Right after a revive the protection notice shows for three seconds; in a fight, hit messages
// come and go; in the boss hall the boss bar is up; in the arcade the break controls come back
// with the revive; a tap on an item out of reach and one with the hotbar full may show both pickup
// notices at once; a gun level has its counter and the reloading and out-of-ammo lines. No text of
// the HUD may then run over another or over a control, and the gun's lines keep out of the middle
// of the view, where enemies stand. No control may sit on the stick either (a 4:3 tablet has the
// least room beside it).
TEST(PanelLayout, HudTextsShownTogetherKeepApart) {
  const std::vector<std::string> everywhere = {"#Player/HUD/HealthBar/Protection", "#Player/HUD/ItemFar",
                                               "#Player/HUD/NoRoom", "#Player/HUD/Crosshair"};
  const std::vector<std::string> gun_lines = {"#Player/HUD/BulletCounter", "#Player/HUD/Reloading", "#Player/HUD/NoAmmo"};
  const struct {
    int level;
    std::vector<std::string> shown;
  } cases[] = {{19, {"#Player/HUD/BossBar"}}, {20, {}}, {23, gun_lines}, {24, gun_lines}};
  for (const auto& c : cases) {
    test::LevelWorld world;
    ASSERT_TRUE(world.table_ok());
    std::string err;
    ASSERT_TRUE(world.load(c.level, err)) << err;
    Engine& engine = world.engine();
    for (const auto* list : {&everywhere, &c.shown})
      for (const std::string& path : *list) {
        GameObject* o = engine.find(path);
        ASSERT_NE(o, nullptr) << path;
        o->set_active(true);
      }
    engine.find("#Player/HUD/HealthBar/Protection/Timer")->get_component<Text>()->text =
        "You have damage protection for 3 seconds";
    engine.find("#Player/HUD/HitText")->get_component<Text>()->text = "CRITICAL";
    for (glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(2400, 1080), glm::vec2(2048, 1536), glm::vec2(1024, 768)}) {
      SCOPED_TRACE("scene " + std::to_string(c.level) + " at " + std::to_string(int(screen.x)) + "x" +
                   std::to_string(int(screen.y)));
      std::vector<UiNode> texts, controls, sticks;
      for (const UiNode& n : UiLayout::collect(engine, screen)) {
        if (n.object->get_component<Button>()) controls.push_back(n);
        if (n.object->get_component<Joystick>()) sticks.push_back(n);
        auto* t = n.object->get_component<Text>();
        if (t && !t->text.empty() && !inside_button(*n.object)) texts.push_back(n);
        for (const std::string& path : gun_lines)
          if (n.object == engine.find(path))
            EXPECT_LE(n.rect.y + n.rect.w, 0.4f * screen.y) << path << " reaches into the middle of the view";
      }
      for (size_t i = 0; i < texts.size(); ++i) {
        for (const UiNode& c : controls)
          EXPECT_FALSE(overlap(texts[i].rect, c.rect)) << texts[i].object->name() << " overlaps " << c.object->name();
        for (size_t j = i + 1; j < texts.size(); ++j)
          EXPECT_FALSE(overlap(texts[i].rect, texts[j].rect))
              << texts[i].object->parent()->name() << "/" << texts[i].object->name() << " overlaps "
              << texts[j].object->parent()->name() << "/" << texts[j].object->name();
      }
      ASSERT_EQ(sticks.size(), 1u);
      for (const UiNode& c : controls)
        EXPECT_FALSE(overlap_circle(c.rect, sticks[0].rect)) << c.object->name() << " sits on the stick";
    }
  }
}

}  // namespace
}  // namespace ef
