// Fingers routed through the UI layer: taps press buttons, a slide-off does not, the joystick drags.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "platform/ui/joystick.h"
#include "platform/ui/ui_system.h"

namespace ef::test {
namespace {

// At 1280x720 the canvas scale is 1: the button spans x 540..740, y 310..410; the stick's centre is
// (190, 190) with a travel of 120 px.
const char* kScene = R"([
  {"name": "Counter", "components": [{"type": "Probe"}]},
  {"name": "UI", "components": [{"type": "Canvas", "reference_resolution": [1280, 720]},
    {"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]}],
   "children": [
    {"name": "Btn", "components": [{"type": "UiRect", "size": [200, 100]}, {"type": "Image"},
      {"type": "Button", "on_click": [{"target": "Counter", "component": "Probe", "op": "bump"}]}]},
    {"name": "Stick", "components": [{"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [0, 0],
      "pivot": [0, 0], "anchored_position": [70, 70], "size": [240, 240]}, {"type": "Joystick"}],
     "children": [{"name": "Knob", "components": [{"type": "UiRect", "size": [110, 110]}, {"type": "Image"}]}]}
  ]}
])";

class UiTouchTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    load_scene(kScene);
    probe_ = engine().find("Counter")->get_component<Probe>();
    stick_ = engine().find("UI/Stick")->get_component<Joystick>();
  }
  Probe* probe_ = nullptr;
  Joystick* stick_ = nullptr;
};

TEST_F(UiTouchTest, TapInsideButtonRunsItsBinding) {
  engine().input().touch_down(3, {600, 350});
  frames(1);
  EXPECT_EQ(probe_->value, 0) << "a button presses on lift, not on landing";
  engine().input().touch_up(3);
  frames(1);
  EXPECT_EQ(probe_->value, 1);
}

TEST_F(UiTouchTest, FingerThatSlidesOffBeforeLiftingPressesNothing) {
  engine().input().touch_down(0, {640, 360});
  frames(1);
  engine().input().touch_move(0, {900, 600});
  frames(1);
  engine().input().touch_up(0);
  frames(1);
  EXPECT_EQ(probe_->value, 0);
  // Landing outside and sliding onto it does not press it either.
  engine().input().touch_down(0, {100, 600});
  frames(1);
  engine().input().touch_move(0, {640, 360});
  frames(1);
  engine().input().touch_up(0);
  frames(1);
  EXPECT_EQ(probe_->value, 0);
}

TEST_F(UiTouchTest, JoystickAxesFollowTheDragWithDeadZoneAndRecentre) {
  struct Case {
    glm::vec2 offset, axes;
  } cases[] = {
      {{5, 3}, {0, 0}},            // inside the dead zone
      {{60, 0}, {0.5f, 0}},        // half the travel
      {{0, -120}, {0, -1}},        // full travel down
      {{400, 0}, {1, 0}},          // past the rim: clamped to the unit circle
      {{-200, 200}, {-0.7071f, 0.7071f}},
  };
  const glm::vec2 centre(190, 190);
  engine().input().touch_down(2, centre + glm::vec2(1, 1));
  frames(1);
  for (const Case& c : cases) {
    engine().input().touch_move(2, centre + c.offset);
    frames(1);
    glm::vec2 a = stick_->axes();
    EXPECT_NEAR(a.x, c.axes.x, 1e-3f) << c.offset.x << "," << c.offset.y;
    EXPECT_NEAR(a.y, c.axes.y, 1e-3f) << c.offset.x << "," << c.offset.y;
    EXPECT_LE(glm::length(a), 1.0001f);
  }
  EXPECT_NE(engine().find("UI/Stick/Knob")->local_position(), glm::vec3(0.0f));
  engine().input().touch_up(2);
  frames(1);
  EXPECT_EQ(stick_->axes(), glm::vec2(0.0f));
  EXPECT_EQ(engine().find("UI/Stick/Knob")->local_position(), glm::vec3(0.0f));
  frames(1);
  EXPECT_EQ(engine().input().axis("Horizontal"), 0.0f);
  EXPECT_EQ(engine().input().axis("Vertical"), 0.0f);
}

}  // namespace
}  // namespace ef::test
