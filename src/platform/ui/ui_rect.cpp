/*
 * Registers as tuned fields the anchors, pivot, offset and size that resolve() combines into a
 * widget's rectangle.
 */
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

}  // namespace ef
