// Desktop events into the engine's input, from synthetic SDL events (no display needed).
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/app/sdl_input.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"

#include <cmath>

namespace ef::test {
namespace {

// Counts calls of the bound operation, so a test can tell whether an input event reached a button
// and ran its on_click binding.
class PauseProbe : public Component {
 public:
  int32_t pauses = 0;
  void oyun_durdur() { ++pauses; }
};

// A high-DPI window: 1280x720 window units, 2560x1440 pixels.
const glm::ivec2 kWindow(1280, 720), kDrawable(2560, 1440);

// Builds a left-button event. The position is in window units with y down, as SDL reports it.
// `which` names the source device: SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a
// touch.
SDL_Event mouse_button(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1 with y down, so they need the
// drawable size alone to become pixels.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Only the scancode is filled in, which names the physical key, so these tests do not depend on a
// keyboard layout.
SDL_Event key(Uint32 type, SDL_Scancode sc) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = sc;
  return e;
}

// Feeds synthetic events to an SdlInput bound to the fixture's engine. What it puts into
// InputState is read back after begin_frame(), while control presses show up at once in a probe
// component.
class SdlInputTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The type and its operation must be registered before a test loads a scene, because the scene
    // JSON refers to both by name.
    engine().registry().add<PauseProbe>("PauseProbe").operation("oyun_durdur", &PauseProbe::oyun_durdur);
    sdl_ = std::make_unique<SdlInput>(engine());
  }
  // Both sizes go along with every event: their ratio, 2 here, turns mouse units into pixels, and
  // the drawable height is needed to flip y.
  void send(const SDL_Event& e) { sdl_->handle(e, kWindow, kDrawable); }
  // Finds a finger by its engine id, or returns null when there is none. Tests look it up again
  // after each begin_frame() instead of keeping the pointer, since the touches may have changed.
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
  // x is 100 * 2 = 200, and y is flipped from the bottom: 1440 - 20 * 2 = 1400.
  EXPECT_EQ(touch(0)->position, glm::vec2(200, 1400));
  EXPECT_EQ(touch(0)->phase, TouchPhase::Began);
  send(mouse_button(SDL_MOUSEBUTTONUP, 100, 20));
  in().begin_frame();
  EXPECT_EQ(touch(0)->phase, TouchPhase::Ended);
  // Lets the Ended touch pass out of the list, so that the count below can only come from the next
  // event.
  in().begin_frame();
  send(mouse_button(SDL_MOUSEBUTTONDOWN, 100, 20, SDL_TOUCH_MOUSEID));
  in().begin_frame();
  EXPECT_EQ(in().touch_count(), 0) << "mouse events SDL made from touches are not a second finger";
}

TEST_F(SdlInputTest, TouchFingersGetIdsFromOneScaledToPixels) {
  // The large SDL ids show that the engine id is assigned rather than copied: 7001 becomes finger
  // 1 and 7002 becomes finger 2.
  send(finger(SDL_FINGERDOWN, 7001, 0.25f, 0.25f));
  send(finger(SDL_FINGERDOWN, 7002, 0.75f, 0.5f));
  in().begin_frame();
  ASSERT_TRUE(touch(1) && touch(2));
  // 0.25 * 2560 = 640 across and (1 - 0.25) * 1440 = 1080 up.
  EXPECT_EQ(touch(1)->position, glm::vec2(640, 1080));
  EXPECT_EQ(touch(2)->position, glm::vec2(1920, 720));
  send(finger(SDL_FINGERUP, 7001, 0.25f, 0.25f));
  in().begin_frame();
  // The first frame reports the lift as Ended and the second retires the touch, which frees id 1
  // while finger 2 stays down.
  in().begin_frame();
  send(finger(SDL_FINGERDOWN, 7003, 0.5f, 0.5f));
  in().begin_frame();
  ASSERT_TRUE(touch(1)) << "a lifted finger's id is reused";
  EXPECT_EQ(touch(1)->phase, TouchPhase::Began);
  EXPECT_EQ(touch(1)->position, glm::vec2(1280, 720));
  EXPECT_FALSE(touch(0)) << "touch fingers never pose as the mouse";
}

