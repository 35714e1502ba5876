/*
 * Translates SDL events into touches, stick axes and look deltas on the engine's input, and into
 * presses of the scene's own controls. handle takes one event at a time and returns an action for
 * what its caller has to carry out. frame adds the pad's look, repeats held fire and is the one
 * place where captured_ changes. Between frames handle reads that flag to decide whether the mouse
 * looks around or acts as a finger, so a change in the scene reaches the mouse at the next frame.
 */
#include "platform/app/sdl_input.h"

#include <algorithm>

#include "platform/app/control_press.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/joystick.h"
#include "platform/ui/ui_layout.h"

namespace ef {

namespace {
// Touch-screen ids start at 1, so the mouse can't collide with a real finger.
constexpr int kMouseFinger = 0;
// Operations that close what is shown, tried before pausing.
constexpr const char* kBackOperations[] = {"oyun_devam_ettir", "kapat"};
}  // namespace

glm::vec2 SdlInput::mouse_pixel(int x, int y, glm::ivec2 window, glm::ivec2 drawable) const {
  // Window units differ from pixels on high-density displays. With an 800x600 window over
  // 1600x1200 pixels, y 100 from the top becomes 1200 - 200 = 1000 from the bottom. A zero window
  // size falls back to scale 1.
  glm::vec2 s(window.x > 0 ? float(drawable.x) / window.x : 1.0f, window.y > 0 ? float(drawable.y) / window.y : 1.0f);
  return {x * s.x, drawable.y - y * s.y};
}

int SdlInput::finger_for(SDL_FingerID id) {
  if (auto it = fingers_.find(id); it != fingers_.end()) return it->second;
  int n = 1;  // the lowest free id, so ids stay small over a long session
  for (;; ++n) {
    // With ids 1 and 3 in use, the new finger gets 2.
    bool taken = false;
    for (auto& [sdl, ours] : fingers_) taken |= ours == n;
    if (!taken) break;
  }
  fingers_[id] = n;
  return n;
}

void SdlInput::release_mouse_finger() {
  // Lets callers release without checking first, and keeps each touch_up paired with an earlier
  // touch_down.
  if (!mouse_down_) return;
  engine_.input().touch_up(kMouseFinger);
  mouse_down_ = false;
}

void SdlInput::set_mouse_look(bool on) { mouse_look_ = on; }

bool SdlInput::capture_wanted(glm::vec2 screen) const {
  // The plain flags come first, so the walks over the UI below run only when capture is still
  // possible.
  if (!mouse_look_ || touch_seen_ || !focused_ || suspended_ || engine_.time_scale() == 0.0f) return false;
  if (ControlPress::modal_shown(engine_, screen)) return false;
  // Playing means a level's stick is on screen; menus have none.
  for (const UiNode& n : UiLayout::collect(engine_, screen))
    if (auto* j = n.object->get_component<Joystick>(); j && j->enabled()) return true;
  return false;
}

bool SdlInput::menu_shown(glm::vec2 screen) const {
  return !capture_wanted(screen) || ControlPress::modal_shown(engine_, screen);
}

bool SdlInput::frame(glm::ivec2 drawable) {
  const glm::vec2 screen(drawable);
  const int percent = engine_.prefs().get(kPadSensitivityKey, 100);
  // A stored 250 gives 2.5; the clamp keeps a stray stored value from stopping or reversing the
  // look.
  pad_.settings.sensitivity = static_cast<float>(std::clamp(percent, 10, 400)) / 100.0f;
  engine_.input().add_look_delta(pad_.look());
  update_key_axes();
  if (pad_.in_use()) {
    const bool in_menu = ControlPress::modal_shown(engine_, screen) || !capture_wanted(screen);
    if (in_menu) pad_command(pad_.stick_flick(), screen);
    focus_.refresh(engine_, screen, in_menu);
  }
  repeat_attack(screen);
  // Asked after the pad and repeat presses above, since those may have opened or closed a panel
  // this frame.
  const bool want = capture_wanted(screen);
  if (want == captured_) return false;
  captured_ = want;
  // A click held across the change must not go on firing; a new press is needed after recapture.
  attack_held_ = false;
  // Once captured, the button's release no longer reaches the finger code in handle, so the finger
  // has to be lifted here.
  release_mouse_finger();
  return true;
}

void SdlInput::repeat_attack(glm::vec2 screen) {
  // An automatic gun's button fires on every frame a finger stays on it; a held trigger or
  // captured click does the same. A pull itself has already pressed it once.
  if (!pad_.trigger_held() && !attack_held_) return;
  if (Button* b = ControlPress::find(engine_, screen, kAttack); b && b->repeat_while_held) b->press();
}

void SdlInput::back_or_pause(glm::vec2 screen) {
  // Stops at the first operation that is accepted, so one press closes one thing and pauses only
  // when nothing could be closed.
  for (const char* op : kBackOperations)
    if (ControlPress::press(engine_, screen, op)) return;
  ControlPress::press(engine_, screen, kPause);
}

void SdlInput::cycle_slot(glm::vec2 screen, int step) {
  std::vector<int> slots = ControlPress::arguments(engine_, screen, kSlot);
  if (slots.empty()) return;
  auto it = std::find(slots.begin(), slots.end(), slot_);
  int i = it == slots.end() ? 0 : static_cast<int>(it - slots.begin());
  const int n = static_cast<int>(slots.size());
  // The remainder of a negative number is negative in C++, hence the added n: from index 0 of 4,
  // step -1 gives (-1 + 4) % 4 = 3.
  i = ((i + step) % n + n) % n;
  slot_ = slots[static_cast<std::size_t>(i)];
  ControlPress::press(engine_, screen, kSlot, slot_);
}

void SdlInput::pad_command(PadInput::Command c, glm::vec2 screen) {
  using C = PadInput::Command;
  const bool menu = ControlPress::modal_shown(engine_, screen) || !capture_wanted(screen);
  switch (c) {
    case C::Attack: ControlPress::press(engine_, screen, kAttack); break;
    case C::Reload: ControlPress::press(engine_, screen, kReload); break;
    case C::Pause: back_or_pause(screen); break;
    case C::NextSlot: cycle_slot(screen, 1); break;
    case C::PreviousSlot: cycle_slot(screen, -1); break;
    case C::Back:
      for (const char* op : kBackOperations)
        if (ControlPress::press(engine_, screen, op)) break;
      break;
    case C::Confirm:
      if (menu) {
        // The shown buttons may have changed since the last frame's refresh, so the focus is
        // updated before it is used.
        focus_.refresh(engine_, screen, true);
        focus_.confirm();
      }
      break;
    case C::Up: case C::Down: case C::Left: case C::Right: {
      if (!menu) break;
      const glm::vec2 d = c == C::Up ? glm::vec2(0, 1) : c == C::Down ? glm::vec2(0, -1) : c == C::Left ? glm::vec2(-1, 0) : glm::vec2(1, 0);
      focus_.refresh(engine_, screen, true);
      focus_.move(engine_, screen, d);
      break;
    }
    case C::None: break;
  }
}

void SdlInput::update_key_axes() {
  // Opposite keys cancel to 0. Keys and pad stick add up, so W with the stick fully up makes 2,
  // which the clamp below brings back to 1.
  glm::vec2 k((right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f), (up_ ? 1.0f : 0.0f) - (down_ ? 1.0f : 0.0f));
  k += pad_.left_stick();
  engine_.input().set_key_axes(std::clamp(k.x, -1.0f, 1.0f), std::clamp(k.y, -1.0f, 1.0f));
}

void SdlInput::key(SDL_Scancode sc, bool down) {
  switch (sc) {
    case SDL_SCANCODE_A: case SDL_SCANCODE_LEFT: left_ = down; break;
    case SDL_SCANCODE_D: case SDL_SCANCODE_RIGHT: right_ = down; break;
    case SDL_SCANCODE_W: case SDL_SCANCODE_UP: up_ = down; break;
    case SDL_SCANCODE_S: case SDL_SCANCODE_DOWN: down_ = down; break;
    // Other keys leave the axes untouched.
    default: return;
  }
  update_key_axes();
}

SdlInput::Action SdlInput::handle(const SDL_Event& e, glm::ivec2 window, glm::ivec2 drawable) {
  InputState& in = engine_.input();
  const glm::vec2 screen(drawable);
  switch (e.type) {
    case SDL_QUIT: return Action::Quit;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
        in.set_screen(drawable.x, drawable.y);
        return Action::Resized;
      }
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        focused_ = false;
        // Keys released while another window had focus would otherwise stick.
        left_ = right_ = up_ = down_ = attack_held_ = false;
        // Pushes the cleared keys to the engine now rather than at the next frame.
        update_key_axes();
        release_mouse_finger();
        // Skipped while time already stands still, as there is nothing left to pause.
        if (engine_.prefs().get(kFocusPauseKey, 1) != 0 && engine_.time_scale() > 0.0f)
          ControlPress::press(engine_, screen, kPause);
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        focused_ = true;
      }
      return Action::None;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL also reports touches as mouse events under this id; the finger cases handle them, and
      // taking both would count each touch twice.
      if (e.button.which == SDL_TOUCH_MOUSEID) return Action::None;
      // Comes before the captured branch so the release is noticed in either mode.
      if (e.button.button == SDL_BUTTON_LEFT && e.type == SDL_MOUSEBUTTONUP) attack_held_ = false;
      if (captured_) {
        if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
          ControlPress::press(engine_, screen, kAttack);
          attack_held_ = true;
        }
        return Action::None;
      }
      if (e.button.button != SDL_BUTTON_LEFT) return Action::None;
      if (e.type == SDL_MOUSEBUTTONDOWN && !mouse_down_) {
        in.touch_down(kMouseFinger, mouse_pixel(e.button.x, e.button.y, window, drawable));
        mouse_down_ = true;
      } else if (e.type == SDL_MOUSEBUTTONUP && mouse_down_) {
        // Moves to the release point first, so the touch ends where the button was let go, even
        // without a motion event before it.
        in.touch_move(kMouseFinger, mouse_pixel(e.button.x, e.button.y, window, drawable));
        in.touch_up(kMouseFinger);
        mouse_down_ = false;
      }
      return Action::None;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return Action::None;
      if (captured_) {
        glm::vec2 s(window.x > 0 ? float(drawable.x) / window.x : 1.0f, window.y > 0 ? float(drawable.y) / window.y : 1.0f);
        // Relative motion is scaled to pixels like positions, and y is negated because SDL counts
        // it downwards.
        in.add_look_delta({e.motion.xrel * s.x, -e.motion.yrel * s.y});
      } else if (mouse_down_) {
        in.touch_move(kMouseFinger, mouse_pixel(e.motion.x, e.motion.y, window, drawable));
      }
      return Action::None;
    case SDL_MOUSEWHEEL:
      // Positive y is a scroll away from the user and steps to the previous slot.
      if (e.wheel.y != 0) cycle_slot(screen, e.wheel.y > 0 ? -1 : 1);
      return Action::None;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // A touch screen in use: fingers drive the look, the mouse stays free.
      touch_seen_ = true;
      // Finger positions are fractions of the window.
      glm::vec2 p(e.tfinger.x * drawable.x, (1.0f - e.tfinger.y) * drawable.y);
      // A finger not seen before gets its id here, whichever of the three events comes first.
      int f = finger_for(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) in.touch_down(f, p);
      else in.touch_move(f, p);
      if (e.type == SDL_FINGERUP) {
        in.touch_up(f);
        // Frees the id for the next finger; SDL may give that one a different id of its own.
        fingers_.erase(e.tfinger.fingerId);
      }
      return Action::None;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
      pad_command(pad_.handle(e), screen);
      // An axis event may have moved the left stick, so the axes are refreshed without waiting for
      // the next frame.
      update_key_axes();
      return Action::None;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      key(e.key.keysym.scancode, down);
      // Key repeats stop here, so holding Escape or M acts once per press.
      if (!down || e.key.repeat) return Action::None;
      const SDL_Scancode sc = e.key.keysym.scancode;
      if (sc == SDL_SCANCODE_ESCAPE) back_or_pause(screen);
      if (sc == SDL_SCANCODE_R) ControlPress::press(engine_, screen, kReload);
      if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_5) {
        // The scancodes for 1 to 5 are consecutive, so key 3 gives slot argument 2.
        const int n = static_cast<int>(sc - SDL_SCANCODE_1);
        // Remembered only when a control took the press, so the wheel and bumpers go on from a
        // slot that was really picked.
        if (ControlPress::press(engine_, screen, kSlot, n)) slot_ = n;
      }
      if (sc == SDL_SCANCODE_GRAVE) return Action::ToggleConsole;
      if (sc == SDL_SCANCODE_F12) return Action::Screenshot;
      if (sc == SDL_SCANCODE_F3) return Action::ToggleStats;
      if (sc == SDL_SCANCODE_F11) return Action::ToggleFullscreen;
      if (sc == SDL_SCANCODE_M) {
        // Only the wish changes here; the capture itself follows in the next frame call.
        set_mouse_look(!mouse_look_);
        return Action::MouseLookChanged;
      }
      return Action::None;
    }
    default: return Action::None;
  }
}

}  // namespace ef
