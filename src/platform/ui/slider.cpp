#include "platform/ui/slider.h"

#include "platform/core/type_registry.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace ef {

float Slider::clamp_value(float v) const {
  float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
  v = std::clamp(v, lo, hi);
  return whole_numbers ? std::round(v) : v;
}

void Slider::user_set_value(float v) {
  if (!interactable || !is_active_and_enabled()) return;
  float nv = clamp_value(v);
  if (nv == value) return;
  value = nv;
  invoke_bindings(engine(), on_value_changed);
}

void Slider::bind(TypeBuilder<Slider>& b) {
  b.tuned("min_value", &Slider::min_value)
      .tuned("max_value", &Slider::max_value)
      .tuned("whole_numbers", &Slider::whole_numbers)
      .tuned("value", &Slider::value)
      .tuned("interactable", &Slider::interactable)
      .tuned("on_value_changed", &Slider::on_value_changed)
      .operation("user_set_value", &Slider::user_set_value);
}

}  // namespace ef