// Opposite keys cancel to 0, and a diagonal gives a full 1 on both axes instead of being scaled
// back to unit length. Letterkeys and arrow keys feed the same two axes.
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
    // Every key is let go before the next case, since a key left down would add to that case's
    // axes. It also shows that release brings both axes back to zero.
    for (auto sc : c.held) send(key(SDL_KEYUP, sc));
    in().begin_frame();
    EXPECT_EQ(in().axis("Horizontal"), 0.0f);
    EXPECT_EQ(in().axis("Vertical"), 0.0f);
  }
}

TEST_F(SdlInputTest, EscapePressesTheShownPauseButton) {
  // Both buttons are bound to the same operation, and the inactive one comes first in the scene. A
  // count of 1 means the hidden button was passed over and the shown one was pressed once.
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
  // The key has to come up first so that the next key-down is a fresh press and not a key still
  // held.
  send(key(SDL_KEYUP, SDL_SCANCODE_ESCAPE));
  send(key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
  EXPECT_EQ(probe->pauses, 1) << "no shown pause control, nothing pressed";
}

// A level-like HUD: the stick, attack, reload, three hotbar slots, the pause button and a modal
// pause panel whose resume button closes it, with a probe standing in for the game's components.
class GameProbe : public Component {
 public:
  // last_slot starts at -1 because 0 is a real slot. slot_presses also counts a repeated press of
  // the same slot, which last_slot alone would not reveal.
  int32_t attacks = 0, reloads = 0, last_slot = -1, slot_presses = 0;
  void firlat() { ++attacks; }
  void start_reload() { ++reloads; }
  void slot_sec(int32_t n) {
    last_slot = n;
    ++slot_presses;
  }
  // Pausing shows the modal panel and stops game time; oyun_devam_ettir undoes both. Tests read
  // the pause state from the panel alone, so the two operations must stay exact opposites.
  void oyun_durdur() {
    engine().find("UI/PauseMenu")->set_active(true);
    engine().set_time_scale(0.0f);
  }
  void oyun_devam_ettir() {
    engine().find("UI/PauseMenu")->set_active(false);
    engine().set_time_scale(1.0f);
  }
};

// The HUD buttons share the default place in the middle of the canvas, as they are meant to be
// pressed by key, pad or captured click and not by position. Slot arguments count from 0, so key 1
// belongs to arg 0. The panel's two buttons are set apart at y +100 and -100, which puts Resume
// above Quit for the focus test.
const char* kHud = R"([
  {"name": "Game", "components": [{"type": "GameProbe"}]},
  {"name": "UI", "components": [{"type": "Canvas", "reference_resolution": [1280, 720]},
    {"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]}], "children": [
    {"name": "Stick", "components": [{"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0],
      "size": [240, 240]}, {"type": "Joystick"}]},
    {"name": "Attack", "components": [{"type": "UiRect", "size": [100, 100]},
      {"type": "Button", "on_click": [{"target": "Game", "component": "GameProbe", "op": "firlat"}]}]},
    {"name": "Reload", "components": [{"type": "UiRect", "size": [100, 100]},
      {"type": "Button", "on_click": [{"target": "Game", "component": "GameProbe", "op": "start_reload"}]}]},
    {"name": "Slot0", "components": [{"type": "UiRect", "size": [50, 50]},
      {"type": "Button", "on_click": [{"target": "Game", "component": "GameProbe", "op": "slot_sec", "arg": 0}]}]},
    {"name": "Slot1", "components": [{"type": "UiRect", "size": [50, 50]},
      {"type": "Button", "on_click": [{"target": "Game", "component": "GameProbe", "op": "slot_sec", "arg": 1}]}]},
    {"name": "Slot2", "components": [{"type": "UiRect", "size": [50, 50]},
      {"type": "Button", "on_click": [{"target": "Game", "component": "GameProbe", "op": "slot_sec", "arg": 2}]}]},
    {"name": "Pause", "components": [{"type": "UiRect", "size": [50, 50]},
      {"type": "Button", "on_click": [{"target": "Game", "component": "GameProbe", "op": "oyun_durdur"}]}]},
    {"name": "PauseMenu", "active": false, "components": [{"type": "UiRect", "size": [500, 400]}, {"type": "Image"},
      {"type": "ModalPanel"}], "children": [
      {"name": "Resume", "components": [{"type": "UiRect", "anchored_position": [0, 100], "size": [300, 80]},
        {"type": "Image"}, {"type": "Button", "on_click": [{"target": "Game", "component": "GameProbe", "op": "oyun_devam_ettir"}]}]},
      {"name": "Quit", "components": [{"type": "UiRect", "anchored_position": [0, -100], "size": [300, 80]},
        {"type": "Image"}, {"type": "Button"}]}]}
  ]}
])";

