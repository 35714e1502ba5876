#include "platform/app/sdl_input.h"

#include "platform/app/pause_control.h"
#include "platform/core/engine.h"

namespace ef {

namespace {
constexpr int kMouseFinger = 0;
}

glm::vec2 SdlInput::mouse_pixel(int x, int y, glm::ivec2 window, glm::ivec2 drawable) const {
  glm::vec2 s(window.x > 0 ? float(drawable.x) / window.x : 1.0f, window.y > 0 ? float(drawable.y) / window.y : 1.0f);
  return {x * s.x, drawable.y - y * s.y};
}

int SdlInput::finger_for(SDL_FingerID id) {
  if (auto it = fingers_.find(id); it != fingers_.end()) return it->second;
  int n = 1;  // the lowest free id, so ids stay small over a long session
  for (;; ++n) {
    bool taken = false;
    for (auto& [sdl, ours] : fingers_) taken |= ours == n;
    if (!taken) break;
  }
  fingers_[id] = n;
  return n;
}

void SdlInput::set_mouse_look(bool on) {
  if (on == mouse_look_) return;
  mouse_look_ = on;
  if (mouse_down_) {
    engine_.input().touch_up(kMouseFinger);
    mouse_down_ = false;
  }
}

void SdlInput::update_key_axes() {
  float h = (right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f);
  float v = (up_ ? 1.0f : 0.0f) - (down_ ? 1.0f : 0.0f);
  engine_.input().set_key_axes(h, v);
}

void SdlInput::key(SDL_Scancode sc, bool down) {
  switch (sc) {
    case SDL_SCANCODE_A: case SDL_SCANCODE_LEFT: left_ = down; break;
    case SDL_SCANCODE_D: case SDL_SCANCODE_RIGHT: right_ = down; break;
    case SDL_SCANCODE_W: case SDL_SCANCODE_UP: up_ = down; break;
    case SDL_SCANCODE_S: case SDL_SCANCODE_DOWN: down_ = down; break;
    default: return;
  }
  update_key_axes();
}

SdlInput::Action SdlInput::handle(const SDL_Event& e, glm::ivec2 window, glm::ivec2 drawable) {
  InputState& in = engine_.input();
  switch (e.type) {
    case SDL_QUIT: return Action::Quit;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
        in.set_screen(drawable.x, drawable.y);
        return Action::Resized;
      }
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Keys released while another window had focus would otherwise stick.
        left_ = right_ = up_ = down_ = false;
        update_key_axes();
      }
      return Action::None;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouse_look_) return Action::None;
      if (e.type == SDL_MOUSEBUTTONDOWN && !mouse_down_) {
        in.touch_down(kMouseFinger, mouse_pixel(e.button.x, e.button.y, window, drawable));
        mouse_down_ = true;
      } else if (e.type == SDL_MOUSEBUTTONUP && mouse_down_) {
        in.touch_move(kMouseFinger, mouse_pixel(e.button.x, e.button.y, window, drawable));
        in.touch_up(kMouseFinger);
        mouse_down_ = false;
      }
      return Action::None;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return Action::None;
      if (mouse_look_) {
        glm::vec2 s(window.x > 0 ? float(drawable.x) / window.x : 1.0f, window.y > 0 ? float(drawable.y) / window.y : 1.0f);
        in.add_look_delta({e.motion.xrel * s.x, -e.motion.yrel * s.y});
      } else if (mouse_down_) {
        in.touch_move(kMouseFinger, mouse_pixel(e.motion.x, e.motion.y, window, drawable));
      }
      return Action::None;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are fractions of the window.
      glm::vec2 p(e.tfinger.x * drawable.x, (1.0f - e.tfinger.y) * drawable.y);
      int f = finger_for(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) in.touch_down(f, p);
      else in.touch_move(f, p);
      if (e.type == SDL_FINGERUP) {
        in.touch_up(f);
        fingers_.erase(e.tfinger.fingerId);
      }
      return Action::None;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      key(e.key.keysym.scancode, down);
      if (!down || e.key.repeat) return Action::None;
      if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) PauseControl::press(engine_);
      if (e.key.keysym.scancode == SDL_SCANCODE_F11) return Action::ToggleFullscreen;
      if (e.key.keysym.scancode == SDL_SCANCODE_M) {
        set_mouse_look(!mouse_look_);
        return Action::MouseLookChanged;
      }
      return Action::None;
    }
    default: return Action::None;
  }
}

}  // namespace ef
