/*
 * Keeps a slider's value within its range and mirrors it onto the optional fill and handle. User
 * moves come in through user_set_value(), which runs the change bindings; late_update() draws
 * whatever the value then is, so one set from code shows too.
 */
#include "platform/ui/slider.h"

#include "platform/core/type_registry.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"

namespace ef {

// The ends are sorted first because std::clamp needs low <= high: with min 10 and max 0, 12 still
// clamps to 10.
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

float Slider::normalized_value() const {
  const float span = max_value - min_value;
  // An empty range gives 0 instead of dividing by zero. A reversed one works: from 10 to 0, value
  // 7 gives -3 / -10 = 0.3.
  return span == 0.0f ? 0.0f : std::clamp((value - min_value) / span, 0.0f, 1.0f);
}

void Slider::late_update() {
  const float t = normalized_value();
  if (GameObject* f = fill_rect.get())
    if (auto* img = f->get_component<Image>()) img->set_fill_amount(t);
  if (GameObject* h = handle_rect.get())
    if (auto* r = h->get_component<UiRect>()) r->anchor_min.x = r->anchor_max.x = t;
}

void Slider::bind(TypeBuilder<Slider>& b) {
  b.tuned("min_value", &Slider::min_value)
      .tuned("max_value", &Slider::max_value)
      .tuned("whole_numbers", &Slider::whole_numbers)
      .tuned("value", &Slider::value)
      .tuned("interactable", &Slider::interactable)
      .tuned("on_value_changed", &Slider::on_value_changed)
      .wired("fill_rect", &Slider::fill_rect, Need::Optional)
      .wired("handle_rect", &Slider::handle_rect, Need::Optional)
      .operation("user_set_value", &Slider::user_set_value);
}

}  // namespace ef