// Carries relative movement only, in window units with y down, which is what mouse look needs
// while the pointer is captured.
SDL_Event motion(int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return e;
}

SDL_Event window_event(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

SDL_Event pad_button(Uint8 button) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = button;
  return e;
}

// Maps -1..1 onto the signed 16-bit range SDL uses, so 1.0 becomes 32767 and 0.9 becomes 29490. A
// trigger uses just the positive half.
SDL_Event pad_axis(Uint8 axis, float v) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = axis;
  e.caxis.value = static_cast<Sint16>(v * 32767.0f);
  return e;
}

// Adds the HUD scene and its probe to the plain input fixture. The order in SetUp matters: the
// base creates the engine's input, GameProbe is registered next, and only then can the scene that
// names it be loaded and the probe be looked up.
class DesktopControlsTest : public SdlInputTest {
 protected:
  void SetUp() override {
    SdlInputTest::SetUp();
    engine().registry()
        .add<GameProbe>("GameProbe")
        .operation("firlat", &GameProbe::firlat)
        .operation("start_reload", &GameProbe::start_reload)
        .operation("slot_sec", &GameProbe::slot_sec)
        .operation("oyun_durdur", &GameProbe::oyun_durdur)
        .operation("oyun_devam_ettir", &GameProbe::oyun_devam_ettir);
    load_scene(kHud);
    game_ = engine().find("Game")->get_component<GameProbe>();
  }
  // Runs SdlInput's own per-frame step, where capture, held triggers, the right stick and menu
  // focus are brought up to date. It returns true when mouse capture changed. It is not the
  // fixture's frames(n), and it does not replace begin_frame(), which publishes the look delta and
  // touches.
  bool frame() { return sdl_->frame(kDrawable); }
  // A full tap with no frame in between, so the control must react to the key event itself.
  void press(SDL_Scancode sc) {
    send(key(SDL_KEYDOWN, sc));
    send(key(SDL_KEYUP, sc));
  }
  bool paused() { return engine().find("UI/PauseMenu")->active_self(); }
  GameProbe* game_ = nullptr;
};

TEST_F(DesktopControlsTest, MouseIsCapturedWhilePlayingAndFreedBehindPanels) {
  EXPECT_TRUE(frame()) << "capture changes on the first playing frame";
  EXPECT_TRUE(sdl_->captured());
  send(motion(10, 4));
  send(mouse_button(SDL_MOUSEBUTTONDOWN, 600, 300));
  send(mouse_button(SDL_MOUSEBUTTONUP, 600, 300));
  in().begin_frame();
  // Motion of (10, 4) window units doubles to (20, 8) pixels, and the sign of y turns.
  EXPECT_EQ(in().look_delta(), glm::vec2(20, -8)) << "pixels, with y up";
  EXPECT_EQ(in().touch_count(), 0) << "a captured click is no finger";
  EXPECT_EQ(game_->attacks, 1) << "it attacks";

  press(SDL_SCANCODE_ESCAPE);
  EXPECT_TRUE(paused());
  // The panel is already open here, but capture is released only in this per-frame step, so the
  // mouse events that follow have to come after it.
  EXPECT_TRUE(frame());
  EXPECT_FALSE(sdl_->captured()) << "released behind the pause panel";
  send(mouse_button(SDL_MOUSEBUTTONDOWN, 600, 300));
  in().begin_frame();
  EXPECT_EQ(in().touch_count(), 1) << "the mouse is a finger again, so the panel is clickable";
  EXPECT_EQ(game_->attacks, 1);
  // The lift is sent while the mouse still acts as a finger, so no touch is left held when play
  // resumes and captures it again.
  send(mouse_button(SDL_MOUSEBUTTONUP, 600, 300));

  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(paused()) << "Escape on the panel goes back to play";
  frame();
  EXPECT_TRUE(sdl_->captured());

  press(SDL_SCANCODE_M);
  frame();
  EXPECT_FALSE(sdl_->captured()) << "M turns mouse look off";
  press(SDL_SCANCODE_M);
  frame();
  EXPECT_TRUE(sdl_->captured());
  send(finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f));
  frame();
  EXPECT_FALSE(sdl_->captured()) << "once a touch is seen, fingers look and the mouse stays free";
}

