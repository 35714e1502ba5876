/*
 * Turns SDL controller events into game commands and stick state. handle takes each event: buttons
 * and the right trigger come back as commands at once, while stick movement is only stored. look,
 * left_stick and stick_flick then read the stored sticks through the dead zone, so they can be
 * polled without new events. All open pads share one pair of sticks and one trigger state, and the
 * last event wins.
 */
#include "platform/app/pad_input.h"

#include <algorithm>
#include <cmath>


namespace ef {

// Closes the pads still open, so this object has to go before SDL's controller subsystem is shut
// down.
PadInput::~PadInput() {
  for (auto& [id, pad] : open_) SDL_GameControllerClose(pad);
}

// Works on the length, not on each axis, so the direction is kept. Travel past the dead zone is
// stretched to 0..1 and then curved: with a dead zone of 0.2 and a curve of 2, a push of 0.6 gives
// 0.5 and then 0.25. Corners longer than 1 are held at 1.
glm::vec2 PadInput::shape(glm::vec2 raw, float dead_zone, float curve) {
  const float len = glm::length(raw);
  if (len <= dead_zone || len <= 0.0f) return glm::vec2(0.0f);
  const float t = std::min(1.0f, (len - dead_zone) / (1.0f - dead_zone));
  return raw / len * std::pow(t, curve);
}

glm::vec2 PadInput::look() const {
  const glm::vec2 s = shape(right_, settings.dead_zone, settings.curve);
  // Stick down is screen y down: look delta has y up.
  return glm::vec2(s.x, -s.y) * settings.look_speed * settings.sensitivity;
}

glm::vec2 PadInput::left_stick() const {
  // A curve of 1 leaves the response linear.
  const glm::vec2 s = shape(left_, settings.dead_zone, 1.0f);
  return {s.x, -s.y};
}

// Gives one command per push: flicked_ blocks repeats until the stick falls below 0.6 again. The
// length is taken after the dead zone, so with one of 0.2 the raw push has to reach 0.68.
PadInput::Command PadInput::stick_flick() {
  const glm::vec2 s = left_stick();
  if (glm::length(s) < 0.6f) {
    flicked_ = false;
    return Command::None;
  }
  if (flicked_) return Command::None;
  flicked_ = true;
  // An exact diagonal counts as vertical.
  if (std::abs(s.x) > std::abs(s.y)) return s.x > 0 ? Command::Right : Command::Left;
  return s.y > 0 ? Command::Up : Command::Down;
}

PadInput::Command PadInput::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // `which` is a device index in this event but an instance id in the removal event, so the
      // map is keyed by the instance id.
      if (SDL_IsGameController(e.cdevice.which)) {
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
          open_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      }
      return Command::None;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = open_.find(e.cdevice.which); it != open_.end()) {
        SDL_GameControllerClose(it->second);
        open_.erase(it);
      }
      // A pad pulled mid-walk must not leave the player walking.
      left_ = right_ = glm::vec2(0.0f);
      trigger_down_ = false;
      return Command::None;
    case SDL_CONTROLLERAXISMOTION: {
      const float v = axis_value(e.caxis.value);
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: left_.x = v; break;
        case SDL_CONTROLLER_AXIS_LEFTY: left_.y = v; break;
        case SDL_CONTROLLER_AXIS_RIGHTX: right_.x = v; break;
        case SDL_CONTROLLER_AXIS_RIGHTY: right_.y = v; break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
          const bool down = v >= settings.trigger_threshold;
          // Only the step from released to pulled attacks; holding the trigger sends more axis
          // events but no more commands until it has dropped below the threshold.
          const bool pulled = down && !trigger_down_;
          trigger_down_ = down;
          if (pulled) {
            in_use_ = true;
            return Command::Attack;
          }
          return Command::None;
        }
        default: return Command::None;
      }
      // Values inside the dead zone are stored, so a stick can return to centre, but drift there
      // does not mark the pad as in use.
      if (std::abs(v) > settings.dead_zone) in_use_ = true;
      return Command::None;
    }
    case SDL_CONTROLLERBUTTONDOWN:
      // Set before the mapping, so even a button without a command marks the pad as in use.
      in_use_ = true;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A: return Command::Confirm;
        case SDL_CONTROLLER_BUTTON_B: return Command::Back;
        case SDL_CONTROLLER_BUTTON_X: return Command::Reload;
        case SDL_CONTROLLER_BUTTON_START: return Command::Pause;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Command::NextSlot;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return Command::PreviousSlot;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return Command::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Command::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Command::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Command::Right;
        default: return Command::None;
      }
    default: return Command::None;
  }
}

}  // namespace ef
