// The shown UI becomes renderer quads and texts at the screen's canvas scale.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "platform/app/ui_draw_builder.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/joystick.h"

namespace ef::test {
namespace {

// Each widget has its own colour or text, so tests can pick its draw command out of the list
// without relying on draw order. The canvas is laid out for 1280x720, so a 2560x1440 screen gives
// a scale of 2.
const char* kScene = R"([
  {"name": "UI", "components": [{"type": "Canvas", "reference_resolution": [1280, 720]},
    {"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]}],
   "children": [
    {"name": "Label", "components": [{"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0],
      "anchored_position": [10, 20], "size": [300, 50]},
      {"type": "Text", "text": "12 / 30", "font_size": 20, "alignment": "right", "bold": true, "color": [1, 0, 0, 1]}]},
    {"name": "Reload", "components": [{"type": "UiRect", "size": [100, 100]},
      {"type": "Image", "sprite": "ring", "fill_method": "radial360", "fill_amount": 0.25, "color": [0, 1, 0, 1]}]},
    {"name": "Locked", "components": [{"type": "UiRect", "size": [80, 40]},
      {"type": "Image", "sprite": "rounded", "color": [1, 1, 1, 1]},
      {"type": "Button", "interactable": false, "disabled_tint": [0.5, 0.5, 0.5, 0.5]}],
     "children": [{"name": "Text", "components": [{"type": "Text", "text": "GO", "color": [1, 1, 1, 1]}]}]},
    {"name": "Hidden", "active": false, "components": [{"type": "Text", "text": "secret"}]},
    {"name": "Stick", "components": [{"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [0, 0],
      "pivot": [0, 0], "anchored_position": [70, 70], "size": [240, 240]}, {"type": "Joystick"}],
     "children": [{"name": "Knob", "components": [{"type": "UiRect", "size": [110, 110]},
       {"type": "Image", "sprite": "circle", "color": [0, 0, 1, 1]}]}]}
  ]}
])";

// Three distinct non-zero handles, so a mixed-up sprite shows and 0 can stand for an untextured
// quad.
const UiSprites kSprites{11, 12, 13};

// Exact comparison works because the colours used are 0, 1, 0.5 and 0.25, which floats hold
// exactly. The result points into the list, so the list must outlive it; null means nothing was
// drawn in that colour.
const UiQuad* quad_coloured(const UiDrawList& l, glm::vec4 colour) {
  for (auto& c : l.commands)
    if (auto* q = std::get_if<UiQuad>(&c); q && q->colour == colour) return q;
  return nullptr;
}

const UiText* text_saying(const UiDrawList& l, const std::string& s) {
  for (auto& c : l.commands)
    if (auto* t = std::get_if<UiText>(&c); t && t->text == s) return t;
  return nullptr;
}

class UiDrawBuilderTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    load_scene(kScene);
  }
};

TEST_F(UiDrawBuilderTest, TextScalesWithTheCanvasAndKeepsAlignment) {
  UiDrawList l = UiDrawBuilder::build(engine(), {2560, 1440}, kSprites);
  const UiText* t = text_saying(l, "12 / 30");
  ASSERT_TRUE(t);
  // The scale is 1440 / 720 = 2, so font size 20 becomes 40 and the rect (10, 20, 300, 50) becomes
  // (20, 40, 600, 100).
  EXPECT_FLOAT_EQ(t->pixel_size, 40.0f);
  EXPECT_EQ(t->rect, glm::vec4(20, 40, 600, 100));
  EXPECT_EQ(t->halign, HAlign::Right);
  EXPECT_TRUE(t->bold);
  EXPECT_FALSE(text_saying(l, "secret")) << "hidden objects are not drawn";
}

TEST_F(UiDrawBuilderTest, SpritesAndFillMapToTheRenderer) {
  UiDrawList l = UiDrawBuilder::build(engine(), {1280, 720}, kSprites);
  const UiQuad* ring = quad_coloured(l, {0, 1, 0, 1});
  ASSERT_TRUE(ring);
  EXPECT_EQ(ring->texture, kSprites.ring);
  EXPECT_EQ(ring->fill, UiFill::Radial360);
  EXPECT_FLOAT_EQ(ring->fill_amount, 0.25f);
  // A 100-unit square centred on (640, 360) starts at 640 - 50 = 590 and 360 - 50 = 310.
  EXPECT_EQ(ring->rect, glm::vec4(590, 310, 100, 100));
}