// The other HUD buttons are still shown, so the test pins down that a visible stick is what marks
// a playing scene.
TEST_F(DesktopControlsTest, MenusWithoutAStickNeverCapture) {
  engine().find("UI/Stick")->set_active(false);
  frame();
  EXPECT_FALSE(sdl_->captured());
}

TEST_F(DesktopControlsTest, KeysAndWheelPressTheirControls) {
  frame();
  press(SDL_SCANCODE_R);
  EXPECT_EQ(game_->reloads, 1);
  press(SDL_SCANCODE_3);
  // Key 3 presses the third slot, whose argument is 2.
  EXPECT_EQ(game_->last_slot, 2);
  press(SDL_SCANCODE_5);
  EXPECT_EQ(game_->last_slot, 2) << "no fifth slot shown, nothing pressed";
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  // A negative y steps to the next slot and a positive y to the previous one. With three slots,
  // going on from 2 gives 0, and going back from 0 gives 2.
  wheel.wheel.y = -1;
  send(wheel);
  EXPECT_EQ(game_->last_slot, 0) << "the wheel wraps past the last slot";
  wheel.wheel.y = 1;
  send(wheel);
  EXPECT_EQ(game_->last_slot, 2);
  press(SDL_SCANCODE_ESCAPE);
  // The count is kept from after the pause, so the check does not depend on how many slot presses
  // came before.
  const int slots = game_->slot_presses;
  press(SDL_SCANCODE_1);
  press(SDL_SCANCODE_R);
  EXPECT_EQ(game_->slot_presses, slots) << "HUD controls under the pause panel take no key";
  EXPECT_EQ(game_->reloads, 1);
}

TEST_F(DesktopControlsTest, NothingBeneathAFullScreenAdvertTakesAKeyOrPadButton) {
  // The advert's component types go into the registry before the network creates any advert.
  register_ad_components(engine().registry());
  SimulatedAdNetwork ads(engine(), AdSettings{"app", "b", "i", "r"}, AdNetworkMode::Fill, 1);
  auto ad = ads.create_interstitial("i");
  ad->load(AdRequest{});
  // Gives the simulated load time to finish, since show() needs a loaded advert.
  frames(60);
  ad->show();
  frames(2);
  ASSERT_TRUE(ads.showing());
  frame();
  EXPECT_FALSE(sdl_->captured()) << "the mouse is free to close the advert";
  // Escape, Start and losing focus would each open the pause panel, and the keys and trigger after
  // them would reload, pick a slot and attack. With the advert on top, each of them has to come to
  // nothing.
  press(SDL_SCANCODE_ESCAPE);
  send(pad_button(SDL_CONTROLLER_BUTTON_START));
  send(window_event(SDL_WINDOWEVENT_FOCUS_LOST));
  send(window_event(SDL_WINDOWEVENT_FOCUS_GAINED));
  press(SDL_SCANCODE_R);
  press(SDL_SCANCODE_2);
  send(pad_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f));
  EXPECT_FALSE(paused()) << "the pause button under the advert is out of reach";
  EXPECT_EQ(game_->reloads, 0);
  EXPECT_EQ(game_->slot_presses, 0);
  EXPECT_EQ(game_->attacks, 0);
  ad->destroy();
  // One engine frame lets the destroyed advert go before Escape is tried again.
  frames(1);
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_TRUE(paused()) << "with the advert gone, Escape pauses again";
}

