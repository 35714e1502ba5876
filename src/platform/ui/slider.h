#pragma once
#include <vector>

#include "platform/core/binding.h"
#include "platform/core/component.h"

namespace ef {

// A slider. Setting `value` from code does not notify; a user's move does.
class Slider : public Component {
 public:
  static void bind(TypeBuilder<Slider>& b);

  float min_value = 0.0f;
  float max_value = 1.0f;
  bool whole_numbers = false;
  float value = 0.0f;
  bool interactable = true;
  std::vector<Binding> on_value_changed;
  // Optional parts drawn for the value: an Image filled up to it and a handle moved along.
  Ref<GameObject> fill_rect;
  Ref<GameObject> handle_rect;

  float clamp_value(float v) const;
  void set_value(float v) { value = clamp_value(v); }
  // A move by the user: clamps, rounds, then runs the change bindings if the value changed.
  void user_set_value(float v);
  // 0 at min_value, 1 at max_value.
  float normalized_value() const;
  void late_update() override;
};

}  // namespace ef
