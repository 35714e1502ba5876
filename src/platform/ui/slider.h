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

  float clamp_value(float v) const;
  void set_value(float v) { value = clamp_value(v); }
  // A move by the user: clamps, rounds, then runs the change bindings if the value changed.
  void user_set_value(float v);
};

}  // namespace ef