TEST_F(DesktopControlsTest, LosingFocusPausesUnlessTheSettingIsOff) {
  frame();
  send(window_event(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_TRUE(paused());
  frame();
  EXPECT_FALSE(sdl_->captured());
  send(window_event(SDL_WINDOWEVENT_FOCUS_GAINED));
  // Regaining focus must leave the game paused. Had it resumed by itself, this Escape would pause
  // again and the assertion below would fail.
  press(SDL_SCANCODE_ESCAPE);
  ASSERT_FALSE(paused());

  engine().prefs().set(SdlInput::kFocusPauseKey, 0);
  // No frame() runs after the preference changes, so the setting has to be read when focus is
  // lost.
  send(window_event(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_FALSE(paused());
}

TEST_F(DesktopControlsTest, PadButtonsTriggerAndSticksMapToTheGame) {
  frame();
  send(pad_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.9f));
  // The trigger counts as a button with a pressed state: moving from 0.9 to 0.95 stays within one
  // pull, and it must fall back before the next pull can attack.
  send(pad_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.95f));
  EXPECT_EQ(game_->attacks, 1) << "one pull, one attack";
  send(pad_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.0f));
  send(pad_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f));
  EXPECT_EQ(game_->attacks, 2);
  send(pad_button(SDL_CONTROLLER_BUTTON_X));
  EXPECT_EQ(game_->reloads, 1);
  // No slot has been picked yet, and the first step lands on slot 1, so stepping starts from slot
  // 0. Two steps back then go 1 to 0 to 2.
  send(pad_button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER));
  EXPECT_EQ(game_->last_slot, 1);
  send(pad_button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER));
  send(pad_button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER));
  EXPECT_EQ(game_->last_slot, 2) << "the bumpers wrap";

  // The left stick walks through the same axes as the on-screen stick (pad y is down).
  send(pad_axis(SDL_CONTROLLER_AXIS_LEFTY, -1.0f));
  in().begin_frame();
  EXPECT_EQ(in().axis("Horizontal"), 0.0f);
  EXPECT_NEAR(in().axis("Vertical"), 1.0f, 1e-3f);
  // The vertical axis is centred before the horizontal one is tried, because each axis keeps its
  // last value until a new event arrives.
  send(pad_axis(SDL_CONTROLLER_AXIS_LEFTY, 0.0f));
  send(pad_axis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f));
  in().begin_frame();
  EXPECT_NEAR(in().axis("Horizontal"), 1.0f, 1e-3f);
  EXPECT_EQ(in().axis("Vertical"), 0.0f);
  // A worn stick rarely rests at exactly zero, so a tilt of 0.05 must give exactly 0 and not
  // merely a small value.
  send(pad_axis(SDL_CONTROLLER_AXIS_LEFTX, 0.05f));
  send(pad_axis(SDL_CONTROLLER_AXIS_LEFTY, 0.0f));
  in().begin_frame();
  EXPECT_EQ(in().axis("Horizontal"), 0.0f) << "inside the dead zone";

  // Right stick: a curve below full tilt, full speed at full tilt, each frame it is held.
  const PadSettings& ps = sdl_->pad().settings;
  send(pad_axis(SDL_CONTROLLER_AXIS_RIGHTX, 1.0f));
  // frame() turns the stick's tilt into look movement and begin_frame() then publishes it, so the
  // two must run in this order.
  frame();
  in().begin_frame();
  EXPECT_NEAR(in().look_delta().x, ps.look_speed * ps.sensitivity, 1e-3f);
  // The raw tilt that leaves exactly one half after the dead zone is cut off and the rest is
  // stretched to 0..1. A dead zone of 0.2, for instance, would give 0.6, and (0.6 - 0.2) / 0.8 =
  // 0.5.
  const float half = 0.5f * (1.0f - ps.dead_zone) + ps.dead_zone;
  send(pad_axis(SDL_CONTROLLER_AXIS_RIGHTX, half));
  frame();
  in().begin_frame();
  EXPECT_NEAR(in().look_delta().x, ps.look_speed * std::pow(0.5f, ps.curve), 1e-2f);
  // The preference is a percentage, so 200 doubles the speed. No new axis event follows: the stick
  // still held at half keeps turning the view on each frame.
  engine().prefs().set(SdlInput::kPadSensitivityKey, 200);
  frame();
  in().begin_frame();
  EXPECT_NEAR(in().look_delta().x, 2.0f * ps.look_speed * std::pow(0.5f, ps.curve), 2e-2f) << "its own sensitivity";

  send(pad_button(SDL_CONTROLLER_BUTTON_START));
  EXPECT_TRUE(paused()) << "Start pauses";
}

