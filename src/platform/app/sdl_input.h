#pragma once
// Desktop events into the engine's input: the left mouse button is finger 0, touch-screen fingers
// are fingers 1.., all in drawable pixels with y up; WASD/arrows are the stick.
//
// Mouse look is the default in a window until a touch is seen: while playing (a level's stick is
// shown, time runs and no modal panel is up) the mouse is captured, motion turns the view and a left
// click attacks (held, it keeps firing an automatic gun, as the right trigger does); behind every panel it is released and acts as a finger again, so menus stay
// clickable. R reloads, 1-5 and the wheel pick hotbar slots, Escape toggles pause and goes back in
// menus, M turns mouse look off and on. Losing window focus pauses (setting "pause_on_focus_loss",
// on unless stored as 0). Pads go through PadInput.
#include <cstdint>
#include <map>

#include <SDL.h>
#include <glm/glm.hpp>

#include "platform/app/pad_input.h"
#include "platform/app/ui_focus.h"

namespace ef {

class Engine;

class SdlInput {
 public:
  enum class Action { None, Quit, ToggleFullscreen, MouseLookChanged, Resized, ToggleConsole, Screenshot, ToggleStats };

  // Operations of the scene's controls that desktop keys press.
  static constexpr const char* kAttack = "firlat";
  static constexpr const char* kReload = "start_reload";
  static constexpr const char* kSlot = "slot_sec";
  static constexpr const char* kPause = "oyun_durdur";
  static constexpr const char* kFocusPauseKey = "pause_on_focus_loss";
  // The right stick's own look sensitivity, in percent of the pad's default (stored setting).
  static constexpr const char* kPadSensitivityKey = "pad_look_sensitivity";

  explicit SdlInput(Engine& engine) : engine_(engine) {}

  // `window` is the size in window units SDL reports mouse positions in, `drawable` the pixels.
  Action handle(const SDL_Event& e, glm::ivec2 window, glm::ivec2 drawable);
  // Once a frame before the engine's: pad look and the mouse capture. True when the capture
  // changed (the window then grabs or frees the cursor).
  bool frame(glm::ivec2 drawable);

  bool mouse_look() const { return mouse_look_; }
  void set_mouse_look(bool on);
  bool captured() const { return captured_; }
  // While something else (the console) has the keyboard, the mouse stays free.
  void set_suspended(bool on) { suspended_ = on; }
  bool touch_seen() const { return touch_seen_; }
  // Whether the mouse should be captured now, from the scene's state.
  bool capture_wanted(glm::vec2 screen) const;
  // Escape: back out of a shown panel, or else pause.
  void back_or_pause(glm::vec2 screen);
  // Steps the hotbar selection by `step` among the shown slot controls.
  void cycle_slot(glm::vec2 screen, int step);
  PadInput& pad() { return pad_; }
  UiFocus& focus() { return focus_; }

 private:
  glm::vec2 mouse_pixel(int x, int y, glm::ivec2 window, glm::ivec2 drawable) const;
  int finger_for(SDL_FingerID id);
  void update_key_axes();
  void key(SDL_Scancode sc, bool down);
  void release_mouse_finger();
  void pad_command(PadInput::Command c, glm::vec2 screen);
  bool menu_shown(glm::vec2 screen) const;
  void repeat_attack(glm::vec2 screen);

  Engine& engine_;
  PadInput pad_;
  UiFocus focus_;
  std::map<SDL_FingerID, int> fingers_;  // SDL finger -> our finger id (from 1)
  bool mouse_down_ = false;
  bool attack_held_ = false;  // the captured left button is down
  bool mouse_look_ = true;
  bool captured_ = false;
  bool touch_seen_ = false;
  bool focused_ = true;
  bool suspended_ = false;
  int slot_ = 0;  // the hotbar slot the wheel and bumpers last picked
  bool left_ = false, right_ = false, up_ = false, down_ = false;
};

}  // namespace ef
