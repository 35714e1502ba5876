// What the HUD shows around the player's actions: modal panels hide and block what lies beneath,
// held buttons look pressed, and text carries a dark rim that keeps it readable on any sky.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app_fixture.h"
#include "platform/app/ui_draw_builder.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"

namespace ef::test {
namespace {

// At 1280x720 the canvas scale is 1. The HUD button sits bottom-left (x 0..200, y 0..100), the
// panel in the middle with its own button (x 540..740, y 310..410).
const char* kScene = R"([
  {"name": "Counter", "components": [{"type": "Probe"}]},
  {"name": "UI", "components": [{"type": "Canvas", "reference_resolution": [1280, 720]},
    {"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]}],
   "children": [
    {"name": "Score", "components": [{"type": "UiRect", "anchor_min": [0.5, 1], "anchor_max": [0.5, 1],
      "pivot": [0.5, 1], "size": [400, 50]}, {"type": "Text", "text": "ENEMIES LEFT: 3"}]},
    {"name": "HudButton", "components": [{"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [0, 0],
      "pivot": [0, 0], "size": [200, 100]}, {"type": "Image", "color": [0.9, 0.3, 0.1, 1]},
      {"type": "Button", "on_click": [{"target": "Counter", "component": "Probe", "op": "bump"}]}],
     "children": [{"name": "Label", "components": [{"type": "Text", "text": "FIRE"}]}]},
    {"name": "Panel", "active": false, "components": [{"type": "UiRect", "size": [600, 500]},
      {"type": "Image", "color": [0.1, 0.1, 0.1, 0.9]}, {"type": "ModalPanel", "dim": 0.5}],
     "children": [
      {"name": "Title", "components": [{"type": "UiRect", "size": [400, 60]}, {"type": "Text", "text": "PAUSED"}]},
      {"name": "Resume", "components": [{"type": "UiRect", "size": [200, 100]}, {"type": "Image"},
        {"type": "Button", "on_click": [{"target": "Counter", "component": "Probe", "op": "add", "arg": 7}]}]}]}
  ]}
])";

bool says(const UiDrawList& l, const std::string& s) {
  return std::any_of(l.commands.begin(), l.commands.end(), [&](auto& c) {
    auto* t = std::get_if<UiText>(&c);
    return t && t->text == s;
  });
}

// Returns the first quad whose four channels each lie within 1e-4 of the colour, or null. The
// pointer leads into l.commands, so it may be followed only while that list lives; calls that pass
// a temporary draw() may only test it for null.
const UiQuad* quad_coloured(const UiDrawList& l, glm::vec4 colour) {
  for (auto& c : l.commands)
    if (auto* q = std::get_if<UiQuad>(&c); q && glm::all(glm::lessThan(glm::abs(q->colour - colour), glm::vec4(1e-4f))))
      return q;
  return nullptr;
}

// Relative luminance and contrast ratio of two sRGB colours, as accessibility guidelines define them.
float luminance(glm::vec3 c) {
  auto lin = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
// The order of the colours does not matter. The 0.05 keeps the divisor above zero for black: white
// on black gives 1.05 / 0.05 = 21.
float contrast(glm::vec3 a, glm::vec3 b) {
  float la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Works on the draw list alone, without a window or renderer. Probe counts what the buttons' click
// actions do, so a test can tell which button took a tap.
class HudFeedbackTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    load_scene(kScene);
    probe_ = engine().find("Counter")->get_component<Probe>();
  }
  // Press and release get a frame each, so the UI sees the finger down before it sees it lift.
  // Points are in canvas units with y up from the bottom: {100, 50} is the middle of the HUD
  // button, {640, 360} the middle of the panel's button.
  void tap(glm::vec2 p) {
    engine().input().touch_down(4, p);
    frames(1);
    engine().input().touch_up(4);
    frames(1);
  }
  UiDrawList draw() { return UiDrawBuilder::build(engine(), {1280, 720}, UiSprites{}); }
  Probe* probe_ = nullptr;
};

TEST_F(HudFeedbackTest, ShownModalPanelHidesAndBlocksTheHudBeneathIt) {
  UiDrawList before = draw();
  EXPECT_TRUE(says(before, "ENEMIES LEFT: 3"));
  // The scene's panel has "dim": 0.5, which is drawn as black with alpha 0.5.
  EXPECT_FALSE(quad_coloured(before, {0, 0, 0, 0.5f})) << "no dim without a panel";

  engine().find("UI/Panel")->set_active(true);
  UiDrawList l = draw();
  EXPECT_FALSE(says(l, "ENEMIES LEFT: 3"));
  EXPECT_FALSE(says(l, "FIRE"));
  EXPECT_TRUE(says(l, "PAUSED"));
  ASSERT_FALSE(l.commands.empty());
  const auto* dim = std::get_if<UiQuad>(&l.commands.front());
  ASSERT_TRUE(dim) << "the dim is laid down first, under the panel";
  EXPECT_EQ(dim->rect, glm::vec4(0, 0, 1280, 720));
  EXPECT_EQ(dim->colour, glm::vec4(0, 0, 0, 0.5f));

  tap({100, 50});
  EXPECT_EQ(probe_->value, 0) << "a HUD button behind the panel takes no tap";
  tap({640, 360});
  // The panel's button adds 7, so the earlier blocked tap must have left the value at 0.
  EXPECT_EQ(probe_->value, 7) << "the panel's own button still works";

  engine().find("UI/Panel")->set_active(false);
  tap({100, 50});
  // The HUD button's bump adds one to the 7 left by the panel's button.
  EXPECT_EQ(probe_->value, 8) << "with the panel gone the HUD works again";
}

TEST_F(HudFeedbackTest, HeldButtonLooksPressedUntilTheFingerLiftsOrSlidesOff) {
  const glm::vec4 normal(0.9f, 0.3f, 0.1f, 1.0f);
  auto* button = engine().find("UI/HudButton")->get_component<Button>();
  ASSERT_TRUE(quad_coloured(draw(), normal));

  // The same finger id runs through the whole test, since the button follows one touch from press
  // to lift. Each change needs a frame before held() and the drawing show it.
  engine().input().touch_down(2, {100, 50});
  frames(1);
  EXPECT_TRUE(button->held());
  UiDrawList held = draw();
  EXPECT_FALSE(quad_coloured(held, normal)) << "a held button changes colour";
  // The shade multiplies red, green and blue but not alpha, so a pressed button gets darker
  // without turning see-through.
  const UiQuad* pressed = quad_coloured(held, {0.9f * UiDrawBuilder::kPressedShade, 0.3f * UiDrawBuilder::kPressedShade,
                                               0.1f * UiDrawBuilder::kPressedShade, 1.0f});
  ASSERT_TRUE(pressed);
  EXPECT_LT(pressed->rect.z, 200.0f) << "and sinks a little";
  // The rect holds x, y, width and height. The resting button spans 0 to 200, so a button shrunk
  // evenly keeps its centre at 100.
  EXPECT_NEAR(pressed->rect.x + pressed->rect.z / 2, 100.0f, 1e-3f) << "about its own centre";

  engine().input().touch_move(2, {700, 600});
  frames(1);
  EXPECT_FALSE(button->held()) << "slid off: a lift would press nothing, so it looks released";
  // Sliding back with the finger still down holds the button again, and the lift inside it then
  // counts as one press, hence the value 1 at the end.
  engine().input().touch_move(2, {100, 50});
  frames(1);
  EXPECT_TRUE(button->held());
  engine().input().touch_up(2);
  frames(1);
  EXPECT_FALSE(button->held());
  EXPECT_TRUE(quad_coloured(draw(), normal));
  EXPECT_EQ(probe_->value, 1);
}

TEST_F(HudFeedbackTest, PadFocusDrawsAHaloUnderItsButtonOnly) {
  const glm::vec4 halo(1.0f, 0.78f, 0.35f, 0.95f);
  EXPECT_FALSE(quad_coloured(draw(), halo));
  auto* button = engine().find("UI/HudButton")->get_component<Button>();
  button->set_focused(true);
  UiDrawList l = draw();
  // q points into l.commands, so l has to stay alive and unchanged for the loop below, which finds
  // the halo by its address.
  const UiQuad* q = quad_coloured(l, halo);
  ASSERT_TRUE(q);
  EXPECT_LT(q->rect.x, 0.0f) << "it reaches past the button's edge";
  EXPECT_GT(q->rect.z, 200.0f);
  // Drawn before the button itself, so the button sits on it.
  std::size_t halo_at = 0, button_at = 0;
  for (std::size_t i = 0; i < l.commands.size(); ++i)
    if (auto* c = std::get_if<UiQuad>(&l.commands[i])) {
      if (c == q) halo_at = i;
      // An exact comparison is enough here because an unpressed button is drawn in the scene's own
      // colour. Both indices start at 0, so if no button quad were found the final check would
      // fail, as no index is less than 0.
      if (c->colour == glm::vec4(0.9f, 0.3f, 0.1f, 1.0f)) button_at = i;
    }
  EXPECT_LT(halo_at, button_at);
}

TEST_F(HudFeedbackTest, EveryTextHasARimThatContrastsWithIt) {
  engine().find("UI/Panel")->set_active(true);
  // A shown panel hides the HUD's text, so one pass cannot cover it all: the first pass checks the
  // panel's title, the second the score and the button label.
  for (bool panel : {true, false}) {
    engine().find("UI/Panel")->set_active(panel);
    // Looping over a member of the temporary list works because binding a reference to a data
    // member keeps the whole object alive. If commands became an accessor function returning a
    // reference, the list would have to be stored in a variable first.
    for (auto& c : draw().commands) {
      auto* t = std::get_if<UiText>(&c);
      if (!t) continue;
      EXPECT_GE(t->outline_px, 1.5f) << t->text;
      // Alpha is dropped, so the ratio compares the plain colours of text and rim.
      EXPECT_GE(contrast(glm::vec3(t->colour), glm::vec3(t->outline_colour)), 4.5f) << t->text;
    }
  }
  EXPECT_GT(UiDrawBuilder::outline_for(60.0f), UiDrawBuilder::outline_for(20.0f)) << "the rim grows with the text";
}

}  // namespace
}  // namespace ef::test