// The press itself attacks once. An automatic gun then attacks again on each of the three frames,
// 1 + 3 = 4, while a single-shot gun stays at 1. Trigger and captured click must agree.
TEST_F(DesktopControlsTest, AHeldTriggerOrClickKeepsFiringOnlyAnAutomaticGun) {
  auto* attack = engine().find("UI/Attack")->get_component<Button>();
  struct Case {
    bool automatic, pad;
    int32_t after_three_frames;
  } cases[] = {{true, true, 4}, {false, true, 1}, {true, false, 4}, {false, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.automatic ? "automatic" : "single shot") + (c.pad ? " trigger" : " mouse"));
    attack->repeat_while_held = c.automatic;
    // Capture has to be in place before the click, or the mouse would be a finger and not an
    // attack.
    frame();
    ASSERT_TRUE(sdl_->captured());
    game_->attacks = 0;
    if (c.pad) send(pad_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f));
    else send(mouse_button(SDL_MOUSEBUTTONDOWN, 600, 300));
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(game_->attacks, c.after_three_frames);
    if (c.pad) send(pad_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.0f));
    else send(mouse_button(SDL_MOUSEBUTTONUP, 600, 300));
    frame();
    EXPECT_EQ(game_->attacks, c.after_three_frames) << "let go, it stops";
  }
  attack->repeat_while_held = true;
  send(pad_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f));
  press(SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(paused());
  // Taken after the pause, so the attack from the pull itself is already counted and only repeats
  // under the panel could raise it.
  const int32_t before = game_->attacks;
  frame();
  frame();
  EXPECT_EQ(game_->attacks, before) << "a trigger held into the pause panel fires nothing beneath it";
}

TEST_F(DesktopControlsTest, PadMovesAFocusThroughMenusAndPressesIt) {
  send(pad_button(SDL_CONTROLLER_BUTTON_START));
  ASSERT_TRUE(paused());
  // Focus is given in the per-frame step, so one has to run after the panel opens. The D-pad moves
  // below then take effect on the event itself.
  frame();
  auto* resume = engine().find("UI/PauseMenu/Resume")->get_component<Button>();
  auto* quit = engine().find("UI/PauseMenu/Quit")->get_component<Button>();
  EXPECT_TRUE(resume->focused()) << "the top button of the panel takes the focus";
  send(pad_button(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
  EXPECT_TRUE(quit->focused());
  EXPECT_FALSE(resume->focused());
  send(pad_button(SDL_CONTROLLER_BUTTON_DPAD_UP));
  EXPECT_TRUE(resume->focused());
  EXPECT_EQ(engine().find("UI/Pause")->get_component<Button>()->focused(), false)
      << "buttons beneath the panel are never focused";
  send(pad_button(SDL_CONTROLLER_BUTTON_A));
  EXPECT_FALSE(paused()) << "A presses the focused button";
  frame();
  EXPECT_FALSE(resume->focused()) << "no focus while playing";
}

}  // namespace
}  // namespace ef::test
