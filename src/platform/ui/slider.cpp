#include "platform/ui/slider.h"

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

}  // namespace ef
