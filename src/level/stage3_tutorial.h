#pragma once
// Pauses its level from the start behind an explanation overlay and holds the camera on a fixed
// view until the overlay's close control calls `tutorial_bitir`.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace ef {

class stage3_tutorial : public Component {
 public:
  static constexpr float kPitchDown = 6.68f;  // degrees
  static constexpr float kYawRight = 90.0f;   // degrees, clockwise seen from above

  static void bind(TypeBuilder<stage3_tutorial>& b);
  void start() override;
  void late_update() override;
  void tutorial_bitir();
};

}  // namespace ef
