#pragma once
// Game controllers through SDL's game controller API: the left stick walks (added to the stick
// axes like the keys), the right stick looks with its own sensitivity and response curve, the
// right trigger attacks, X reloads, the bumpers step through the hotbar, Start pauses, and in
// menus the d-pad or left stick moves a focus between buttons that A presses and B backs out of.
// Events are plain SDL structs, so tests drive it without a device.
#include <map>

#include <SDL.h>
#include <glm/glm.hpp>

namespace ef {

struct PadSettings {
  float look_speed = 14.0f;  // look pixels a frame at full right-stick tilt, before sensitivity
  float sensitivity = 1.0f;
  float curve = 2.0f;        // response exponent: small tilts aim finely, full tilt turns fast
  float dead_zone = 0.15f;
  float trigger_threshold = 0.5f;
};

class PadInput {
 public:
  enum class Command { None, Attack, Reload, Pause, NextSlot, PreviousSlot, Confirm, Back, Up, Down, Left, Right };

  PadInput() = default;
  ~PadInput();
  PadInput(const PadInput&) = delete;
  PadInput& operator=(const PadInput&) = delete;

  // Device, axis and button events; returns what a button edge asks for.
  Command handle(const SDL_Event& e);
  // The right stick's look for one frame, in look pixels (y up).
  glm::vec2 look() const;
  glm::vec2 left_stick() const;
  // A d-pad-like flick of the left stick, once per flick.
  Command stick_flick();
  bool in_use() const { return in_use_; }
  // The right trigger is pulled past its threshold now.
  bool trigger_held() const { return trigger_down_; }

  PadSettings settings;
  // Dead zone, then the response curve; keeps the direction, length 0..1.
  static glm::vec2 shape(glm::vec2 raw, float dead_zone, float curve);

 private:
  static float axis_value(Sint16 v) { return v < 0 ? v / 32768.0f : v / 32767.0f; }

  std::map<SDL_JoystickID, SDL_GameController*> open_;
  glm::vec2 left_{0.0f}, right_{0.0f};
  bool trigger_down_ = false;
  bool flicked_ = false;
  bool in_use_ = false;
};

}  // namespace ef
