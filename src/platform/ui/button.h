#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/binding.h"
#include "platform/core/component.h"

namespace ef {

// A pressable control; a press runs its bindings when shown and interactable.
class Button : public Component {
 public:
  static void bind(TypeBuilder<Button>& b);

  bool interactable = true;
  std::vector<Binding> on_click;
  glm::vec4 disabled_tint{0.6f, 0.6f, 0.6f, 0.5f};
  // Also pressed on every frame a finger stays down on it (an automatic gun's trigger).
  bool repeat_while_held = false;

  // True when the press ran (shown in the hierarchy, enabled and interactable).
  bool press();
  // A finger (or the pad's confirm) is down on it and would press it if lifted now: drawn pressed.
  bool held() const { return held_; }
  void set_held(bool held) { held_ = held; }
  // Picked by the pad's menu focus: drawn with a highlight, pressed by its confirm button.
  bool focused() const { return focused_; }
  void set_focused(bool focused) { focused_ = focused; }
  void on_disable() override { held_ = focused_ = false; }

 private:
  bool held_ = false;
  bool focused_ = false;
};

}  // namespace ef
