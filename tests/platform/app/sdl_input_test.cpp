// Desktop events into the engine's input, from synthetic SDL events (no display needed).
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "platform/app/sdl_input.h"

namespace ef::test {
namespace {

class PauseProbe : public Component {
 public:
  int32_t pauses = 0;
  void oyun_durdur() { ++pauses; }
};

// A high-DPI window: 1280x720 window units, 2560x1440 pixels.
const glm::ivec2 kWindow(1280, 720), kDrawable(2560, 1440);

SDL_Event mouse_button(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event key(Uint32 type, SDL_Scancode sc) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = sc;
  return e;
}

class SdlInputTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    engine().registry().add<PauseProbe>("PauseProbe").operation("oyun_durdur", &PauseProbe::oyun_durdur);
    sdl_ = std::make_unique<SdlInput>(engine());
  }
  void send(const SDL_Event& e) { sdl_->handle(e, kWindow, kDrawable); }
  const Touch* touch(int id) {
    for (const Touch& t : engine().input().touches())
      if (t.finger_id == id) return &t;
    return nullptr;
  }
  InputState& in() { return engine().input(); }
  std::unique_ptr<SdlInput> sdl_;
};

TEST_F(SdlInputTest, MouseIsFingerZeroInPixelsWithYUpAndTouchMouseIsDropped) {
  send(mouse_button(SDL_MOUSEBUTTONDOWN, 100, 20));
  in().begin_frame();
  ASSERT_TRUE(touch(0));
  EXPECT_EQ(touch(0)->position, glm::vec2(200, 1400));
  EXPECT_EQ(touch(0)->phase, TouchPhase::Began);
  send(mouse_button(SDL_MOUSEBUTTONUP, 100, 20));
  in().begin_frame();
  EXPECT_EQ(touch(0)->phase, TouchPhase::Ended);
  in().begin_frame();
  send(mouse_button(SDL_MOUSEBUTTONDOWN, 100, 20, SDL_TOUCH_MOUSEID));
  in().begin_frame();
  EXPECT_EQ(in().touch_count(), 0) << "mouse events SDL made from touches are not a second finger";
}

TEST_F(SdlInputTest, TouchFingersGetIdsFromOneScaledToPixels) {
  send(finger(SDL_FINGERDOWN, 7001, 0.25f, 0.25f));
  send(finger(SDL_FINGERDOWN, 7002, 0.75f, 0.5f));
  in().begin_frame();
  ASSERT_TRUE(touch(1) && touch(2));
  EXPECT_EQ(touch(1)->position, glm::vec2(640, 1080));
  EXPECT_EQ(touch(2)->position, glm::vec2(1920, 720));
  send(finger(SDL_FINGERUP, 7001, 0.25f, 0.25f));
  in().begin_frame();
  in().begin_frame();
  send(finger(SDL_FINGERDOWN, 7003, 0.5f, 0.5f));
  in().begin_frame();
  ASSERT_TRUE(touch(1)) << "a lifted finger's id is reused";
  EXPECT_EQ(touch(1)->phase, TouchPhase::Began);
  EXPECT_EQ(touch(1)->position, glm::vec2(1280, 720));
  EXPECT_FALSE(touch(0)) << "touch fingers never pose as the mouse";
}

TEST_F(SdlInputTest, KeysSteerTheStickAxes) {
  struct Case {
    std::vector<SDL_Scancode> held;
    float h, v;
  } cases[] = {
      {{SDL_SCANCODE_W}, 0, 1},
      {{SDL_SCANCODE_W, SDL_SCANCODE_D}, 1, 1},
      {{SDL_SCANCODE_LEFT, SDL_SCANCODE_DOWN}, -1, -1},
      {{SDL_SCANCODE_A, SDL_SCANCODE_D}, 0, 0},
  };
  for (const Case& c : cases) {
    for (auto sc : c.held) send(key(SDL_KEYDOWN, sc));
    in().begin_frame();
    EXPECT_EQ(in().axis("Horizontal"), c.h);
    EXPECT_EQ(in().axis("Vertical"), c.v);
    for (auto sc : c.held) send(key(SDL_KEYUP, sc));
    in().begin_frame();
    EXPECT_EQ(in().axis("Horizontal"), 0.0f);
    EXPECT_EQ(in().axis("Vertical"), 0.0f);
  }
}

TEST_F(SdlInputTest, EscapePressesTheShownPauseButton) {
  load_scene(R"([
    {"name": "Game", "components": [{"type": "PauseProbe"}]},
    {"name": "UI", "components": [{"type": "Canvas"}], "children": [
      {"name": "Other", "components": [{"type": "Button", "on_click": [{"target": "Game", "component": "PauseProbe", "op": "oyun_durdur"}]}],
       "active": false},
      {"name": "Pause", "components": [{"type": "Button", "on_click": [{"target": "Game", "component": "PauseProbe", "op": "oyun_durdur"}]}]}]}
  ])");
  send(key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
  auto* probe = engine().find("Game")->get_component<PauseProbe>();
  EXPECT_EQ(probe->pauses, 1);
  engine().find("UI/Pause")->set_active(false);
  send(key(SDL_KEYUP, SDL_SCANCODE_ESCAPE));
  send(key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
  EXPECT_EQ(probe->pauses, 1) << "no shown pause control, nothing pressed";
}

TEST_F(SdlInputTest, MouseLookTurnsMotionIntoLookDeltaInsteadOfAFinger) {
  EXPECT_FALSE(sdl_->mouse_look()) << "off until M";
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.xrel = 10;
  motion.motion.yrel = 4;
  EXPECT_EQ(sdl_->handle(key(SDL_KEYDOWN, SDL_SCANCODE_M), kWindow, kDrawable), SdlInput::Action::MouseLookChanged);
  send(mouse_button(SDL_MOUSEBUTTONDOWN, 600, 300));
  send(motion);
  in().begin_frame();
  EXPECT_EQ(in().touch_count(), 0);
  EXPECT_EQ(in().look_delta(), glm::vec2(20, -8)) << "pixels, with y up";
  send(key(SDL_KEYUP, SDL_SCANCODE_M));
  send(key(SDL_KEYDOWN, SDL_SCANCODE_M));
  send(motion);
  in().begin_frame();
  EXPECT_EQ(in().look_delta(), glm::vec2(0.0f));
}

}  // namespace
}  // namespace ef::test
