#include "platform/ui/ui_rect.h"

#include "platform/core/type_registry.h"

namespace ef {

void UiRect::bind(TypeBuilder<UiRect>& b) {
  b.tuned("anchor_min", &UiRect::anchor_min)
      .tuned("anchor_max", &UiRect::anchor_max)
      .tuned("pivot", &UiRect::pivot)
      .tuned("anchored_position", &UiRect::anchored_position)
      .tuned("size", &UiRect::size);
}

void Canvas::bind(TypeBuilder<Canvas>& b) {
  b.tuned("reference_resolution", &Canvas::reference_resolution)
      .tuned("match_width_or_height", &Canvas::match_width_or_height)
      .tuned("sort_order", &Canvas::sort_order);
}

}  // namespace ef
