#pragma once
// On-screen joystick: a base and a knob (children "Base" and "Knob"). A finger that lands on it
// drags the knob; the offset gives the axes "Horizontal" and "Vertical" in -1..1, with a
// small dead zone. It recentres when the finger lifts.
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace ef {

class Joystick : public Component {
 public:
  static void bind(TypeBuilder<Joystick>& b);

  float dead_zone = 0.08f;  // fraction of the travel
  float travel = 0.5f;      // knob travel as a fraction of the widget size

  glm::vec2 axes() const { return axes_; }
  int finger() const { return finger_; }

  // Screen pixels. `rect` is the widget's screen rectangle (x, y, w, h).
  void begin_drag(int finger, glm::vec2 pixel, glm::vec4 rect);
  void drag(int finger, glm::vec2 pixel, glm::vec4 rect);
  void end_drag(int finger);

  void on_disable() override;

 private:
  void apply(glm::vec2 pixel, glm::vec4 rect);
  int finger_ = -1;
  glm::vec2 axes_{0.0f};
};

}  // namespace ef
