#pragma once
// The pad's focus in menus: one shown button at a time, moved by direction to the nearest button
// that way, pressed by confirm. The focused button draws a highlight (Button::focused).
#include <glm/glm.hpp>

#include "platform/core/handle.h"

namespace ef {

class Engine;
class GameObject;

class UiFocus {
 public:
  // Keeps the focus on a shown, interactable button (else the top-left one of the front-most
  // group), or drops it when `show` is false.
  void refresh(Engine& engine, glm::vec2 screen, bool show);
  // Moves to the nearest shown button whose centre lies in `direction` (x right, y up).
  void move(Engine& engine, glm::vec2 screen, glm::vec2 direction);
  bool confirm();
  GameObject* current() const { return focus_.get(); }

 private:
  void set(GameObject* o);
  Ref<GameObject> focus_;
};

}  // namespace ef