TEST_F(UiDrawBuilderTest, ButtonThatIsNotInteractableIsTintedWithItsLabel) {
  UiDrawList l = UiDrawBuilder::build(engine(), {1280, 720}, kSprites);
  // White times the disabled tint gives half grey at half alpha. The label below has no button of
  // its own and takes the tint from its parent.
  const UiQuad* panel = quad_coloured(l, {0.5f, 0.5f, 0.5f, 0.5f});
  ASSERT_TRUE(panel);
  // The rounded sprite is drawn as a plain quad whose corners come from the radius, so it needs no
  // texture.
  EXPECT_EQ(panel->texture, 0u);
  EXPECT_GT(panel->corner_radius, 0.0f) << "rounded panels get a real corner radius";
  const UiText* label = text_saying(l, "GO");
  ASSERT_TRUE(label);
  EXPECT_EQ(label->colour, glm::vec4(0.5f, 0.5f, 0.5f, 0.5f));
}

TEST_F(UiDrawBuilderTest, JoystickKnobIsDrawnWhereItsDragMovedIt) {
  // Returns the rect by value because the draw list dies with the call. The -1 rect makes a knob
  // that was not drawn fail the comparison instead of crashing.
  auto knob_rect = [&](glm::vec2 screen) {
    UiDrawList l = UiDrawBuilder::build(engine(), screen, kSprites);
    const UiQuad* q = quad_coloured(l, {0, 0, 1, 1});
    return q ? q->rect : glm::vec4(-1);
  };
  const glm::vec4 rest = knob_rect({1280, 720});
  // The stick spans 70 to 310, so its centre is 190, and a 110-wide knob starts at 190 - 55 = 135.
  EXPECT_EQ(rest, glm::vec4(135, 135, 110, 110));
  auto* stick = engine().find("UI/Stick")->get_component<Joystick>();
  const glm::vec4 widget(70, 70, 240, 240);
  stick->begin_drag(0, {190 + 60, 190}, widget);  // half the travel to the right
  EXPECT_EQ(knob_rect({1280, 720}), rest + glm::vec4(60, 0, 0, 0));
  // At scale 2 both parts double: x is 135 * 2 + 60 * 2 = 390.
  EXPECT_EQ(knob_rect({2560, 1440}), rest * 2.0f + glm::vec4(120, 0, 0, 0)) << "the offset scales with the canvas";
  stick->end_drag(0);
  EXPECT_EQ(knob_rect({1280, 720}), rest);
}

TEST_F(UiDrawBuilderTest, CanvasGroupFadesAWidgetWithEverythingUnderIt) {
  GameObject* locked = engine().find("UI/Locked");
  auto* group = engine().add_component<CanvasGroup>(*locked, "CanvasGroup");
  group->alpha = 0.5f;
  UiDrawList l = UiDrawBuilder::build(engine(), {1280, 720}, kSprites);
  // Group alpha multiplies what the disabled tint left: 1 * 0.5 * 0.5 = 0.25, with the colour
  // channels untouched.
  EXPECT_TRUE(quad_coloured(l, {0.5f, 0.5f, 0.5f, 0.25f})) << "the panel at half its own alpha";
  const UiText* label = text_saying(l, "GO");
  ASSERT_TRUE(label);
  EXPECT_FLOAT_EQ(label->colour.a, 0.25f) << "the child fades with its group";
  ASSERT_TRUE(text_saying(l, "12 / 30"));
  EXPECT_FLOAT_EQ(text_saying(l, "12 / 30")->colour.a, 1.0f) << "outside the group nothing changes";
  group->alpha = 0.0f;
  l = UiDrawBuilder::build(engine(), {1280, 720}, kSprites);
  EXPECT_FALSE(text_saying(l, "GO")) << "a fully faded group draws nothing";
}

}  // namespace
}  // namespace ef::test
