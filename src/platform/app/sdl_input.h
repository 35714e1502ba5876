#pragma once
// Desktop events into the engine's input: the left mouse button is finger 0, touch-screen fingers
// are fingers 1.., all in drawable pixels with y up; WASD/arrows are the stick; Escape pauses.
#include <cstdint>
#include <map>

#include <SDL.h>
#include <glm/glm.hpp>

namespace ef {

class Engine;

class SdlInput {
 public:
  enum class Action { None, Quit, ToggleFullscreen, MouseLookChanged, Resized };

  explicit SdlInput(Engine& engine) : engine_(engine) {}

  // `window` is the size in window units SDL reports mouse positions in, `drawable` the pixels.
  Action handle(const SDL_Event& e, glm::ivec2 window, glm::ivec2 drawable);

  // Relative mouse look (M): mouse motion turns the player instead of dragging a finger.
  bool mouse_look() const { return mouse_look_; }
  void set_mouse_look(bool on);

 private:
  glm::vec2 mouse_pixel(int x, int y, glm::ivec2 window, glm::ivec2 drawable) const;
  int finger_for(SDL_FingerID id);
  void update_key_axes();
  void key(SDL_Scancode sc, bool down);

  Engine& engine_;
  std::map<SDL_FingerID, int> fingers_;  // SDL finger -> our finger id (from 1)
  bool mouse_down_ = false;
  bool mouse_look_ = false;
  bool left_ = false, right_ = false, up_ = false, down_ = false;
};

}  // namespace ef
