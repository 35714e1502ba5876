/*
 * Registers the canvas's reference resolution, width or height match and sort order for tuning.
 */
#include "platform/ui/canvas.h"

#include "platform/core/type_registry.h"

namespace ef {

void Canvas::bind(TypeBuilder<Canvas>& b) {
  b.tuned("reference_resolution", &Canvas::reference_resolution)
      .tuned("match_width_or_height", &Canvas::match_width_or_height)
      .tuned("sort_order", &Canvas::sort_order);
}

}  // namespace ef
